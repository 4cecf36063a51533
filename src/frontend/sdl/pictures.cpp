#include "frontend/sdl/pictures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/log.h"

namespace frontend {
namespace {

using engine::Color;
using engine::Vec2;
constexpr float kPi = 3.14159265f;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
bool Has(const std::string& lower, const char* word) { return lower.find(word) != std::string::npos; }
bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

int TrailingNumber(const std::string& s, int fallback) {
  std::size_t end = s.size();
  while (end > 0 && !std::isdigit(static_cast<unsigned char>(s[end - 1]))) --end;
  std::size_t begin = end;
  while (begin > 0 && std::isdigit(static_cast<unsigned char>(s[begin - 1]))) --begin;
  if (begin == end || end - begin > 6) return fallback;
  return std::stoi(s.substr(begin, end - begin));
}

bool ParseCardCode(const std::string& n, int& rank, int& suit) {
  if (n.size() < 2 || n.size() > 3) return false;
  static const std::string kSuits = "SHDC";
  const auto s = kSuits.find(n.back());
  if (s == std::string::npos) return false;
  const std::string r = n.substr(0, n.size() - 1);
  static const char* kRanks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
  for (int i = 0; i < 13; ++i)
    if (r == kRanks[i]) {
      rank = i;
      suit = static_cast<int>(s);
      return true;
    }
  return false;
}

// Strips a language tag ("_EN", "-jp", "JP" after a lower-case letter, "EN_" in front).
std::string StripLanguage(const std::string& name, bool& has, Language& lang) {
  auto tagOf = [](std::string t) -> int {
    t = Lower(t);
    if (t == "en" || t == "us" || t == "eng") return 0;
    if (t == "jp" || t == "ja" || t == "jpn") return 1;
    return -1;
  };
  const auto sep = name.find_last_of("_-. ");
  if (sep != std::string::npos && sep > 0) {
    if (int t = tagOf(name.substr(sep + 1)); t >= 0) {
      has = true;
      lang = t ? Language::Japanese : Language::English;
      return name.substr(0, sep);
    }
  }
  const auto first = name.find_first_of("_-. ");
  if (first != std::string::npos && first + 1 < name.size()) {
    if (int t = tagOf(name.substr(0, first)); t >= 0) {
      has = true;
      lang = t ? Language::Japanese : Language::English;
      return name.substr(first + 1);
    }
  }
  if (name.size() > 3) {
    const std::string tail = name.substr(name.size() - 2);
    const char before = name[name.size() - 3];
    if ((tail == "EN" || tail == "JP" || tail == "JA" || tail == "Jp" || tail == "Ja") &&
        (std::islower(static_cast<unsigned char>(before)) || std::isdigit(static_cast<unsigned char>(before)))) {
      has = true;
      lang = tail[0] == 'E' ? Language::English : Language::Japanese;
      return name.substr(0, name.size() - 2);
    }
  }
  return name;
}

std::string WithoutSeparators(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != '_' && c != '-' && c != ' ' && c != '.') out += c;
  return out;
}

int SkinWord(const std::string& lower) {
  static const char* kWords[] = {"red", "blue", "green", "black", "purple", "gold", "pink", "silver"};
  for (int i = 0; i < kChipSkinCount; ++i)
    if (Has(lower, kWords[i])) return i;
  return -1;
}

// Suit pip in a unit box (y down), scaled by `s` pixels and centred at (cx, cy).
float SuitDistance(int suit, float x, float y, float cx, float cy, float s, bool flipped) {
  const float u = (x - cx) / s, v = (y - cy) / s * (flipped ? -1.0f : 1.0f);
  auto circle = [&](float ox, float oy, float r) { return std::hypot(u - ox, v - oy) - r; };
  auto tri = [&](Vec2 a, Vec2 b, Vec2 c) { return TriangleDistance(u, v, a, b, c); };
  float d = 0;
  switch (suit) {
    case 1:  // hearts
      d = std::min({circle(-0.49f, -0.32f, 0.51f), circle(0.49f, -0.32f, 0.51f),
                    tri({-0.985f, -0.17f}, {0.985f, -0.17f}, {0, 0.98f})});
      break;
    case 2:  // diamonds
      d = (std::abs(u) / 0.74f + std::abs(v) - 1) * 0.6f;
      break;
    case 3:  // clubs
      d = std::min({circle(0, -0.5f, 0.4f), circle(-0.46f, 0.1f, 0.4f), circle(0.46f, 0.1f, 0.4f),
                    circle(0, -0.05f, 0.28f), tri({0, -0.05f}, {-0.3f, 0.98f}, {0.3f, 0.98f})});
      break;
    default:  // spades
      d = std::min({circle(-0.47f, 0.22f, 0.47f), circle(0.47f, 0.22f, 0.47f),
                    tri({-0.935f, 0.12f}, {0.935f, 0.12f}, {0, -1.0f}),
                    tri({0, 0.2f}, {-0.3f, 0.98f}, {0.3f, 0.98f})});
      break;
  }
  return d * s;
}

float SegmentDistance(float x, float y, Vec2 a, Vec2 b, float radius) {
  const Vec2 e = b - a, w = Vec2{x, y} - a;
  const float ee = e.x * e.x + e.y * e.y;
  const float t = ee > 0 ? std::clamp((w.x * e.x + w.y * e.y) / ee, 0.0f, 1.0f) : 0;
  return std::hypot(w.x - e.x * t, w.y - e.y * t) - radius;
}

Color Lighter(Color c, float t) { return Mix(c, Color::White(), t); }
Color Darker(Color c, float t) { return Mix(c, Color{0, 0, 0, c.a}, t); }

SurfacePtr Rotate180(SDL_Surface* src) {
  if (!src) return nullptr;
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, src->w, src->h, 32, SDL_PIXELFORMAT_ARGB8888));
  SurfacePtr conv(SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0));
  if (!out || !conv) return nullptr;
  for (int y = 0; y < src->h; ++y) {
    auto* from = reinterpret_cast<Uint32*>(static_cast<Uint8*>(conv->pixels) + y * conv->pitch);
    auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + (src->h - 1 - y) * out->pitch);
    for (int x = 0; x < src->w; ++x) to[src->w - 1 - x] = from[x];
  }
  return out;
}

