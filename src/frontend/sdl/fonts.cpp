/*
 * Turns UTF-8 text into pixel widths and SDL surfaces, drawing Latin and Japanese characters from
 * separate fonts. A line is decoded to code points, a cached lookup picks a face for each one, and
 * neighbours with the same face are rendered as one run and joined on a shared baseline. Measuring
 * and rendering use the same open font handles, so the size set by one call stays on the font
 * until another call changes it. Loading failures become messages rather than exceptions, and
 * drawing goes on with whichever font did open.
 */
#include "frontend/sdl/fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/log.h"

namespace frontend {

std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the number of continuation bytes: 0xE3 >> 4 is 0xE, so 2
    // follow. A stray continuation byte such as 0x80 fits no pattern and gets -1.
    const int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
    // A sequence cut off by the end of the string fails here, which keeps the reads below in
    // bounds.
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
    // The mask keeps the lead byte's payload bits. For E3 81 82 cp goes 0x3, 0xC1, 0x3042.
    char32_t cp = extra <= 0 ? b0 : (b0 & (0x3F >> extra));
    for (int k = 1; ok && k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      ok = (b & 0xC0) == 0x80;
      cp = (cp << 6) | (b & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips one byte, not the whole expected sequence, so E3 41 gives U+FFFD and then a normal
      // "A".
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// The reverse of DecodeUtf8, with the length chosen by range: 0x3042 is below 0x10000 and becomes
// E3 81 82.
std::string EncodeUtf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

FontSet::Paths FontSet::DefaultPaths() {
  Paths p;
  if (const char* f = std::getenv("HOLDEM_LATIN_FONT")) p.latin.push_back(f);
  if (const char* f = std::getenv("HOLDEM_JAPANESE_FONT")) p.japanese.push_back(f);
  const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
  // A font named in the environment replaces the built-in list instead of being tried before it.
  if (p.latin.empty()) p.latin = {dejavu + "DejaVuSans.ttf"};
  p.latinBold = {dejavu + "DejaVuSans-Bold.ttf"};
  if (p.japanese.empty())
    p.japanese = {"/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
                  "/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf",
                  "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                  "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"};
  return p;
}

FontSet::FontSet(const Paths& paths) {
  if (!TTF_WasInit()) {
    if (TTF_Init() != 0) {
      problems_.push_back(std::string("Font engine failed to start: ") + TTF_GetError() + "; texts are not drawn");
      engine::Log::Write(problems_.back());
      return;
    }
    // The destructor shuts SDL_ttf down only if this object started it.
    ownsTtf_ = true;
  }
  std::string used;
  latin_ = Open(paths.latin, &used);
  // Both names hold the same handle; the destructor closes it through the slot, so it must not be
  // closed through latin_ as well.
  latinSlot_.plain = latin_;
  if (!latin_)
    problems_.push_back("Latin font DejaVu Sans not found (install fonts-dejavu-core); Latin text uses the Japanese font");
  // A missing bold font is not reported, because Slot and FaceFor then use the regular one.
  boldSlot_.plain = Open(paths.latinBold, &used);
  japanese_ = Open(paths.japanese, &used);
  japaneseSlot_.plain = japanese_;
  if (!japanese_)
    problems_.push_back(
        "Japanese font not found (install fonts-vlgothic); Japanese text falls back to DejaVu Sans and may show as boxes");
  if (!latin_ && !japanese_) problems_.push_back("No font could be loaded: texts are not drawn");
  for (const auto& p : problems_) engine::Log::Write(p);
}

FontSet::~FontSet() {
  for (Loaded* s : {&latinSlot_, &boldSlot_, &japaneseSlot_})
    if (s->plain) TTF_CloseFont(s->plain);
  if (ownsTtf_) TTF_Quit();
}

TTF_Font* FontSet::Open(const std::vector<std::string>& candidates, std::string* used) {
  for (const auto& path : candidates) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) continue;
    // The 16 is a placeholder: a slot's size starts at 0, so the first call to Font sets the real
    // size.
    if (TTF_Font* f = TTF_OpenFont(path.c_str(), 16)) {
      *used = path;
      return f;
    }
  }
  return nullptr;
}

FontSet::Loaded* FontSet::Slot(Face face) {
  switch (face) {
    case Face::Latin: return &latinSlot_;
    case Face::LatinBold: return boldSlot_.plain ? &boldSlot_ : &latinSlot_;
    case Face::Japanese: return &japaneseSlot_;
  }
  return &latinSlot_;
}

// The answer can be cached for good because the fonts do not change after construction.
Face FontSet::FaceFor(char32_t ch, bool bold) {
  const auto key = std::make_pair(ch, bold);
  if (auto it = faceOf_.find(key); it != faceOf_.end()) return it->second;
  const Face latinFace = bold && boldSlot_.plain ? Face::LatinBold : Face::Latin;
  Face f = latinFace;
  if (!latin_) {
    f = Face::Japanese;
  } else if (japanese_ && ch > 0x7F) {
    TTF_Font* lf = Slot(latinFace)->plain;
    // The Japanese face must really have the glyph; a character missing from both fonts stays with
    // the Latin face.
    if (!TTF_GlyphIsProvided32(lf, static_cast<Uint32>(ch)) && TTF_GlyphIsProvided32(japanese_, static_cast<Uint32>(ch)))
      f = Face::Japanese;
  }
  faceOf_[key] = f;
  return f;
}

TTF_Font* FontSet::Font(Face face, int pixels) {
  Loaded* slot = Slot(face);
  if (!slot->plain) slot = latin_ ? &latinSlot_ : &japaneseSlot_;
  if (!slot->plain) return nullptr;
  pixels = std::clamp(pixels, 1, 1000);
  if (slot->size != pixels) {
    TTF_SetFontSize(slot->plain, pixels);
    slot->size = pixels;
  }
  return slot->plain;
}

TTF_Font* FontSet::FontFor(char32_t ch, bool bold, int pixels) { return Font(FaceFor(ch, bold), pixels); }

int FontSet::MeasureLine(const std::string& utf8, int pixels, bool bold) {
  // Adds up single glyph advances without kerning, so the sum can differ a little from the width
  // RenderLine produces.
  int total = 0;
  for (char32_t ch : DecodeUtf8(utf8)) {
    TTF_Font* f = FontFor(ch, bold, pixels);
    int advance = 0;
    if (f && TTF_GlyphMetrics32(f, static_cast<Uint32>(ch), nullptr, nullptr, nullptr, nullptr, &advance) == 0)
      total += advance;
  }
  return total;
}

SurfacePtr FontSet::RenderLine(const std::string& utf8, int pixels, engine::Color color, bool bold, float outline) {
  const std::u32string cps = DecodeUtf8(utf8);
  if (cps.empty() || !HasAny()) return nullptr;
  pixels = std::clamp(pixels, 1, 1000);
  // Runs of one face each, rendered with the face's own kerning and joined on a baseline.
  struct Run {
    Face face;
    std::string text;
  };
  std::vector<Run> runs;
  for (char32_t ch : cps) {
    const Face f = FaceFor(ch, bold);
    if (runs.empty() || runs.back().face != f) runs.push_back({f, {}});
    runs.back().text += EncodeUtf8(ch);
  }
  std::vector<SurfacePtr> parts;
  int width = 0, ascent = 0, descent = 0;
  std::vector<int> ascents;
  for (auto& r : runs) {
    TTF_Font* f = Font(r.face, pixels);
    if (!f) continue;
    SurfacePtr s(TTF_RenderUTF8_Blended(f, r.text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!s) continue;
    ascent = std::max(ascent, TTF_FontAscent(f));
    // The part of the surface below the baseline: a height of 24 with an ascent of 19 gives 5.
    descent = std::max(descent, s->h - TTF_FontAscent(f));
    ascents.push_back(TTF_FontAscent(f));
    width += s->w;
    parts.push_back(std::move(s));
  }
  if (parts.empty()) return nullptr;
  // Room on each side for the stamps: an outline of 1.5 gives 2 + 1 = 3 pixels.
  const int pad = outline > 0 ? static_cast<int>(std::ceil(outline)) + 1 : 0;
  Canvas canvas(width + 2 * pad, ascent + descent + 2 * pad);
  SDL_Surface* dst = canvas.surface();
  if (!dst) return nullptr;
  // The outline: the text's white mask stamped dark around each offset, then the fill.
  auto stamp = [&](int dx, int dy, SDL_Color tint) {
    int x = pad + dx;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      SDL_Surface* p = parts[i].get();
      SDL_SetSurfaceColorMod(p, tint.r, tint.g, tint.b);
      SDL_SetSurfaceAlphaMod(p, tint.a);
      SDL_SetSurfaceBlendMode(p, SDL_BLENDMODE_BLEND);
      // Lowers a run with a smaller ascent onto the common baseline: 20 overall and 17 for this
      // run moves it down 3 pixels.
      SDL_Rect at{x, pad + dy + ascent - ascents[i], p->w, p->h};
      SDL_BlitSurface(p, nullptr, dst, &at);
      x += p->w;
    }
  };
  auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  if (outline > 0) {
    const int o = std::max(1, static_cast<int>(std::lround(outline)));
    // The offsets form a rough disc. With o = 2 the limit is 6, so (2, 1) at 5 is stamped and the
    // corner (2, 2) at 8 is not.
    for (int dy = -o; dy <= o; ++dy)
      for (int dx = -o; dx <= o; ++dx)
        if ((dx || dy) && dx * dx + dy * dy <= o * o + o) stamp(dx, dy, SDL_Color{20, 20, 20, 200});
  }
  // The fill goes last so that it covers the dark stamps lying under the letters.
  stamp(0, 0, SDL_Color{byte(color.r), byte(color.g), byte(color.b), byte(color.a)});
  return canvas.Release();
}

}  // namespace frontend
