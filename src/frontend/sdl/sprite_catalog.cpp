/*
 * Translates a sprite name into a description of how to draw it, and a button's key into its
 * caption and tone. The first use builds one static table through the four Add functions; later
 * calls only read it. A button's look carries just the key in `base`, and ButtonLabel resolves it
 * against the face table on request, so one entry can serve both languages. Unknown names or keys
 * give nullptr, a Placeholder look or the key itself as label.
 */
#include "frontend/sdl/sprite_catalog.h"

#include <string_view>
#include <unordered_map>

#include "rules/card_code.h"

namespace frontend {
namespace {

using K = PictureKind;
using T = ButtonTone;

// Keys must match those AddButtons passes to ButtonLook; for a key without a row here ButtonLabel
// returns the raw key as the caption.
const ButtonFace kButtonFaces[] = {
    {"allin", "ALL-IN", "オールイン", T::Purple},   {"call", "CALL", "コール", T::Blue},
    {"check", "CHECK", "チェック", T::Green},       {"fold", "FOLD", "フォールド", T::Red},
    {"raise", "RAISE", "レイズ", T::Orange},        {"play", "PLAY", "プレイ", T::Green},
    {"freemode", "FREE MODE", "フリーモード", T::Teal}, {"buyin", "BUY-IN", "バイイン", T::Orange},
    {"buy", "BUY", "購入", T::Orange},              {"leave", "LEAVE", "退席", T::Red},
    {"max", "MAX", "MAX", T::Orange},               {"peek", "PEEK", "のぞき見", T::Teal},
    {"nope", "NOPE", "やめる", T::Red},             {"claim", "CLAIM", "受け取る", T::Green},
    {"yes", "YES", "はい", T::Green},               {"ok", "OK", "OK", T::Green},
    {"missions", "MISSIONS", "ミッション", T::Blue}, {"chipshop", "CHIP SHOP", "チップショップ", T::Blue},
    {"handlog", "HAND LOG", "履歴", T::Teal},
};

PictureLook Look(K kind, int index = 0) {
  PictureLook look;
  look.kind = kind;
  look.index = index;
  return look;
}

// A button with its label key; `tag` "en"/"ja" fixes the label's language, none takes the game's.
PictureLook ButtonLook(const char* key, std::string_view tag = {}, bool disabled = false) {
  PictureLook look = Look(K::Button);
  look.base = key;
  look.hasLanguage = !tag.empty();
  // Any tag but "ja" gives English, an absent one too, but then hasLanguage is false and
  // ButtonLabel ignores this value.
  look.language = tag == "ja" ? Language::Japanese : Language::English;
  look.disabled = disabled;
  return look;
}

using Catalog = std::unordered_map<std::string, PictureLook>;

void AddCards(Catalog& c) {
  using namespace CorvalenGame::TexasHoldEm;
  // The names come from CardCode, so a change to its spelling renames the catalogued cards as
  // well.
  for (int suit = 0; suit < static_cast<int>(kSuitLetters.size()); ++suit)
    for (int rank = 0; rank < static_cast<int>(kRankTexts.size()); ++rank) {
      PictureLook look = Look(K::CardFace);
      look.rank = rank;
      look.suit = suit;
      c.emplace(CardCode({rank, suit}), look);
    }
  c.emplace("CardBack", Look(K::CardBack));
}

void AddButtons(Catalog& c) {
  // The scene's own button pictures: the label in the game's language.
  const std::pair<const char*, const char*> plain[] = {
      {"BtPlay", "play"},   {"BtFreeMode", "freemode"}, {"BtMissions", "missions"}, {"BtChipShop", "chipshop"},
      {"BtMax", "max"},     {"BtLeave", "leave"},       {"BtBuyIn", "buyin"},       {"BtBuy", "buy"},
      {"BtClaim", "claim"}, {"BtOk", "ok"},             {"BtYes", "yes"},           {"BtNope", "nope"},
      {"BtPeek", "peek"},   {"BtHandLog", "handlog"},
  };
  // emplace keeps the first entry of a repeated name, so a later duplicate is dropped without
  // notice.
  for (const auto& [name, key] : plain) c.emplace(name, ButtonLook(key));
  // The localization tables' button pictures (assets/strings/sprites_*.txt): one per language.
  for (const char* tag : {"en", "ja"}) {
    // Yields names such as "bt_call_ja", whose label stays コール even while the game runs in
    // English.
    for (const char* key : {"allin", "call", "check", "fold", "raise", "play"})
      c.emplace(std::string("bt_") + key + "_" + tag, ButtonLook(key, tag));
    // Keeps the key "raise", so the greyed picture has the same caption as the enabled one.
    c.emplace(std::string("bt_raise_disable_") + tag, ButtonLook("raise", tag, true));
  }
}

void AddPeopleAndChips(Catalog& c) {
  for (int i = 0; i < 8; ++i) c.emplace("Avatar" + std::to_string(i), Look(K::Avatar, i));
  for (int i = 0; i < 6; ++i) c.emplace("ChipSkin" + std::to_string(i), Look(K::Chip, i));
  // Identical to the look of "ChipSkin0".
  c.emplace("ChipSkinDefault", Look(K::Chip, 0));
}

void AddIconsAndPanels(Catalog& c) {
  const std::pair<const char*, K> entries[] = {
      {"ChipIconWallet", K::ChipIcon}, {"GemIcon", K::GemIcon},       {"TicketIcon", K::TicketIcon},
      {"SoundOn", K::SoundOn},         {"SoundOff", K::SoundOff},     {"VideoIcon", K::VideoIcon},
      {"Lock", K::Lock},               {"Tick", K::Tick},             {"CloseCross", K::Cross},
      {"ArrowLeft", K::ArrowLeft},     {"ArrowRight", K::ArrowRight}, {"Plus", K::Plus},
      {"Minus", K::Minus},             {"LoadingCircle", K::Spinner}, {"SliderTrack", K::SliderTrack},
      {kSliderKnobSprite, K::SliderHandle},
      {"ActionBubble", K::Bubble},     {"SpeechBubble", K::Bubble},   {"TooltipPanel", K::Bubble},
      {"LevelPanel", K::Panel},        {"StatusPanel", K::Panel},     {"ResultPanel", K::Panel},
      {"DialogPanel", K::Panel},       {"PopupPanel", K::Panel},
      {"HandTypePanel", K::Plate},     // behind the showdown's hand name
      {"TableFelt", K::Felt},          {"BannerStrip", K::Banner},    {"CardSlotFrame", K::CardSlot},
      {"SelectFrame", K::Highlight},
      {"GuideArrow", K::HintArrow},    // the first-open hint, to the right of Play
      // Dimming layers: plain rectangles in the image's colour.
      {"DimLayer", K::Solid},          {"DimBackground", K::Solid},   {"DimMask", K::Solid},
  };
  // Names sharing a kind, such as the three bubbles, get equal looks, so the look alone cannot
  // tell them apart.
  for (const auto& [name, kind] : entries) c.emplace(name, Look(kind));
}

const Catalog& TheCatalog() {
  // Initialised once, even if threads race to the first call. Being const afterwards, the map
  // never rehashes, which keeps the pointers from FindSprite valid.
  static const Catalog catalog = [] {
    Catalog c;
    AddCards(c);
    AddButtons(c);
    AddPeopleAndChips(c);
    AddIconsAndPanels(c);
    return c;
  }();
  return catalog;
}

}  // namespace

const PictureLook* FindSprite(std::string_view name) {
  const Catalog& c = TheCatalog();
  // The map's default hash accepts only std::string, hence the temporary copy.
  const auto it = c.find(std::string(name));
  return it == c.end() ? nullptr : &it->second;
}

std::vector<std::string> CataloguedSprites() {
  std::vector<std::string> out;
  // Names come out in hash order, which is unspecified.
  for (const auto& [name, look] : TheCatalog()) out.push_back(name);
  return out;
}

PictureLook ClassifySprite(const std::string& name) {
  const PictureLook* look = FindSprite(name);
  // Returned by value, so a caller can alter fields such as withLabel without touching the shared
  // entry.
  return look ? *look : PictureLook{};
}

const ButtonFace* FindButtonFace(std::string_view key) {
  for (const ButtonFace& f : kButtonFaces)
    if (key == f.key) return &f;
  return nullptr;
}

std::string ButtonLabel(const PictureLook& look, Language language) {
  const Language lang = look.hasLanguage ? look.language : language;
  const ButtonFace* face = FindButtonFace(look.base);
  // A look that is not a button has an empty base, so its label is empty too.
  if (!face) return look.base;
  return lang == Language::Japanese ? face->japanese : face->english;
}

}  // namespace frontend