const Color kRed = Rgb(206, 24, 30);
const Color kBlack = Rgb(24, 24, 28);
const Color kGold = Rgb(222, 180, 64);

struct LabelEntry {
  const char* key;  // lower case, separators removed
  const char* en;
  const char* ja;
};
const LabelEntry kLabels[] = {
    {"allin", "ALL-IN", "オールイン"},   {"call", "CALL", "コール"},
    {"check", "CHECK", "チェック"},      {"fold", "FOLD", "フォールド"},
    {"raise", "RAISE", "レイズ"},        {"raisedisable", "RAISE", "レイズ"},
    {"play", "PLAY", "プレイ"},          {"freemode", "FREE MODE", "フリーモード"},
    {"free", "FREE MODE", "フリーモード"}, {"buyin", "BUY-IN", "バイイン"},
    {"leave", "LEAVE", "退席"},          {"leavetable", "LEAVE", "退席"},
    {"max", "MAX", "MAX"},               {"peek", "PEEK", "のぞき見"},
    {"claim", "CLAIM", "受け取る"},       {"claimed", "CLAIMED", "受取済み"},
    {"yes", "YES", "はい"},              {"no", "NO", "いいえ"},
    {"ok", "OK", "OK"},                  {"next", "NEXT", "次へ"},
    {"nextgame", "NEXT GAME", "次のゲーム"}, {"nope", "NOPE", "やめる"},
    {"close", "CLOSE", "閉じる"},        {"mission", "MISSIONS", "ミッション"},
    {"missions", "MISSIONS", "ミッション"}, {"shop", "SHOP", "ショップ"},
    {"chipshop", "CHIP SHOP", "チップショップ"}, {"skinshop", "CHIP SHOP", "チップショップ"},
    {"buy", "BUY", "購入"},              {"select", "SELECT", "選択"},
    {"deal", "DEAL", "配る"},            {"continue", "CONTINUE", "続ける"},
};

