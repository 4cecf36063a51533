/*
 * Allocates a canvas's pixels, clears them, blends ready-made pictures onto them and measures
 * distance to a triangle. Clearing and drawing touch only the rows from top_ up to bottom_, so a
 * painter run once per band builds up the same picture as one run over the whole height. If the
 * surface could not be created, both do nothing.
 */
#include "frontend/sdl/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace frontend {

// Sizes are raised to at least 1. bottom_ copies h_, which works because h_ is declared before it,
// and makes the first band the whole picture.
Canvas::Canvas(int width, int height) : w_(std::max(1, width)), h_(std::max(1, height)), bottom_(h_) {
  surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ARGB8888));
  if (surface_) SDL_SetSurfaceBlendMode(surface_.get(), SDL_BLENDMODE_BLEND);
  Clear(engine::Color::Clear());
}

void Canvas::Clear(engine::Color c) {
  if (!surface_) return;
  const Uint32 v = SDL_MapRGBA(surface_->format, static_cast<Uint8>(c.r * 255), static_cast<Uint8>(c.g * 255),
                               static_cast<Uint8>(c.b * 255), static_cast<Uint8>(c.a * 255));
  SDL_Rect band{0, top_, w_, bottom_ - top_};
  // The fill replaces pixels instead of blending, so a transparent colour really erases.
  SDL_FillRect(surface_.get(), &band, v);
}

void Canvas::Draw(SDL_Surface* picture, float cx, float cy, float maxW, float maxH) {
  if (!surface_ || !picture || picture->w <= 0 || picture->h <= 0) return;
  // Pictures shrink to fit but never grow: 200x50 into 100x100 takes min(1, 0.5, 2) and becomes
  // 100x25.
  const float scale = std::min({1.0f, maxW / static_cast<float>(picture->w), maxH / static_cast<float>(picture->h)});
  const int w = std::max(1, static_cast<int>(static_cast<float>(picture->w) * scale));
  const int h = std::max(1, static_cast<int>(static_cast<float>(picture->h) * scale));
  SDL_Rect dst{static_cast<int>(std::lround(cx - static_cast<float>(w) / 2)),
               static_cast<int>(std::lround(cy - static_cast<float>(h) / 2)), w, h};
  SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
  auto blit = [&](SDL_Surface* onto) {
    SDL_Rect at = dst;  // the blits write back what they clipped it to
    if (w == picture->w && h == picture->h) SDL_BlitSurface(picture, nullptr, onto, &at);
    else SDL_BlitScaled(picture, nullptr, onto, &at);
  };
  if (top_ == 0 && bottom_ == h_) {
    blit(surface_.get());
    return;
  }
  // A scaled blit clipped to the band would sample the picture from other points: it is
  // done whole onto a copy of the band's rows, and those rows taken back.
  const int y0 = std::max(top_, dst.y), y1 = std::min(bottom_, dst.y + h);
  if (y0 >= y1) return;
  // Full size, so dst and the row offsets hold for both surfaces; kept for later bands.
  if (!scratch_) scratch_.reset(SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!scratch_) return;
  auto rows = [&](SDL_Surface* from, SDL_Surface* to) {
    std::memcpy(static_cast<Uint8*>(to->pixels) + static_cast<std::ptrdiff_t>(y0) * to->pitch,
                static_cast<const Uint8*>(from->pixels) + static_cast<std::ptrdiff_t>(y0) * from->pitch,
                static_cast<std::size_t>(y1 - y0) * static_cast<std::size_t>(to->pitch));
  };
  // The existing rows go in first because the picture blends over them.
  rows(surface_.get(), scratch_.get());
  blit(scratch_.get());
  rows(scratch_.get(), surface_.get());
}




float TriangleDistance(float x, float y, engine::Vec2 a, engine::Vec2 b, engine::Vec2 c) {
  const engine::Vec2 p{x, y};
  auto dot = [](engine::Vec2 u, engine::Vec2 v) { return u.x * v.x + u.y * v.y; };
  auto segment = [&](engine::Vec2 s0, engine::Vec2 s1) {
    const engine::Vec2 e = s1 - s0, w = p - s0;
    // Clamping keeps the nearest point between the ends; the 1e-9 floor avoids dividing by zero
    // when two corners coincide.
    const float t = std::clamp(dot(w, e) / std::max(dot(e, e), 1e-9f), 0.0f, 1.0f);
    const engine::Vec2 d = w - e * t;
    return std::sqrt(dot(d, d));
  };
  const float d = std::min({segment(a, b), segment(b, c), segment(c, a)});
  auto cross = [](engine::Vec2 u, engine::Vec2 v) { return u.x * v.y - u.y * v.x; };
  const float c1 = cross(b - a, p - a), c2 = cross(c - b, p - b), c3 = cross(a - c, p - c);
  // Either sign may be shared, so winding doesn't matter. For (0,0), (4,0), (0,4) and point (1,1)
  // the products are 4, 8, 4: inside, giving -1.
  const bool inside = (c1 >= 0 && c2 >= 0 && c3 >= 0) || (c1 <= 0 && c2 <= 0 && c3 <= 0);
  return inside ? -d : d;
}

}  // namespace frontend
