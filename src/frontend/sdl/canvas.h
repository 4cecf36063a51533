#pragma once
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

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
    Paint(shape, shade, !exhaustive_);
  }
  // For a shape whose value is no distance (a dashed line, a star in polar terms): every
  // pixel is measured.
  template <typename Shape>
  void FillMeasuringEveryPixel(const Shape& shape, engine::Color c) {
    Paint(shape, [c](float, float) { return c; }, false);
  }
  // Tests: every pixel's distance taken, as a check on the blocks' shortcut.
  static void SetExhaustive(bool on) { exhaustive_ = on; }
  // Blends a picture (e.g. rendered text) centred at (cx, cy), scaled to fit maxW x maxH.
  void Draw(SDL_Surface* picture, float cx, float cy, float maxW, float maxH);

  // A picture painted ahead of need is painted a band of rows at a time, its painter run
  // once a band: every paint then changes only the rows [top, bottom) (top a multiple of
  // kBlock), and each pixel gets what painting the whole picture at once gives it.
  static constexpr int kBlock = 8;
  void SetBand(int top, int bottom) {
    top_ = std::clamp(top, 0, h_);
    bottom_ = std::clamp(bottom, top_, h_);
    madeAt_ = 0;
  }
  // What a painter makes on its way (a line of text) is made on the first band and kept
  // for the rest, by the order it was asked for in; valid while the canvas lives.
  template <typename Make>
  SDL_Surface* Made(const Make& make) {
    if (madeAt_ == made_.size()) made_.push_back(make());
    return made_[madeAt_++].get();
  }

 private:
  template <typename Shape, typename Shade>
  void Paint(const Shape& shape, const Shade& shade, bool blocks) {
    if (!surface_) return;
    SDL_LockSurface(surface_.get());
    // The distances change by at most about a pixel a pixel, so one taken at the middle of a
    // block of pixels tells when the whole block is far outside the shape (left as it is) or
    // deep inside (all covered): most of a picture is either for most shapes. The bound is
    // taken twice over, with a pixel to spare.
    for (int by = top_; by < bottom_; by += kBlock)
      for (int bx = 0; bx < w_; bx += kBlock) {
        const int x1 = std::min(bx + kBlock, w_), y1 = std::min(by + kBlock, h_);
        int reach = 0;  // -1 all outside, 1 all inside
        if (blocks) {
          const float cx = static_cast<float>(bx + x1) / 2, cy = static_cast<float>(by + y1) / 2;
          const float hx = static_cast<float>(x1 - bx - 1) / 2, hy = static_cast<float>(y1 - by - 1) / 2;
          const float half = std::sqrt(hx * hx + hy * hy);
          const float d = shape(cx, cy), margin = 2 * half + 1.5f;
          if (d >= 0.5f + margin) continue;
          if (d <= -0.5f - margin) reach = 1;
        }
        for (int y = by; y < y1; ++y) {
          auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) + y * surface_->pitch);
          for (int x = bx; x < x1; ++x) {
            const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            if (reach == 1) {
              Blend(row[x], shade(fx, fy), 1.0f);  // 0.5 - d clamps to one for d <= -0.5
              continue;
            }
            const float d = shape(fx, fy);
            if (d >= 0.5f) continue;
            Blend(row[x], shade(fx, fy), std::clamp(0.5f - d, 0.0f, 1.0f));
          }
        }
      }
    SDL_UnlockSurface(surface_.get());
  }
  // std::lround of a value in 0..255, cheaper: in double, adding a half is exact. A picture
  // a pixel or two in size divides by a zero radius somewhere: its NaN paints as 0.
  static Uint32 Round255(float v) { return v > 0 ? static_cast<Uint32>(static_cast<double>(v) + 0.5) : 0; }

  [[gnu::always_inline]] static void Blend(Uint32& px, engine::Color c, float coverage) {
    const float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (sa <= 0) return;
    if (sa == 1) {
      // Solid paint: what was there does not show (the blend below gives the same, slower).
      auto ch = [](float s) { return Round255(std::clamp(s, 0.0f, 1.0f) * 255); };
      px = 0xFF000000u | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
      return;
    }
    const float da = static_cast<float>((px >> 24) & 0xFF) / 255.0f;
    const float dr = static_cast<float>((px >> 16) & 0xFF) / 255.0f;
    const float dg = static_cast<float>((px >> 8) & 0xFF) / 255.0f;
    const float db = static_cast<float>(px & 0xFF) / 255.0f;
    const float oa = sa + da * (1 - sa);
    auto ch = [&](float s, float d) {
      const float v = oa > 0 ? (s * sa + d * da * (1 - sa)) / oa : 0;
      return Round255(std::clamp(v, 0.0f, 1.0f) * 255);
    };
    px = (Round255(oa * 255) << 24) | (ch(c.r, dr) << 16) | (ch(c.g, dg) << 8) | ch(c.b, db);
  }
  static inline bool exhaustive_ = false;
  SurfacePtr surface_;
  int w_, h_;
  int top_ = 0, bottom_;
  std::vector<SurfacePtr> made_;
  std::size_t madeAt_ = 0;
  SurfacePtr scratch_;  // a band's copy of the picture, for blits that must not be clipped
};

// sqrt(x² + y²) for finite x and y: in double the sum neither overflows nor loses what the
// float result keeps, so this is what the C library's hypotf gives, but inlined.
inline float Hypot(float x, float y) {
  const double dx = x, dy = y;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

// Distance functions of the basic shapes.
inline float RoundRectDistance(float x, float y, float cx, float cy, float halfW, float halfH, float radius) {
  radius = std::min({radius, halfW, halfH});
  const float qx = std::abs(x - cx) - (halfW - radius);
  const float qy = std::abs(y - cy) - (halfH - radius);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}
inline float CircleDistance(float x, float y, float cx, float cy, float r) { return Hypot(x - cx, y - cy) - r; }
inline float EllipseDistance(float x, float y, float cx, float cy, float rx, float ry) {
  // Scaled circle: exact enough for edge smoothing on the small ellipses we paint.
  const float k = std::min(rx, ry);
  if (rx <= 0 || ry <= 0) return 1e9f;
  return (Hypot((x - cx) / rx, (y - cy) / ry) - 1) * k;
}
// Triangle given by three corners, any winding.
float TriangleDistance(float x, float y, engine::Vec2 a, engine::Vec2 b, engine::Vec2 c);

inline engine::Color Mix(engine::Color a, engine::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline engine::Color Rgb(int r, int g, int b, float a = 1) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}

}  // namespace frontend