std::string SplitWords(const std::string& base) {
  std::string out;
  for (std::size_t i = 0; i < base.size(); ++i) {
    const char c = base[i];
    if (c == '_' || c == '-' || c == '.') {
      out += ' ';
      continue;
    }
    if (i > 0 && std::isupper(static_cast<unsigned char>(c)) && std::islower(static_cast<unsigned char>(base[i - 1])))
      out += ' ';
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

struct Person {
  Color skin, hair, shirt, backdrop;
  int hairStyle;  // 0 short, 1 long, 2 bald, 3 cap, 4 bun, 5 spiky
  bool glasses, beard;
};
const Person kPeople[8] = {
    {Rgb(241, 200, 170), Rgb(60, 40, 30), Rgb(40, 90, 170), Rgb(120, 160, 210), 0, false, false},
    {Rgb(250, 214, 190), Rgb(200, 150, 60), Rgb(190, 40, 70), Rgb(240, 170, 170), 1, false, false},
    {Rgb(160, 110, 80), Rgb(30, 30, 30), Rgb(60, 60, 60), Rgb(200, 190, 140), 2, false, true},
    {Rgb(235, 190, 150), Rgb(90, 60, 40), Rgb(30, 130, 90), Rgb(150, 210, 170), 3, false, false},
    {Rgb(245, 205, 175), Rgb(20, 20, 25), Rgb(120, 60, 160), Rgb(200, 170, 230), 4, true, false},
    {Rgb(200, 150, 110), Rgb(230, 120, 30), Rgb(230, 150, 20), Rgb(250, 220, 140), 5, false, false},
    {Rgb(250, 220, 200), Rgb(150, 150, 155), Rgb(30, 40, 60), Rgb(170, 180, 200), 0, true, true},
    {Rgb(120, 80, 60), Rgb(40, 25, 20), Rgb(200, 90, 40), Rgb(240, 190, 150), 1, false, false},
};

}  // namespace

ChipColours ChipSkin(int skin) {
  static const ChipColours kSkins[kChipSkinCount] = {
      {Rgb(200, 30, 40), Color::White(), Rgb(235, 90, 90)},         // red, the default
      {Rgb(30, 80, 190), Color::White(), Rgb(90, 140, 230)},        // blue
      {Rgb(20, 140, 70), Rgb(250, 240, 200), Rgb(80, 190, 120)},    // green
      {Rgb(30, 30, 34), kGold, Rgb(70, 70, 78)},                    // black and gold
      {Rgb(120, 40, 170), Rgb(250, 210, 250), Rgb(170, 100, 210)},  // purple
      {Rgb(220, 170, 40), Rgb(120, 70, 10), Rgb(250, 215, 100)},    // gold
      {Rgb(240, 110, 170), Color::White(), Rgb(250, 170, 210)},     // pink
      {Rgb(150, 160, 175), Rgb(40, 60, 90), Rgb(205, 212, 222)},    // silver
  };
  const int i = ((skin % kChipSkinCount) + kChipSkinCount) % kChipSkinCount;
  return kSkins[i];
}

PictureLook ClassifySprite(const std::string& name) {
  PictureLook look;
  if (ParseCardCode(name, look.rank, look.suit)) {
    look.kind = PictureKind::CardFace;
    return look;
  }
  const std::string stripped = StripLanguage(name, look.hasLanguage, look.language);
  const std::string n = Lower(stripped);
  const std::string flat = WithoutSeparators(n);
  auto is = [&](PictureKind k) {
    look.kind = k;
    return look;
  };
  // Buttons: "BtCall", "bt_fold", "btnPlay", "ButtonFreeMode".
  std::string rest;
  if (stripped.size() > 2 && StartsWith(stripped, "Bt") &&
      (std::isupper(static_cast<unsigned char>(stripped[2])) || stripped[2] == '_'))
    rest = stripped.substr(2);
  else if (StartsWith(n, "bt_") || StartsWith(n, "btn")) rest = stripped.substr(3);
  else if (StartsWith(n, "button")) rest = stripped.substr(6);
  if (!rest.empty()) {
    rest.erase(0, rest.find_first_not_of("_-. "));
    look.base = rest;
    const std::string b = Lower(WithoutSeparators(rest));
    look.disabled = b.size() > 7 && (b.ends_with("disable") || b.ends_with("disabled") || b.ends_with("grey") ||
                                     b.ends_with("gray") || b.ends_with("off"));
    return is(PictureKind::Button);
  }
  if (Has(n, "back") && (Has(n, "card") || flat == "back")) return is(PictureKind::CardBack);
  for (const char* w : {"avatar", "photo", "portrait", "opponent", "face"})
    if (Has(n, w)) {
      look.index = TrailingNumber(n, 0) % 8;
      return is(PictureKind::Avatar);
    }
  for (const char* w : {"sound", "speaker", "audio", "music", "volume"})
    if (Has(n, w)) return is(Has(n, "off") || Has(n, "mute") ? PictureKind::SoundOff : PictureKind::SoundOn);
  if (Has(n, "gem") || Has(n, "jewel") || Has(n, "crystal")) return is(PictureKind::GemIcon);
  if (Has(n, "ticket") || Has(n, "tkt")) return is(PictureKind::TicketIcon);
  if (Has(n, "chip") || Has(n, "skin")) {
    if (Has(n, "icon") || Has(n, "wallet")) return is(PictureKind::ChipIcon);
    const int word = SkinWord(n);
    look.index = TrailingNumber(n, word >= 0 ? word : 0);
    return is(PictureKind::Chip);
  }
  if (Has(n, "coin")) return is(PictureKind::ChipIcon);
  if (Has(n, "video") || Has(n, "movie") || flat == "rv" || Has(n, "film")) return is(PictureKind::VideoIcon);
  if (Has(n, "lock")) return is(PictureKind::Lock);
  if (Has(n, "tick") || Has(n, "checkmark") || Has(n, "done")) return is(PictureKind::Tick);
  if (Has(n, "close") || Has(n, "cross") || flat == "x") return is(PictureKind::Cross);
  if (Has(n, "left") || Has(n, "prev")) return is(PictureKind::ArrowLeft);
  if (Has(n, "right") || Has(n, "next") || Has(n, "arrow")) return is(PictureKind::ArrowRight);
  if (Has(n, "plus") || Has(n, "increase") || flat == "add" || flat == "inc") return is(PictureKind::Plus);
  if (Has(n, "minus") || Has(n, "decrease") || flat == "dec" || flat == "sub") return is(PictureKind::Minus);
  if (Has(n, "loading") || Has(n, "spinner") || Has(n, "circle")) return is(PictureKind::Spinner);
  if (Has(n, "bubble") || Has(n, "balloon") || Has(n, "speech") || Has(n, "tooltip")) return is(PictureKind::Bubble);
  if (Has(n, "handle") || Has(n, "knob") || Has(n, "thumb")) return is(PictureKind::SliderHandle);
  if (Has(n, "hand") || Has(n, "pointer") || Has(n, "finger")) return is(PictureKind::Pointer);
  if (Has(n, "slot") || Has(n, "placeholder")) return is(PictureKind::CardSlot);
  if (Has(n, "felt") || Has(n, "table")) return is(PictureKind::Felt);
  if (Has(n, "panel") || Has(n, "popup") || Has(n, "dialog") || Has(n, "window") || Has(n, "plate") ||
      Has(n, "card"))
    return is(PictureKind::Panel);
  if (Has(n, "info")) return is(PictureKind::Info);
  if (Has(n, "highlight") || Has(n, "glow") || Has(n, "outline") || Has(n, "selected") || Has(n, "frame"))
    return is(PictureKind::Highlight);
  if (Has(n, "marquee") || Has(n, "banner") || Has(n, "ribbon")) return is(PictureKind::Banner);
  if (Has(n, "slider") || Has(n, "track") || Has(n, "gauge") || Has(n, "progress") || Has(n, "bar"))
    return is(PictureKind::SliderTrack);
  for (const char* w : {"background", "bg", "dim", "mask", "overlay", "white", "black", "pixel", "square", "rect",
                        "solid", "fill", "blank"})
    if (Has(n, w)) {
      look.base = n;
      return is(PictureKind::Solid);
    }
  return look;
}

std::string ButtonLabel(const PictureLook& look, Language language) {
  const Language lang = look.hasLanguage ? look.language : language;
  const std::string key = Lower(WithoutSeparators(look.base));
  for (const auto& e : kLabels)
    if (key == e.key) return lang == Language::Japanese ? e.ja : e.en;
  // "RaiseDisable", "PlayOff": the label of the word before the state.
  for (const char* state : {"disabled", "disable", "grey", "gray", "off", "on", "pressed", "normal"})
    if (key.size() > std::strlen(state) && key.ends_with(state)) {
      PictureLook shorter = look;
      shorter.base = key.substr(0, key.size() - std::strlen(state));
      return ButtonLabel(shorter, language);
    }
  return SplitWords(look.base);
}

SurfacePtr PictureFactory::Paint(const std::string& name, int width, int height, bool withLabel) {
  PictureLook look = ClassifySprite(name);
  look.withLabel = withLabel;
  if (look.kind == PictureKind::Placeholder && warned_.insert(name).second)
    engine::Log::Write("No picture is drawn for sprite \"" + name + "\"; a placeholder stands in");
  return Paint(look, width, height);
}

SurfacePtr PictureFactory::Paint(const PictureLook& look, int width, int height) {
  Canvas c(std::clamp(width, 1, 4096), std::clamp(height, 1, 4096));
  if (!c.surface()) return nullptr;
  switch (look.kind) {
    case PictureKind::CardFace: CardFace(c, look); break;
    case PictureKind::CardBack: CardBack(c); break;
    case PictureKind::Chip: Chip(c, look.index); break;
    case PictureKind::Button: Button(c, look); break;
    case PictureKind::Avatar: Avatar(c, look.index); break;
    default: Icon(c, look); break;
  }
  return c.Release();
}

void PictureFactory::Label(Canvas& c, const std::string& text, float cx, float cy, float maxW, float maxH,
                           Color color, bool bold, float outline) {
  const int px = std::max(1, static_cast<int>(maxH));
  SurfacePtr s = fonts_.RenderLine(text, px, color, bold, outline);
  if (!s) return;
  // The font's line box has room above and below the letters: let it overhang a little.
  c.Draw(s.get(), cx, cy, maxW, maxH * 1.25f);
}

void PictureFactory::CardFace(Canvas& c, const PictureLook& s) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float r = std::min(w, h) * 0.09f, edge = std::max(1.0f, w / 70);
  c.Fill([&](float x, float y) { return RoundRectDistance(x, y, w / 2, h / 2, w / 2, h / 2, r); }, Rgb(150, 150, 160));
  c.Fill([&](float x, float y) { return RoundRectDistance(x, y, w / 2, h / 2, w / 2 - edge, h / 2 - edge, r - edge); },
         [&](float, float y) { return Mix(Color::White(), Rgb(236, 236, 240), y / h); });
  const Color ink = (s.suit == 1 || s.suit == 2) ? kRed : kBlack;
  static const char* kRanks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
  const std::string rank = kRanks[std::clamp(s.rank, 0, 12)];
  // Corner index: big enough to read at phone size, as on a real card held in the hand.
  const float idxH = h * 0.2f, idxW = w * (rank.size() > 1 ? 0.34f : 0.26f);
  const float ix = w * 0.17f + (rank.size() > 1 ? w * 0.02f : 0), iy = h * 0.125f;
  SurfacePtr rankPic = fonts_.RenderLine(rank, static_cast<int>(idxH), ink, true);
  if (rankPic) c.Draw(rankPic.get(), ix, iy, idxW, idxH * 1.2f);
  const float pipS = w * 0.1f;
  c.Fill([&](float x, float y) { return SuitDistance(s.suit, x, y, w * 0.17f, h * 0.29f, pipS, false); }, ink);
  if (SurfacePtr flipped = Rotate180(rankPic.get())) c.Draw(flipped.get(), w - ix, h - iy, idxW, idxH * 1.2f);
  c.Fill([&](float x, float y) { return SuitDistance(s.suit, x, y, w * 0.83f, h * 0.71f, pipS, true); }, ink);
  if (s.rank >= 10) {
    // Court cards: a framed panel with the letter and the suit.
    const float fx = w / 2, fy = h / 2, fw = w * 0.19f, fh = h * 0.25f;
    const Color tint = Mix(ink, Color::White(), 0.88f);
    c.Fill([&](float x, float y) { return RoundRectDistance(x, y, fx, fy, fw, fh, w * 0.05f); }, Mix(ink, kGold, 0.5f));
    c.Fill([&](float x, float y) { return RoundRectDistance(x, y, fx, fy, fw - edge * 1.5f, fh - edge * 1.5f, w * 0.04f); },
           tint);
    Label(c, rank, fx, fy - fh * 0.22f, fw * 1.6f, fh * 0.95f, ink, true);
    c.Fill([&](float x, float y) { return SuitDistance(s.suit, x, y, fx, fy + fh * 0.58f, w * 0.08f, false); }, ink);
  } else {
    const float big = w * (s.rank == 0 ? 0.3f : 0.24f);
    c.Fill([&](float x, float y) { return SuitDistance(s.suit, x, y, w / 2, h * 0.52f, big, false); },
           [&](float, float y) { return Mix(Lighter(ink, 0.15f), Darker(ink, 0.15f), y / h); });
  }
}

