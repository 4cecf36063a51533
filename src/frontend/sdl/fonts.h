#pragma once
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <vector>

#include "frontend/sdl/canvas.h"

namespace frontend {

// Decodes UTF-8 into code points; a malformed byte gives U+FFFD, like the engine's layout.
std::u32string DecodeUtf8(const std::string& s);
std::string EncodeUtf8(char32_t cp);

enum class Face { Latin, LatinBold, Japanese };

// The game's two typefaces: DejaVu Sans for Latin and digits, a Debian Japanese gothic for
// the rest. Each character takes the Latin face when it has the glyph, else the Japanese
// one; a missing face is reported once and the other stands in.
class FontSet {
 public:
  struct Paths {
    std::vector<std::string> latin, latinBold, japanese;  // first existing file wins
  };
  // Debian's locations; HOLDEM_LATIN_FONT / HOLDEM_JAPANESE_FONT name another file.
  static Paths DefaultPaths();

  explicit FontSet(const Paths& paths);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  bool HasLatin() const { return latin_ != nullptr; }
  bool HasJapanese() const { return japanese_ != nullptr; }
  bool HasAny() const { return latin_ || japanese_; }
  // What went wrong while loading, one line each (also written to the log).
  const std::vector<std::string>& Problems() const { return problems_; }

  // The face that draws `ch`, at `pixels` (set on the returned font). Null without fonts.
  TTF_Font* FontFor(char32_t ch, bool bold, int pixels);
  Face FaceFor(char32_t ch, bool bold);
  TTF_Font* Font(Face face, int pixels);

  // One line of text as a white-on-transparent picture (colour it with `color`), with a
  // dark outline when asked; null for empty text or without fonts.
  SurfacePtr RenderLine(const std::string& utf8, int pixels, engine::Color color, bool bold, float outline = 0);
  // Width in pixels of a line at a size.
  int MeasureLine(const std::string& utf8, int pixels, bool bold);

 private:
  TTF_Font* Open(const std::vector<std::string>& candidates, std::string* used);
  struct Loaded {
    TTF_Font* plain = nullptr;
    int size = 0;  // the size last set: setting it flushes the face's glyph cache
  };
  Loaded* Slot(Face face);
  TTF_Font* latin_ = nullptr;
  TTF_Font* japanese_ = nullptr;
  Loaded latinSlot_, boldSlot_, japaneseSlot_;
  std::map<std::pair<char32_t, bool>, Face> faceOf_;
  std::vector<std::string> problems_;
  bool ownsTtf_ = false;
};

}  // namespace frontend
