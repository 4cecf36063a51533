#pragma once
#include <set>
#include <string>

#include "frontend/sdl/canvas.h"
#include "frontend/sdl/fonts.h"

namespace frontend {

enum class Language { English, Japanese };

// What a sprite name asks to be drawn as.
enum class PictureKind {
  CardFace, CardBack, Chip, Button, Avatar, ChipIcon, GemIcon, TicketIcon, SoundOn, SoundOff, VideoIcon,
  Lock, Tick, Cross, ArrowLeft, ArrowRight, Plus, Minus, Spinner, Info, Bubble, Panel, Felt, Solid,
  Highlight, Banner, SliderTrack, SliderHandle, CardSlot, Pointer, Placeholder,
};

struct PictureLook {
  PictureKind kind = PictureKind::Placeholder;
  int rank = 0;  // cards: 0 = ace … 12 = king
  int suit = 0;  // cards: 0 spades, 1 hearts, 2 diamonds, 3 clubs
  int index = 0;  // chip skin, avatar number
  std::string base;  // buttons: the name without prefix and language tag ("Call", "RaiseDisable")
  bool hasLanguage = false;
  Language language = Language::English;  // a tag in the name ("_JP", "_EN") picks the label's language
  bool disabled = false;  // buttons drawn greyed ("...Disable")
  bool withLabel = true;  // buttons: false when the scene writes the label over the picture itself
};

// Reads a sprite name: card codes ("AS", "10H"), the back, chip skins, button pictures,
// avatars, icons. Unrecognised names come back as Placeholder.
PictureLook ClassifySprite(const std::string& name);

// A button picture's label in a language, from the meaning of its name.
std::string ButtonLabel(const PictureLook& look, Language language);

// Paints pictures from sprite names, at any pixel size, with no art files.
class PictureFactory {
 public:
  PictureFactory(FontSet& fonts, Language language) : fonts_(fonts), language_(language) {}

  Language language() const { return language_; }
  // Never null (a placeholder stands in for what is not understood) unless memory runs out.
  SurfacePtr Paint(const std::string& name, int width, int height, bool withLabel = true);
  SurfacePtr Paint(const PictureLook& look, int width, int height);

 private:
  void CardFace(Canvas& c, const PictureLook& s);
  void CardBack(Canvas& c);
  void Chip(Canvas& c, int skin);
  void Button(Canvas& c, const PictureLook& s);
  void Avatar(Canvas& c, int index);
  void Icon(Canvas& c, const PictureLook& s);
  void Label(Canvas& c, const std::string& text, float cx, float cy, float maxW, float maxH, engine::Color color,
             bool bold, float outline = 0);

  FontSet& fonts_;
  Language language_;
  std::set<std::string> warned_;
};

// Colours of a chip skin: main body and edge stripes.
struct ChipColours {
  engine::Color body, edge, centre;
};
ChipColours ChipSkin(int skin);
inline constexpr int kChipSkinCount = 8;

}  // namespace frontend