void PictureFactory::CardBack(Canvas& c) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float r = std::min(w, h) * 0.09f;
  const Color deep = Rgb(110, 14, 28), bright = Rgb(160, 28, 44);
  c.Fill([&](float x, float y) { return RoundRectDistance(x, y, w / 2, h / 2, w / 2, h / 2, r); }, Rgb(240, 236, 228));
  const float inset = w * 0.07f;
  const float period = std::max(3.0f, w / 9), line = std::max(1.0f, w / 60);
  c.Fill([&](float x, float y) { return RoundRectDistance(x, y, w / 2, h / 2, w / 2 - inset, h / 2 - inset, r * 0.6f); },
         [&](float x, float y) {
           const float d = std::hypot((x - w / 2) / w, (y - h / 2) / h);
           Color base = Mix(bright, deep, std::clamp(d * 1.6f, 0.0f, 1.0f));
           const float a = std::fmod(x + y, period), b = std::fmod(x - y + 4 * h, period);
           if (a < line || b < line) base = Mix(base, kGold, 0.55f);
           return base;
         });
  c.Fill([&](float x, float y) {
    const float outer = RoundRectDistance(x, y, w / 2, h / 2, w / 2 - inset * 1.6f, h / 2 - inset * 1.6f, r * 0.5f);
    return std::max(outer, -(outer + line * 1.2f));
  }, kGold);
  c.Fill([&](float x, float y) { return EllipseDistance(x, y, w / 2, h / 2, w * 0.22f, h * 0.17f); }, deep);
  c.Fill([&](float x, float y) {
    const float e = EllipseDistance(x, y, w / 2, h / 2, w * 0.22f, h * 0.17f);
    return std::max(e, -(e + line * 1.5f));
  }, kGold);
  c.Fill([&](float x, float y) { return SuitDistance(0, x, y, w / 2, h / 2, w * 0.11f, false); }, kGold);
}

