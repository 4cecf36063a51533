#pragma once
#include "engine/math.h"

namespace frontend {

// The scene's portrait layout: 10 world units tall, 9:16, origin at the centre, y up.
inline constexpr float kWorldHeight = 10.0f;
inline constexpr float kWorldWidth = kWorldHeight * 9.0f / 16.0f;

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Maps world units to the pixels of an output of any size: the largest 9:16 rectangle
// that fits, centred, with bars on the other sides.
class Viewport {
 public:
  Viewport() { Resize(1, 1); }
  Viewport(int outputWidth, int outputHeight) { Resize(outputWidth, outputHeight); }

  // Sizes below one pixel count as one, so a collapsed window never divides by zero.
  void Resize(int outputWidth, int outputHeight);

  int outputWidth() const { return outW_; }
  int outputHeight() const { return outH_; }
  const PixelRect& scene() const { return scene_; }
  float pixelsPerUnit() const { return ppu_; }

  engine::Vec2 ToPixels(engine::Vec2 world) const;
  engine::Vec2 ToWorld(engine::Vec2 pixel) const;
  // Whether a pixel lies on the scene rather than on a bar.
  bool InScene(engine::Vec2 pixel) const;

 private:
  int outW_ = 1, outH_ = 1;
  PixelRect scene_;
  float ppu_ = 0.1f;
};

}  // namespace frontend
