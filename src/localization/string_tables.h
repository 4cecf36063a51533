#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/enums.h"

// The designer tables compiled in from assets/strings and the check they pass when
// loaded. A table is lines of "Name = text" ('#' starts a comment line, "\n" is a line
// break); every name of the enum must appear exactly once and keep its placeholders.
struct LocalizationTables {
  struct Load {
    std::vector<std::string> entries;  // always one per name, faulty ones empty
    std::vector<std::string> errors;   // one line per fault, naming the entry
  };

  static Load ParseStrings(std::string_view source, std::string_view tableName);
  static Load ParseSprites(std::string_view source, std::string_view tableName);

  // The shipped tables: Japanese for JP, English for every other code.
  static std::string_view BuiltInStrings(Enums::LanguageCode language);
  static std::string_view BuiltInSprites(Enums::LanguageCode language);
  static std::string_view TableName(Enums::LanguageCode language);  // "ja" or "en"

  static const char* StringName(Enums::StringMapping index);
  static const char* SpriteName(Enums::SpriteMapping index);
  // The placeholders the game replaces in an entry ("(t)" in Mission3Ref, ...).
  static std::span<const char* const> Placeholders(Enums::StringMapping index);
  // The Japanese of a text the game writes in English in code ("Not enough chips!", ...);
  // empty for a text that has none.
  static std::string_view FixedTextJapanese(std::string_view english);
};