void PictureFactory::Chip(Canvas& c, int skin) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float R = std::min(w, h) / 2 - 0.5f, cx = w / 2, cy = h / 2;
  const ChipColours k = ChipSkin(skin);
  c.Fill([&](float x, float y) { return CircleDistance(x, y, cx, cy, R); }, [&](float x, float y) {
    const float dx = x - cx, dy = y - cy;
    const float rr = std::hypot(dx, dy) / R;
    const float a = std::atan2(dy, dx) / (2 * kPi) * 8 + 8;
    Color col = k.body;
    if (rr > 0.74f && std::fmod(a, 1.0f) < 0.42f) col = k.edge;
    // A light from the upper left.
    return Mix(col, dy < 0 ? Color::White() : Color::Black(), std::abs(dy / R) * 0.12f);
  });
  const float ring = std::max(1.0f, R * 0.06f);
  c.Fill([&](float x, float y) {
    const float d = CircleDistance(x, y, cx, cy, R * 0.66f);
    return std::abs(d) - ring / 2;
  }, Mix(k.edge, k.body, 0.35f));
  c.Fill([&](float x, float y) { return CircleDistance(x, y, cx, cy, R * 0.56f); },
         [&](float, float y) { return Mix(Lighter(k.centre, 0.2f), k.centre, (y - cy + R) / (2 * R)); });
  c.Fill([&](float x, float y) { return std::abs(CircleDistance(x, y, cx, cy, R * 0.44f)) - ring * 0.4f; },
         Mix(k.edge, k.centre, 0.4f));
  c.Fill([&](float x, float y) { return std::abs(CircleDistance(x, y, cx, cy, R - 0.5f)) - 0.6f; }, Darker(k.body, 0.4f));
}

void PictureFactory::Button(Canvas& c, const PictureLook& s) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const std::string key = Lower(WithoutSeparators(s.base));
  Color base = Rgb(34, 110, 200);
  if (key.starts_with("fold") || key.starts_with("leave") || key.starts_with("nope") || key.starts_with("close"))
    base = Rgb(196, 48, 44);
  else if (key.starts_with("check") || key.starts_with("play") || key.starts_with("claim") || key.starts_with("yes") ||
           key.starts_with("ok"))
    base = Rgb(40, 150, 64);
  else if (key.starts_with("raise") || key.starts_with("max") || key.starts_with("buy"))
    base = Rgb(236, 138, 16);
  else if (key.starts_with("allin"))
    base = Rgb(150, 36, 150);
  else if (key.starts_with("free") || key.starts_with("peek") || key.starts_with("next"))
    base = Rgb(20, 140, 150);
  if (s.disabled) base = Rgb(120, 124, 130);
  const float r = std::min(h * 0.32f, w * 0.5f), border = std::max(1.0f, h / 22);
  c.Fill([&](float x, float y) { return RoundRectDistance(x, y, w / 2, h / 2, w / 2, h / 2, r); }, Darker(base, 0.45f));
  c.Fill([&](float x, float y) { return RoundRectDistance(x, y, w / 2, h / 2, w / 2 - border, h / 2 - border, r - border); },
         [&](float, float y) { return Mix(Lighter(base, 0.3f), Darker(base, 0.15f), y / h); });
  c.Fill([&](float x, float y) { return RoundRectDistance(x, y, w / 2, h * 0.3f, w / 2 - border * 2.5f, h * 0.17f, r * 0.6f); },
         Color{1, 1, 1, 0.16f});
  if (!s.withLabel) return;
  const std::string label = ButtonLabel(s, language_);
  const Color ink = s.disabled ? Rgb(215, 215, 220) : Color::White();
  Label(c, label, w / 2, h / 2, w - 2 * r * 0.7f - border * 2, h * 0.46f, ink, true, std::max(1.0f, h / 28));
}

