#pragma once
#include <set>
#include <string>

#include "frontend/sdl/canvas.h"
#include "frontend/sdl/fonts.h"
#include "frontend/sdl/sprite_catalog.h"

namespace frontend {

// Paints the catalog's pictures by sprite name, at any pixel size, with no art files.
class PictureFactory {
 public:
  PictureFactory(FontSet& fonts, Language language) : fonts_(fonts), language_(language) {}

  Language language() const { return language_; }
  // Never null (a placeholder stands in for a name the catalog does not have) unless memory runs out.
  SurfacePtr Paint(const std::string& name, int width, int height, bool withLabel = true);
  SurfacePtr Paint(const PictureLook& look, int width, int height);

 private:
  friend class PaintJob;
  void PaintOn(Canvas& c, const PictureLook& look);
  void CardFace(Canvas& c, const PictureLook& s);
  void CardBack(Canvas& c);
  void Chip(Canvas& c, int skin);
  void Button(Canvas& c, const PictureLook& s);
  void Avatar(Canvas& c, int index);
  void Label(Canvas& c, const std::string& text, float cx, float cy, float maxW, float maxH, engine::Color color,
             bool bold, float outline = 0);

  FontSet& fonts_;
  Language language_;
  std::set<std::string> warned_;
};

// A picture painted a band of rows at a time (ahead of need, under a time budget): the
// same pixels as PictureFactory::Paint. A name the catalog does not have paints its
// placeholder without the warning Paint gives.
class PaintJob {
 public:
  PaintJob(PictureFactory& factory, const std::string& name, int width, int height, bool withLabel);
  // Paints about `rows` more rows; true once the picture is done.
  bool Step(int rows);
  // The picture once done, else null.
  SurfacePtr Take();

 private:
  PictureFactory& factory_;
  PictureLook look_;
  Canvas canvas_;
  int next_ = 0;  // the first row not painted
  bool done_ = false;
};

// Colours of a chip skin: main body and edge stripes.
struct ChipColours {
  engine::Color body, edge, centre;
};
ChipColours ChipSkin(int skin);
inline constexpr int kChipSkinCount = 8;

}  // namespace frontend
