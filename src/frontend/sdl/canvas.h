#pragma once
#include <SDL.h>

#include <algorithm>
#include <memory>
#include <type_traits>

#include "engine/math.h"

namespace frontend {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A picture being painted: an ARGB surface with anti-aliased shape fills. Shapes are
// given as distance functions (signed distance in pixels from a point to the shape's edge,
// negative inside) so that unions, rings and cut-outs compose with min/max. The shape and
// the shade are called for every pixel: templates, so that they are inlined.
class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return w_; }
  int height() const { return h_; }
  SDL_Surface* surface() const { return surface_.get(); }
  SurfacePtr Release() { return std::move(surface_); }

  void Clear(engine::Color c);
  // Fills the shape, blending over what is there.
  template <typename Shape>
  void Fill(const Shape& shape, engine::Color c) {
    Fill(shape, [c](float, float) { return c; });
  }
  template <typename Shape, typename Shade>
    requires std::is_invocable_r_v<engine::Color, Shade, float, float>
  void Fill(const Shape& shape, const Shade& shade) {
    if (!surface_) return;
    SDL_LockSurface(surface_.get());
    for (int y = 0; y < h_; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) + y * surface_->pitch);
      for (int x = 0; x < w_; ++x) {
        const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
        const float d = shape(fx, fy);
        if (d >= 0.5f) continue;
        Blend(row[x], shade(fx, fy), std::clamp(0.5f - d, 0.0f, 1.0f));
      }
    }
    SDL_UnlockSurface(surface_.get());
  }
  // Blends a picture (e.g. rendered text) centred at (cx, cy), scaled to fit maxW x maxH.
  void Draw(SDL_Surface* picture, float cx, float cy, float maxW, float maxH);

 private:
  static void Blend(Uint32& px, engine::Color c, float coverage);
  SurfacePtr surface_;
  int w_, h_;
};

// Distance functions of the basic shapes.
float RoundRectDistance(float x, float y, float cx, float cy, float halfW, float halfH, float radius);
float CircleDistance(float x, float y, float cx, float cy, float r);
float EllipseDistance(float x, float y, float cx, float cy, float rx, float ry);
// Triangle given by three corners, any winding.
float TriangleDistance(float x, float y, engine::Vec2 a, engine::Vec2 b, engine::Vec2 c);

inline engine::Color Mix(engine::Color a, engine::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline engine::Color Rgb(int r, int g, int b, float a = 1) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}

}  // namespace frontend
