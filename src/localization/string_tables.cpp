/*
 * Turns the designer text pasted in at compile time into one entry per enum value and a list of
 * faults. ParseStrings and ParseSprites both run Parse and differ in the names and placeholders
 * they give it. A name's position in its array is both its enum value and the position of its text
 * in the result, so the arrays have to keep the enum's order. Nothing is kept between calls.
 */
#include "localization/string_tables.h"

#include <array>
#include <map>

namespace {

constexpr std::array<const char*, Enums::StringMappingCount> kStringNames = {
    "StraightFlush", "FourOfAKind", "FullHouse", "Straight", "Flush", "ThreeOfAKind", "TwoPair",
    "Pair", "HighCard", "Call", "Raise", "Fold", "Max", "LeaveTable", "Tie", "Lose",
    "Win", "Play", "Waiting", "OpponentFold", "BuyIn", "NoMoreChips", "AllIn", "BuyIn200",
    "DoubleRewardPeriod", "Welcome", "GameTitle", "Check", "Yes", "ChipStore", "NoEnoughGem",
    "TapToUnlock", "TakeAPeek", "Peek", "Nope", "NextGame", "NoEnoughChip", "Leave",
    "OpponentLeave", "Mission1Ref", "Mission2Ref", "Mission3Ref", "BonusChallenge", "Claim",
    "Claimed", "MissionCompleteRef",
};
// An array given too few names is filled up with null pointers, so a null at the end reveals a
// forgotten name. Two swapped names pass this check and would exchange their texts.
static_assert(kStringNames.back() != nullptr, "one name per StringMapping value");

constexpr std::array<const char*, Enums::SpriteMappingCount> kSpriteNames = {
    "BtAllIn", "BtCall", "BtCheck", "BtFold", "BtRaise", "BtPlay", "BtRaiseDisable",
};
static_assert(kSpriteNames.back() != nullptr, "one name per SpriteMapping value");

constexpr const char* kMission3Placeholders[] = {"(t)"};
constexpr const char* kMissionCompletePlaceholders[] = {"(yyyy)", "(mm)", "(dd)"};

// The preprocessor pastes the file in here, so its content has to read as a C++ string expression.
// A change to the text takes effect with the next build.
constexpr std::string_view kEnStrings =
#include "../../assets/strings/en.txt"
    ;
constexpr std::string_view kJaStrings =
#include "../../assets/strings/ja.txt"
    ;
constexpr std::string_view kEnSprites =
#include "../../assets/strings/sprites_en.txt"
    ;
constexpr std::string_view kJaSprites =
#include "../../assets/strings/sprites_ja.txt"
    ;

// Strips the carriage return too, so files with CRLF line ends parse alike. The result points into
// s.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// Consumes both characters of a pair at once: a doubled backslash followed by n gives a backslash
// and an n, not a line break. A backslash before another character, or at the very end, stays as
// it is.
std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == '\\')) {
      out.push_back(s[i + 1] == 'n' ? '\n' : '\\');
      ++i;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// Reads the source once and then reports the names it did not meet. Faults do not stop it, so one
// run lists them all. Entries and errors are copies, so the source need not outlive the call.
template <std::size_t N, typename PlaceholdersOf>
LocalizationTables::Load Parse(std::string_view source, std::string_view tableName,
                               const std::array<const char*, N>& names, PlaceholdersOf placeholdersOf) {
  LocalizationTables::Load load;
  load.entries.assign(N, std::string());
  const std::string prefix = "Localization: table " + std::string(tableName) + ": ";
  std::map<std::string_view, std::size_t> index;
  for (std::size_t i = 0; i < N; ++i) index.emplace(names[i], i);
  std::vector<bool> seen(N, false);

  int lineNumber = 0;
  // With <= the text after the last newline gets its turn as well: there end is source.size(), and
  // pos becomes one more, which ends the loop. An empty source counts as one blank line.
  for (std::size_t pos = 0; pos <= source.size();) {
    auto end = source.find('\n', pos);
    if (end == std::string_view::npos) end = source.size();
    const std::string_view line = Trim(source.substr(pos, end - pos));
    pos = end + 1;
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    // The first '=' splits the line, so the text may contain more of them: "Call = a=b" gives
    // "a=b".
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) {
      load.errors.push_back(prefix + "line " + std::to_string(lineNumber) + " has no '=': " + std::string(line));
      continue;
    }
    const std::string_view name = Trim(line.substr(0, eq));
    auto it = index.find(name);
    if (it == index.end()) {
      load.errors.push_back(prefix + "extra entry " + std::string(name));
      continue;
    }
    if (seen[it->second]) {
      load.errors.push_back(prefix + "duplicate entry " + std::string(name));
      continue;
    }
    // Marked before the text is checked: a faulty entry is not reported as missing too, and a
    // later line of the same name is a duplicate that does not replace it.
    seen[it->second] = true;
    std::string text = Unescape(Trim(line.substr(eq + 1)));
    if (text.empty()) {
      load.errors.push_back(prefix + "empty entry " + std::string(name));
      continue;
    }
    bool complete = true;
    // Each lost placeholder gets its own error. A MissionCompleteRef text with just "(yyyy)" gives
    // two, for "(mm)" and "(dd)", and its entry stays empty.
    for (const char* placeholder : placeholdersOf(it->second)) {
      if (text.find(placeholder) == std::string::npos) {
        load.errors.push_back(prefix + "entry " + std::string(name) + " lost the placeholder " + placeholder);
        complete = false;
      }
    }
    // An entry without its placeholder would show a wrong text; empty is the honest fallback.
    if (complete) load.entries[it->second] = std::move(text);
  }
  for (std::size_t i = 0; i < N; ++i)
    if (!seen[i]) load.errors.push_back(prefix + "missing entry " + names[i]);
  return load;
}

}  // namespace