void PictureFactory::Avatar(Canvas& c, int index) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const Person& p = kPeople[((index % 8) + 8) % 8];
  const float S = std::min(w, h), cx = w / 2, cy = h / 2;
  auto frame = [&](float x, float y) { return RoundRectDistance(x, y, cx, cy, S / 2, S / 2, S * 0.18f); };
  c.Fill(frame, [&](float, float y) { return Mix(Lighter(p.backdrop, 0.25f), p.backdrop, y / h); });
  auto clip = [&](float d, float x, float y) { return std::max(d, frame(x, y)); };
  // Long hair falls behind the shoulders.
  if (p.hairStyle == 1)
    c.Fill([&](float x, float y) { return clip(RoundRectDistance(x, y, cx, cy + S * 0.05f, S * 0.25f, S * 0.28f, S * 0.2f), x, y); },
           p.hair);
  c.Fill([&](float x, float y) { return clip(EllipseDistance(x, y, cx, cy + S * 0.5f, S * 0.38f, S * 0.26f), x, y); }, p.shirt);
  c.Fill([&](float x, float y) { return clip(RoundRectDistance(x, y, cx, cy + S * 0.2f, S * 0.07f, S * 0.1f, S * 0.03f), x, y); },
         Darker(p.skin, 0.12f));
  const float hx = cx, hy = cy - S * 0.04f, hr = S * 0.2f;
  c.Fill([&](float x, float y) { return EllipseDistance(x, y, hx - hr, hy + S * 0.01f, S * 0.04f, S * 0.055f); }, p.skin);
  c.Fill([&](float x, float y) { return EllipseDistance(x, y, hx + hr, hy + S * 0.01f, S * 0.04f, S * 0.055f); }, p.skin);
  c.Fill([&](float x, float y) { return EllipseDistance(x, y, hx, hy, hr, hr * 1.15f); }, p.skin);
  if (p.beard)
    c.Fill([&](float x, float y) {
      return std::max(EllipseDistance(x, y, hx, hy + hr * 0.3f, hr * 1.0f, hr * 0.9f), -(y - (hy + hr * 0.25f)));
    }, p.hair);
  switch (p.hairStyle) {
    case 0: case 1:
      c.Fill([&](float x, float y) {
        return std::max(EllipseDistance(x, y, hx, hy - hr * 0.2f, hr * 1.08f, hr * 1.0f), y - (hy - hr * 0.35f));
      }, p.hair);
      break;
    case 2:
      c.Fill([&](float x, float y) {
        return std::max(EllipseDistance(x, y, hx, hy - hr * 0.15f, hr * 1.05f, hr * 0.95f), -(std::abs(x - hx) - hr * 0.72f));
      }, p.hair);
      break;
    case 3:
      c.Fill([&](float x, float y) {
        return std::max(EllipseDistance(x, y, hx, hy - hr * 0.35f, hr * 1.1f, hr * 0.9f), y - (hy - hr * 0.45f));
      }, Rgb(210, 40, 40));
      c.Fill([&](float x, float y) { return RoundRectDistance(x, y, hx + hr * 0.5f, hy - hr * 0.45f, hr * 0.8f, hr * 0.12f, hr * 0.1f); },
             Rgb(170, 30, 30));
      break;
    case 4:
      c.Fill([&](float x, float y) { return CircleDistance(x, y, hx, hy - hr * 1.25f, hr * 0.45f); }, p.hair);
      c.Fill([&](float x, float y) {
        return std::max(EllipseDistance(x, y, hx, hy - hr * 0.2f, hr * 1.06f, hr * 1.0f), y - (hy - hr * 0.4f));
      }, p.hair);
      break;
    default:
      c.Fill([&](float x, float y) {
        float d = std::max(EllipseDistance(x, y, hx, hy - hr * 0.25f, hr * 1.05f, hr * 0.95f), y - (hy - hr * 0.4f));
        for (int k = -2; k <= 2; ++k) {
          const float bx = hx + static_cast<float>(k) * hr * 0.42f;
          d = std::min(d, TriangleDistance(x, y, {bx - hr * 0.25f, hy - hr * 0.8f}, {bx + hr * 0.25f, hy - hr * 0.8f},
                                           {bx, hy - hr * 1.45f}));
        }
        return d;
      }, p.hair);
      break;
  }
  const Color eye = Rgb(40, 30, 30);
  for (float side : {-1.0f, 1.0f})
    c.Fill([&](float x, float y) { return EllipseDistance(x, y, hx + side * hr * 0.4f, hy + hr * 0.05f, hr * 0.1f, hr * 0.13f); }, eye);
  if (p.glasses)
    for (float side : {-1.0f, 1.0f})
      c.Fill([&](float x, float y) {
        return std::abs(CircleDistance(x, y, hx + side * hr * 0.4f, hy + hr * 0.05f, hr * 0.27f)) - std::max(0.6f, hr * 0.05f);
      }, Rgb(30, 30, 30));
  c.Fill([&](float x, float y) {
    const float ring = std::abs(CircleDistance(x, y, hx, hy + hr * 0.2f, hr * 0.42f)) - std::max(0.6f, hr * 0.06f);
    return std::max(ring, -(y - (hy + hr * 0.42f)));
  }, Rgb(150, 50, 50));
  c.Fill([&](float x, float y) { return std::abs(frame(x, y) + 0.5f) - std::max(0.7f, S / 60); }, Color{1, 1, 1, 0.85f});
}

