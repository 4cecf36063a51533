/*
 * Fits the portrait scene into the output and converts points both ways. Resize derives the
 * rectangle and scale that the other methods read.
 */
#include "frontend/sdl/viewport.h"

#include <algorithm>
#include <cmath>

namespace frontend {

void Viewport::Resize(int outputWidth, int outputHeight) {
  outW_ = std::max(1, outputWidth);
  outH_ = std::max(1, outputHeight);
  // Fit by height unless the output is narrower than 9:16.
  float h = static_cast<float>(outH_);
  float w = h * kWorldWidth / kWorldHeight;
  // 1920x1080 gives w = 607.5 and fits; 1080x2400 gives 1350, so width rules and h becomes 1920.
  if (w > static_cast<float>(outW_)) {
    w = static_cast<float>(outW_);
    h = w * kWorldHeight / kWorldWidth;
  }
  scene_.w = std::max(1, static_cast<int>(std::lround(w)));
  scene_.h = std::max(1, static_cast<int>(std::lround(h)));
  scene_.x = (outW_ - scene_.w) / 2;
  scene_.y = (outH_ - scene_.h) / 2;
  // Taken from the rounded height, which is at least 1, so ToWorld never divides by zero.
  ppu_ = static_cast<float>(scene_.h) / kWorldHeight;
}

engine::Vec2 Viewport::ToPixels(engine::Vec2 world) const {
  const float cx = static_cast<float>(scene_.x) + static_cast<float>(scene_.w) * 0.5f;
  const float cy = static_cast<float>(scene_.y) + static_cast<float>(scene_.h) * 0.5f;
  // Pixel y grows downwards, hence the minus.
  return {cx + world.x * ppu_, cy - world.y * ppu_};
}

engine::Vec2 Viewport::ToWorld(engine::Vec2 pixel) const {
  const float cx = static_cast<float>(scene_.x) + static_cast<float>(scene_.w) * 0.5f;
  const float cy = static_cast<float>(scene_.y) + static_cast<float>(scene_.h) * 0.5f;
  // Not clamped: pixels on a bar give points outside the layout.
  return {(pixel.x - cx) / ppu_, (cy - pixel.y) / ppu_};
}

bool Viewport::InScene(engine::Vec2 p) const {
  // Right and bottom edges are exclusive.
  return p.x >= static_cast<float>(scene_.x) && p.x < static_cast<float>(scene_.x + scene_.w) &&
         p.y >= static_cast<float>(scene_.y) && p.y < static_cast<float>(scene_.y + scene_.h);
}

}  // namespace frontend