LocalizationTables::Load LocalizationTables::ParseStrings(std::string_view source, std::string_view tableName) {
  return Parse(source, tableName, kStringNames,
               [](std::size_t i) { return Placeholders(static_cast<Enums::StringMapping>(i)); });
}

LocalizationTables::Load LocalizationTables::ParseSprites(std::string_view source, std::string_view tableName) {
  return Parse(source, tableName, kSpriteNames, [](std::size_t) { return std::span<const char* const>(); });
}

std::string_view LocalizationTables::BuiltInStrings(Enums::LanguageCode language) {
  return language == Enums::LanguageCode::JP ? kJaStrings : kEnStrings;
}

std::string_view LocalizationTables::BuiltInSprites(Enums::LanguageCode language) {
  return language == Enums::LanguageCode::JP ? kJaSprites : kEnSprites;
}

// Has to make the same choice as BuiltInStrings and BuiltInSprites, or errors would name the wrong
// table.
std::string_view LocalizationTables::TableName(Enums::LanguageCode language) {
  return language == Enums::LanguageCode::JP ? "ja" : "en";
}

const char* LocalizationTables::StringName(Enums::StringMapping index) {
  // As an unsigned number a negative value becomes huge, so the one comparison below covers both
  // ends of the range.
  const auto i = static_cast<std::size_t>(index);
  return i < kStringNames.size() ? kStringNames[i] : "?";
}

const char* LocalizationTables::SpriteName(Enums::SpriteMapping index) {
  const auto i = static_cast<std::size_t>(index);
  return i < kSpriteNames.size() ? kSpriteNames[i] : "?";
}

std::span<const char* const> LocalizationTables::Placeholders(Enums::StringMapping index) {
  switch (index) {
    case Enums::StringMapping::Mission3Ref: return kMission3Placeholders;
    case Enums::StringMapping::MissionCompleteRef: return kMissionCompletePlaceholders;
    default: return {};
  }
}

std::string_view LocalizationTables::FixedTextJapanese(std::string_view english) {
  // The game writes these in English in its code; the designer tables have no entry for
  // them, so Japanese screens would show them in English.
  struct Pair {
    std::string_view english, japanese;
  };
  // The keys are compared whole, with their trailing spaces and line breaks: "Buy in:" without the
  // last space finds nothing. A text reworded in the game's code needs the same change here.
  static constexpr Pair kTexts[] = {
      {"Not enough chips!", "チップが足りません！"},
      {"No more entry tickets!", "エントリーチケットがありません！"},
      {"Play in Free Mode! \n (no entry tickets needed.)", "フリーモードで遊ぼう！\n（エントリーチケット不要）"},
      {"OK", "OK"},
      {"Free Mode", "フリーモード"},
      {"Welcome to Free Mode! No entry tickets needed to play, but no gems rewarded.",
       "フリーモードへようこそ！\nエントリーチケットなしで遊べますが、ジェムはもらえません。"},
      {"PLAY", "プレイ"},
      {"MISSIONS", "デイリーミッション"},
      {"Buy in: ", "バイイン: "},
      {"You chips left: ", "残りのチップ: "},
  };
  for (const Pair& p : kTexts)
    if (p.english == english) return p.japanese;
  return {};
}
