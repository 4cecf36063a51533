/*
 * Holds the English and Japanese text and sprite tables and fills interface elements from the
 * chosen one. The resources copy the built-in tables into their own vectors; SetLanguage points
 * Localization at one pair and then invokes localize, which reaches the elements that were
 * waiting. A missing instance, resource or table entry reads as empty text or a default sprite.
 * Load the tables before SetLanguage: an element that has already read its entry does not notice a
 * later load.
 */
#include "localization/localization.h"

#include <array>

#include "engine/log.h"
#include "engine/world.h"
#include "localization/string_tables.h"

namespace {

// The getters return references, so the empty fallback must be a static that outlives the call.
const std::vector<std::string>& NoStrings() {
  static const std::vector<std::string> none;
  return none;
}
const std::vector<engine::Sprite>& NoSprites() {
  static const std::vector<engine::Sprite> none;
  return none;
}
const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

void LogAll(const std::vector<std::string>& errors) {
  for (const auto& e : errors) engine::Log::Write(e);
}

}  // namespace

// --- resources ---

const std::vector<std::string>& StringResource::GetLocalizedStrings(Enums::LanguageCode language) const {
  return language == Enums::LanguageCode::JP ? JP_STRINGS : EN_STRINGS;
}

// Parse errors are kept with the parsed tables, so each call logs and returns them again, even
// though parsing happens once.
std::vector<std::string> StringResource::LoadBuiltInTables() {
  // The compiled-in tables never change: parsed once, copied into every scene built after.
  static const std::array<LocalizationTables::Load, 2> parsed = [] {
    // The comparison with JP serves as the index: false is slot 0, English, and true is slot 1,
    // Japanese.
    std::array<LocalizationTables::Load, 2> loads;
    for (auto language : {Enums::LanguageCode::EN, Enums::LanguageCode::JP})
      loads[language == Enums::LanguageCode::JP] = LocalizationTables::ParseStrings(
          LocalizationTables::BuiltInStrings(language), LocalizationTables::TableName(language));
    return loads;
  }();
  std::vector<std::string> errors;
  for (auto language : {Enums::LanguageCode::EN, Enums::LanguageCode::JP}) {
    const auto& load = parsed[language == Enums::LanguageCode::JP];
    (language == Enums::LanguageCode::JP ? JP_STRINGS : EN_STRINGS) = load.entries;
    errors.insert(errors.end(), load.errors.begin(), load.errors.end());
  }
  LogAll(errors);
  return errors;
}

const std::vector<engine::Sprite>& SpriteResource::GetLocalizedSprites(Enums::LanguageCode language) const {
  return language == Enums::LanguageCode::JP ? JP_SPRITES : EN_SPRITES;
}

std::vector<std::string> SpriteResource::LoadBuiltInTables() {
  static const std::array<LocalizationTables::Load, 2> parsed = [] {
    std::array<LocalizationTables::Load, 2> loads;
    for (auto language : {Enums::LanguageCode::EN, Enums::LanguageCode::JP})
      loads[language == Enums::LanguageCode::JP] = LocalizationTables::ParseSprites(
          LocalizationTables::BuiltInSprites(language), "sprites_" + std::string(LocalizationTables::TableName(language)));
    return loads;
  }();
  std::vector<std::string> errors;
  for (auto language : {Enums::LanguageCode::EN, Enums::LanguageCode::JP}) {
    const auto& load = parsed[language == Enums::LanguageCode::JP];
    // Refilled in place, so a pointer Localization took to this vector stays valid across a
    // reload.
    auto& table = language == Enums::LanguageCode::JP ? JP_SPRITES : EN_SPRITES;
    // Without the clear, a second load would append the same sprites again.
    table.clear();
    for (const auto& name : load.entries) table.push_back(engine::Sprite{name});
    errors.insert(errors.end(), load.errors.begin(), load.errors.end());
  }
  LogAll(errors);
  return errors;
}

// --- Localization ---

void Localization::Awake() {
  if (Instance && Instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
  // Until the first SetLanguage, elements that start register a callback instead of reading a
  // table.
  isInitDone_ = false;
}

void Localization::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// The pointer is null before the first SetLanguage and when the resource is missing.
const std::vector<std::string>& Localization::Strings() const { return strings_ ? *strings_ : NoStrings(); }

const std::vector<engine::Sprite>& Localization::Sprites() const { return sprites_ ? *sprites_ : NoSprites(); }

const std::string& Localization::GetString(Enums::StringMapping index) const {
  const auto& table = Strings();
  // As an unsigned number a negative index becomes huge, so the one size check covers both ends:
  // with 3 entries, 2 is the last that reads the table.
  const auto i = static_cast<std::size_t>(index);
  return i < table.size() ? table[i] : EmptyText();
}

engine::Sprite Localization::GetSprite(Enums::SpriteMapping index) const {
  const auto& table = Sprites();
  const auto i = static_cast<std::size_t>(index);
  return i < table.size() ? table[i] : engine::Sprite{};
}

void Localization::SetLanguage(Enums::LanguageCode language) {
  language_ = language;
  // The tables stay the resources' own; a missing resource reads as no tables.
  strings_ = stringResource ? &stringResource->GetLocalizedStrings(language) : nullptr;
  sprites_ = spriteResource ? &spriteResource->GetLocalizedSprites(language_) : nullptr;
  // The tables and this flag are set before the callbacks run, because those read their entries
  // back through this object.
  isInitDone_ = true;
  localize.Invoke();
}

Enums::LanguageCode Localization::LanguageForCountry(std::string_view country) {
  return country == "JP" ? Enums::LanguageCode::JP : Enums::LanguageCode::EN;
}

const std::string& Localization::LocalizedString(Enums::StringMapping index) {
  return Instance ? Instance->GetString(index) : EmptyText();
}

engine::Sprite Localization::LocalizedSprite(Enums::SpriteMapping index) {
  return Instance ? Instance->GetSprite(index) : engine::Sprite{};
}

// A phrase without a Japanese version comes back in English, as does every phrase before the first
// SetLanguage.
std::string Localization::FixedText(std::string_view english) {
  if (Instance && Instance->IsInitDone() && Instance->Language() == Enums::LanguageCode::JP)
    if (const std::string_view japanese = LocalizationTables::FixedTextJapanese(english); !japanese.empty())
      return std::string(japanese);
  return std::string(english);
}

// --- localized elements ---

namespace {

// An element that starts after the first SetLanguage is filled at once and registers no callback;
// an earlier one waits for localize.
template <typename Element>
void LocalizeNowOrLater(Element& element) {
  Localization* loc = Localization::Instance;
  // Without a Localization the element keeps the content it was set up with.
  if (!loc) return;
  if (loc->IsInitDone()) {
    element.Localize();
  } else {
    // The element may be destroyed before the language arrives; the handle then tests false and
    // the callback does nothing, where a plain pointer would dangle.
    loc->AddCallback([h = engine::Handle<Element>(&element)] {
      if (h) h->Localize();
    });
  }
}

}  // namespace

void TextToBeLocalized::Start() { LocalizeNowOrLater(*this); }

// An index outside the table blanks the text, since the lookup's empty result is assigned too.
void TextToBeLocalized::Localize() {
  if (auto* text = GetComponent<engine::Text>()) text->text = Localization::LocalizedString(indexMapping);
}

void SpriteToBeLocalized::Start() { LocalizeNowOrLater(*this); }

void SpriteToBeLocalized::Localize() {
  if (auto* image = GetComponent<engine::Image>()) image->sprite = Localization::LocalizedSprite(indexMapping);
}