void PictureFactory::Icon(Canvas& c, const PictureLook& s) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float S = std::min(w, h), cx = w / 2, cy = h / 2, R = S / 2 - 0.5f;
  const float stroke = std::max(1.0f, S * 0.09f);
  auto disc = [&](Color col) { c.Fill([&](float x, float y) { return CircleDistance(x, y, cx, cy, R); }, col); };
  switch (s.kind) {
    case PictureKind::ChipIcon: Chip(c, 0); break;
    case PictureKind::GemIcon: {
      const Vec2 tl{cx - R * 0.55f, cy - R * 0.55f}, tr{cx + R * 0.55f, cy - R * 0.55f};
      const Vec2 l{cx - R * 0.95f, cy - R * 0.12f}, r{cx + R * 0.95f, cy - R * 0.12f}, b{cx, cy + R * 0.9f};
      const Color gem = Rgb(60, 200, 235);
      c.Fill([&](float x, float y) { return std::min(TriangleDistance(x, y, l, r, b), std::min(TriangleDistance(x, y, tl, tr, r), TriangleDistance(x, y, tl, r, l))); },
             Darker(gem, 0.2f));
      c.Fill([&](float x, float y) { return TriangleDistance(x, y, {cx - R * 0.35f, cy - R * 0.12f}, {cx + R * 0.35f, cy - R * 0.12f}, b); }, gem);
      c.Fill([&](float x, float y) { return TriangleDistance(x, y, tl, {cx + R * 0.1f, cy - R * 0.55f}, {cx - R * 0.35f, cy - R * 0.12f}); },
             Lighter(gem, 0.6f));
      c.Fill([&](float x, float y) { return TriangleDistance(x, y, l, {cx - R * 0.35f, cy - R * 0.12f}, b); }, Lighter(gem, 0.25f));
      break;
    }
    case PictureKind::TicketIcon: {
      const float tw = w * 0.48f, th = h * 0.34f;
      const float halfW = std::min(tw, R * 1.0f), halfH = std::min(th, R * 0.62f);
      const Color tk = Rgb(245, 170, 40);
      auto body = [&](float x, float y) {
        const float rect = RoundRectDistance(x, y, cx, cy, halfW, halfH, halfH * 0.2f);
        const float notch = std::min(CircleDistance(x, y, cx - halfW, cy, halfH * 0.3f), CircleDistance(x, y, cx + halfW, cy, halfH * 0.3f));
        return std::max(rect, -notch);
      };
      c.Fill(body, [&](float, float y) { return Mix(Lighter(tk, 0.2f), Darker(tk, 0.1f), (y - cy + halfH) / (2 * halfH)); });
      c.Fill([&](float x, float y) {
        const float dash = std::fmod(std::abs(y - cy) + halfH, halfH * 0.36f) < halfH * 0.2f ? -1.0f : 1.0f;
        return std::max(std::abs(x - (cx + halfW * 0.45f)) - std::max(0.6f, halfW * 0.035f), std::max(dash * 2, std::abs(y - cy) - halfH * 0.8f));
      }, Darker(tk, 0.45f));
      c.Fill([&](float x, float y) {
        const float a = std::atan2(y - cy, x - (cx - halfW * 0.2f)) + kPi / 2;
        const float rr = std::hypot(x - (cx - halfW * 0.2f), y - cy);
        const float star = halfH * (0.35f + 0.22f * std::cos(5 * a));
        return rr - star;
      }, Color::White());
      break;
    }
    case PictureKind::SoundOn:
    case PictureKind::SoundOff: {
      disc(Rgb(30, 60, 110));
      const Color ink = Color::White();
      // Speaker: a box and a cone.
      c.Fill([&](float x, float y) {
        return std::min(RoundRectDistance(x, y, cx - R * 0.38f, cy, R * 0.14f, R * 0.18f, R * 0.03f),
                        std::min(TriangleDistance(x, y, {cx - R * 0.32f, cy - R * 0.18f}, {cx + R * 0.08f, cy - R * 0.5f},
                                                  {cx + R * 0.08f, cy + R * 0.5f}),
                                 TriangleDistance(x, y, {cx - R * 0.32f, cy - R * 0.18f}, {cx + R * 0.08f, cy + R * 0.5f},
                                                  {cx - R * 0.32f, cy + R * 0.18f})));
      }, ink);
      if (s.kind == PictureKind::SoundOn) {
        for (float rad : {0.3f, 0.52f})
          c.Fill([&](float x, float y) {
            const float ring = std::abs(CircleDistance(x, y, cx + R * 0.1f, cy, R * rad)) - stroke * 0.45f;
            const float wedge = std::abs(y - cy) - (x - cx - R * 0.1f) * 0.9f;
            return std::max(ring, wedge);
          }, ink);
      } else {
        const Color red = Rgb(240, 70, 60);
        const float ox = cx + R * 0.45f;
        c.Fill([&](float x, float y) {
          return std::min(SegmentDistance(x, y, {ox - R * 0.2f, cy - R * 0.2f}, {ox + R * 0.2f, cy + R * 0.2f}, stroke * 0.5f),
                          SegmentDistance(x, y, {ox - R * 0.2f, cy + R * 0.2f}, {ox + R * 0.2f, cy - R * 0.2f}, stroke * 0.5f));
        }, red);
      }
      break;
    }
    case PictureKind::VideoIcon: {
      const Color red = Rgb(220, 40, 50);
      c.Fill([&](float x, float y) { return RoundRectDistance(x, y, cx, cy, w / 2 - 0.5f, h / 2 - 0.5f, S * 0.2f); }, red);
      c.Fill([&](float x, float y) {
        return TriangleDistance(x, y, {cx - S * 0.14f, cy - S * 0.22f}, {cx - S * 0.14f, cy + S * 0.22f}, {cx + S * 0.22f, cy});
      }, Color::White());
      break;
    }
    case PictureKind::Lock: {
      const Color metal = Rgb(200, 170, 80);
      c.Fill([&](float x, float y) {
        const float ring = std::abs(CircleDistance(x, y, cx, cy - R * 0.15f, R * 0.42f)) - stroke * 0.6f;
        return std::max(ring, y - (cy - R * 0.1f));
      }, Rgb(170, 170, 180));
      c.Fill([&](float x, float y) { return RoundRectDistance(x, y, cx, cy + R * 0.3f, R * 0.65f, R * 0.5f, R * 0.12f); }, metal);
      c.Fill([&](float x, float y) { return CircleDistance(x, y, cx, cy + R * 0.25f, R * 0.12f); }, Darker(metal, 0.6f));
      break;
    }
    case PictureKind::Tick:
      disc(Rgb(40, 170, 70));
      c.Fill([&](float x, float y) {
        return std::min(SegmentDistance(x, y, {cx - R * 0.45f, cy}, {cx - R * 0.1f, cy + R * 0.35f}, stroke * 0.6f),
                        SegmentDistance(x, y, {cx - R * 0.1f, cy + R * 0.35f}, {cx + R * 0.5f, cy - R * 0.35f}, stroke * 0.6f));
      }, Color::White());
      break;
    case PictureKind::Cross:
      disc(Rgb(60, 60, 70));
      c.Fill([&](float x, float y) {
        return std::min(SegmentDistance(x, y, {cx - R * 0.4f, cy - R * 0.4f}, {cx + R * 0.4f, cy + R * 0.4f}, stroke * 0.6f),
                        SegmentDistance(x, y, {cx - R * 0.4f, cy + R * 0.4f}, {cx + R * 0.4f, cy - R * 0.4f}, stroke * 0.6f));
      }, Color::White());
      break;
    case PictureKind::ArrowLeft:
    case PictureKind::ArrowRight: {
      disc(Rgb(30, 60, 110));
      const float dir = s.kind == PictureKind::ArrowLeft ? -1.0f : 1.0f;
      c.Fill([&](float x, float y) {
        return TriangleDistance(x, y, {cx + dir * R * 0.45f, cy}, {cx - dir * R * 0.25f, cy - R * 0.45f}, {cx - dir * R * 0.25f, cy + R * 0.45f});
      }, kGold);
      break;
    }
    case PictureKind::Plus:
    case PictureKind::Minus:
      disc(Rgb(30, 60, 110));
      c.Fill([&](float x, float y) {
        float d = SegmentDistance(x, y, {cx - R * 0.45f, cy}, {cx + R * 0.45f, cy}, stroke * 0.6f);
        if (s.kind == PictureKind::Plus) d = std::min(d, SegmentDistance(x, y, {cx, cy - R * 0.45f}, {cx, cy + R * 0.45f}, stroke * 0.6f));
        return d;
      }, Color::White());
      break;
    case PictureKind::CardSlot: {
      const float rr = std::min(w, h) * 0.1f, line = std::max(1.0f, S / 40);
      c.Fill([&](float x, float y) { return RoundRectDistance(x, y, cx, cy, w / 2 - line, h / 2 - line, rr); },
             Color{0, 0, 0, 0.12f});
      c.Fill([&](float x, float y) {
        return std::abs(RoundRectDistance(x, y, cx, cy, w / 2 - line, h / 2 - line, rr)) - line * 0.6f;
      }, Color{1, 1, 1, 0.22f});
      break;
    }
    case PictureKind::Pointer: {
      // A pointing hand from the font when it has one, else an arrow; both point left.
      SurfacePtr hand = fonts_.RenderLine("\u261A", static_cast<int>(S * 0.8f), Rgb(255, 214, 80), false,
                                          std::max(1.0f, S / 30));
      if (hand && fonts_.HasLatin()) {
        c.Draw(hand.get(), cx, cy, w, h);
      } else {
        c.Fill([&](float x, float y) {
          return std::min(TriangleDistance(x, y, {cx - R, cy}, {cx, cy - R * 0.7f}, {cx, cy + R * 0.7f}),
                          RoundRectDistance(x, y, cx + R * 0.45f, cy, R * 0.5f, R * 0.28f, R * 0.08f));
        }, Rgb(255, 214, 80));
      }
      break;
    }
    case PictureKind::Spinner:
      c.Fill([&](float x, float y) { return std::abs(CircleDistance(x, y, cx, cy, R * 0.8f)) - R * 0.13f; }, [&](float x, float y) {
        const float a = (std::atan2(y - cy, x - cx) + kPi) / (2 * kPi);
        return Color{1, 1, 1, 0.15f + 0.85f * a};
      });
      break;
    case PictureKind::Info:
      disc(Rgb(40, 110, 200));
      Label(c, "i", cx, cy, R, R * 1.2f, Color::White(), true);
      break;
    case PictureKind::Bubble: {
      // A dark tooltip with a tail, so the game's white text reads on it.
      const float bh = h * 0.84f, rr = std::min(w, bh) * 0.25f;
      auto shape = [&](float x, float y) {
        return std::min(RoundRectDistance(x, y, cx, bh / 2, w / 2 - 1, bh / 2 - 1, rr),
                        TriangleDistance(x, y, {w * 0.14f, bh - 2}, {w * 0.3f, bh - 2}, {w * 0.1f, h - 1}));
      };
      c.Fill(shape, Rgb(22, 34, 52, 0.94f));
      c.Fill([&](float x, float y) { return std::abs(shape(x, y) + 1) - std::max(0.6f, S / 70); },
             Mix(kGold, Color::White(), 0.3f));
      break;
    }
    case PictureKind::Panel: {
      const float rr = std::min(w, h) * 0.08f;
      c.Fill([&](float x, float y) { return RoundRectDistance(x, y, cx, cy, w / 2 - 0.5f, h / 2 - 0.5f, rr); },
             [&](float, float y) { return Mix(Rgb(40, 52, 70), Rgb(20, 26, 38), y / h); });
      c.Fill([&](float x, float y) {
        return std::abs(RoundRectDistance(x, y, cx, cy, w / 2 - 2, h / 2 - 2, rr)) - std::max(0.6f, S / 120);
      }, Mix(kGold, Color::Black(), 0.2f));
      break;
    }
    case PictureKind::Felt:
      c.Fill([&](float x, float y) { return RoundRectDistance(x, y, cx, cy, w / 2 + 1, h / 2 + 1, 0); }, [&](float x, float y) {
        const float d = std::hypot((x - cx) / w, (y - cy) / h * 0.75f);
        return Mix(Rgb(34, 128, 72), Rgb(8, 52, 30), std::clamp(d * 1.7f, 0.0f, 1.0f));
      });
      break;
    case PictureKind::Solid:
      c.Clear(Has(s.base, "black") ? Color::Black() : Color::White());
      break;
    case PictureKind::Highlight: {
      const float rr = std::min(w, h) * 0.1f;
      c.Fill([&](float x, float y) {
        return std::abs(RoundRectDistance(x, y, cx, cy, w / 2 - stroke * 0.6f, h / 2 - stroke * 0.6f, rr)) - stroke * 0.5f;
      }, Rgb(255, 215, 60));
      break;
    }
    case PictureKind::Banner:
      c.Fill([&](float x, float y) { return RoundRectDistance(x, y, cx, cy, w / 2, h / 2, h * 0.2f); },
             [&](float, float y) { return Mix(Rgb(200, 30, 40), Rgb(120, 10, 20), y / h); });
      c.Fill([&](float x, float y) { return std::abs(RoundRectDistance(x, y, cx, cy, w / 2 - 2, h / 2 - 2, h * 0.2f)) - 1; }, kGold);
      break;
    case PictureKind::SliderTrack:
      c.Fill([&](float x, float y) { return RoundRectDistance(x, y, cx, cy, w / 2 - 0.5f, h / 2 - 0.5f, h / 2); }, Rgb(20, 30, 40, 0.9f));
      c.Fill([&](float x, float y) { return std::abs(RoundRectDistance(x, y, cx, cy, w / 2 - 1, h / 2 - 1, h / 2)) - 0.6f; },
             Mix(kGold, Color::Black(), 0.3f));
      break;
    case PictureKind::SliderHandle:
      disc(kGold);
      c.Fill([&](float x, float y) { return CircleDistance(x, y, cx, cy - R * 0.1f, R * 0.7f); }, Lighter(kGold, 0.35f));
      break;
    default: {
      // Unknown name: a quiet grey tile, so a missing picture shows but never crashes.
      const float rr = std::min(w, h) * 0.12f;
      c.Fill([&](float x, float y) { return RoundRectDistance(x, y, cx, cy, w / 2 - 0.5f, h / 2 - 0.5f, rr); }, Rgb(150, 156, 166, 0.85f));
      c.Fill([&](float x, float y) {
        return std::abs(RoundRectDistance(x, y, cx, cy, w / 2 - 1.5f, h / 2 - 1.5f, rr)) - std::max(0.6f, S / 50);
      }, Rgb(90, 96, 106));
      break;
    }
  }
}

}  // namespace frontend
