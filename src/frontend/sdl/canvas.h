#pragma once
#include <SDL.h>

#include <functional>
#include <memory>

#include "engine/math.h"

namespace frontend {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Signed distance in pixels from a point to a shape's edge, negative inside.
using Distance = std::function<float(float x, float y)>;

// A picture being painted: an ARGB surface with anti-aliased shape fills. Shapes are
// given as distance functions so that unions, rings and cut-outs compose with min/max.
class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return w_; }
  int height() const { return h_; }
  SDL_Surface* surface() const { return surface_.get(); }
  SurfacePtr Release() { return std::move(surface_); }

  void Clear(engine::Color c);
  // Fills the shape, blending over what is there; `box` limits the pixels visited.
  void Fill(const Distance& shape, engine::Color c);
  void Fill(const Distance& shape, const std::function<engine::Color(float x, float y)>& shade);
  // Blends a picture (e.g. rendered text) centred at (cx, cy), scaled to fit maxW x maxH.
  void Draw(SDL_Surface* picture, float cx, float cy, float maxW, float maxH);

 private:
  void Blend(int x, int y, engine::Color c, float coverage);
  SurfacePtr surface_;
  int w_, h_;
};

// Distance functions of the basic shapes.
float RoundRectDistance(float x, float y, float cx, float cy, float halfW, float halfH, float radius);
float CircleDistance(float x, float y, float cx, float cy, float r);
float EllipseDistance(float x, float y, float cx, float cy, float rx, float ry);
// Triangle given by three corners, any winding.
float TriangleDistance(float x, float y, engine::Vec2 a, engine::Vec2 b, engine::Vec2 c);

engine::Color Mix(engine::Color a, engine::Color b, float t);
engine::Color Rgb(int r, int g, int b, float a = 1);

}  // namespace frontend
