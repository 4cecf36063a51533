#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/event.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/widgets.h"
#include "game/enums.h"

// The string tables, one per language, indexed by Enums::StringMapping.
class StringResource : public engine::Component {
 public:
  std::vector<std::string> EN_STRINGS;
  std::vector<std::string> JP_STRINGS;

  // JP_STRINGS for JP, EN_STRINGS for every other code.
  const std::vector<std::string>& GetLocalizedStrings(Enums::LanguageCode language) const;

  // Fills both tables from the compiled-in designer tables (assets/strings). Every fault
  // of a table is logged naming its entry and returned; the tables are still complete
  // (a faulty entry reads empty), so nothing fails later.
  std::vector<std::string> LoadBuiltInTables();
};

// The tables of pictures with text in them, indexed by Enums::SpriteMapping.
class SpriteResource : public engine::Component {
 public:
  std::vector<engine::Sprite> EN_SPRITES;
  std::vector<engine::Sprite> JP_SPRITES;

  // JP_SPRITES for JP, EN_SPRITES for every other code.
  const std::vector<engine::Sprite>& GetLocalizedSprites(Enums::LanguageCode language) const;

  // As StringResource::LoadBuiltInTables, for the sprite-name tables.
  std::vector<std::string> LoadBuiltInTables();
};

// The current language and its tables. There are no tables before the first
// SetLanguage: the readers below then give the empty text and no sprite.
class Localization : public engine::Component {
 public:
  static inline thread_local Localization* Instance = nullptr;

  engine::Handle<StringResource> stringResource;  // set in the scene
  engine::Handle<SpriteResource> spriteResource;  // set in the scene
  engine::Event<> localize;                       // raised after every SetLanguage

  void Awake() override;
  void OnDestroy() override;

  // The current tables, shared with the resources; empty before the first SetLanguage.
  const std::vector<std::string>& Strings() const;
  const std::vector<engine::Sprite>& Sprites() const;
  bool IsInitDone() const { return isInitDone_; }
  Enums::LanguageCode Language() const { return language_; }

  // One entry; the empty text / no sprite when there is no such entry (yet).
  const std::string& GetString(Enums::StringMapping index) const;
  engine::Sprite GetSprite(Enums::SpriteMapping index) const;

  void SetLanguage(Enums::LanguageCode language);
  // Adds a callback to `localize`; an empty one is ignored.
  void AddCallback(std::function<void()> action) { localize.Add(std::move(action)); }

  // The language the host's country text selects: JP for exactly "JP", EN otherwise.
  static Enums::LanguageCode LanguageForCountry(std::string_view country);
  // GetString / GetSprite of the instance; empty as well when there is no instance.
  static const std::string& LocalizedString(Enums::StringMapping index);
  static engine::Sprite LocalizedSprite(Enums::SpriteMapping index);
  // A text the game writes in English in code, in Japanese once Japanese is chosen; the
  // English text itself otherwise (before the choice too).
  static std::string FixedText(std::string_view english);

 private:
  const std::vector<std::string>* strings_ = nullptr;
  const std::vector<engine::Sprite>* sprites_ = nullptr;
  bool isInitDone_ = false;
  Enums::LanguageCode language_ = Enums::LanguageCode::JP;
};

// On a text widget: shows the string of `indexMapping` in the current language. Created
// before the first language choice it follows every later choice; created after it, it
// is localized once.
class TextToBeLocalized : public engine::Component {
 public:
  Enums::StringMapping indexMapping = Enums::StringMapping::StraightFlush;  // set in the scene

  void Start() override;
  void Localize();
};

// On an image widget: shows the sprite of `indexMapping`, with the same rule.
class SpriteToBeLocalized : public engine::Component {
 public:
  Enums::SpriteMapping indexMapping = Enums::SpriteMapping::BtAllIn;  // set in the scene

  void Start() override;
  void Localize();
};
