/*
 * Paints the game's pictures from formulas instead of image files: a sprite name is classified
 * into a look, PaintOn picks the painter for its kind, and the painter fills shapes on a Canvas
 * from back to front. Shapes are distance functions, negative inside and positive outside, so min
 * joins two shapes, max keeps their overlap, max with a negated distance cuts a hole, and abs(d)
 * minus a half width leaves an outline. Paint makes a picture in one go, while PaintJob runs the
 * same painter once for each band of rows. Painters must therefore give the same result each time
 * they run for the same look and size.
 */
#include "frontend/sdl/pictures.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "rules/card_code.h"

namespace frontend {
namespace {

using engine::Color;
using engine::Vec2;
using CorvalenGame::TexasHoldEm::kRankTexts;
constexpr float kPi = 3.14159265f;

// Suit pip in a unit box (y down), scaled by `s` pixels and centred at (cx, cy).
float SuitDistance(int suit, float x, float y, float cx, float cy, float s, bool flipped) {
  // Flipping negates v, which turns the pip upside down; the suits are symmetric left to right, so
  // this equals a half turn.
  const float u = (x - cx) / s, v = (y - cy) / s * (flipped ? -1.0f : 1.0f);
  auto circle = [&](float ox, float oy, float r) { return Hypot(u - ox, v - oy) - r; };
  auto tri = [&](Vec2 a, Vec2 b, Vec2 c) { return TriangleDistance(u, v, a, b, c); };
  float d = 0;
  switch (suit) {
    case 1:  // hearts
      // Two lobes and a triangle for the point. The lobes overlap slightly at the middle: the
      // right one spans u from -0.02 to 1.0, so no gap shows between them.
      d = std::min({circle(-0.49f, -0.32f, 0.51f), circle(0.49f, -0.32f, 0.51f),
                    tri({-0.985f, -0.17f}, {0.985f, -0.17f}, {0, 0.98f})});
      break;
    case 2:  // diamonds
      // The raw sum grows about 1.68 per unit step across an edge (the root of 1/0.74² + 1), so
      // the factor 0.6 brings it close to a true distance, like that of the other suits.
      d = (std::abs(u) / 0.74f + std::abs(v) - 1) * 0.6f;
      break;
    case 3:  // clubs
      // Three leaves, a small circle that closes the gap between them, and a triangle for the
      // stem.
      d = std::min({circle(0, -0.5f, 0.4f), circle(-0.46f, 0.1f, 0.4f), circle(0.46f, 0.1f, 0.4f),
                    circle(0, -0.05f, 0.28f), tri({0, -0.05f}, {-0.3f, 0.98f}, {0.3f, 0.98f})});
      break;
    default:  // spades
      // Suit 0 and any number outside 1 to 3 end here. The heart's idea turned over: two lobes
      // that meet at u = 0, a triangle with its point at the top, and a stem.
      d = std::min({circle(-0.47f, 0.22f, 0.47f), circle(0.47f, 0.22f, 0.47f),
                    tri({-0.935f, 0.12f}, {0.935f, 0.12f}, {0, -1.0f}),
                    tri({0, 0.2f}, {-0.3f, 0.98f}, {0.3f, 0.98f})});
      break;
  }
  // Back from unit-box measure to pixels, so that edges come out equally sharp at any pip size.
  return d * s;
}

// Distance to a line with round ends, `radius` being half its thickness. The nearest point is
// found by projecting on the segment and clamping to its ends: for a (0,0), b (10,0) and radius 1,
// the point (13,4) projects to 1.3, is clamped to 1, and gives 5 - 1 = 4. A segment of no length
// becomes a circle round a.
float SegmentDistance(float x, float y, Vec2 a, Vec2 b, float radius) {
  const Vec2 e = b - a, w = Vec2{x, y} - a;
  const float ee = e.x * e.x + e.y * e.y;
  const float t = ee > 0 ? std::clamp((w.x * e.x + w.y * e.y) / ee, 0.0f, 1.0f) : 0;
  return Hypot(w.x - e.x * t, w.y - e.y * t) - radius;
}

Color Lighter(Color c, float t) { return Mix(c, Color::White(), t); }
// The black takes the colour's own alpha, so that darkening a translucent colour leaves its
// opacity alone.
Color Darker(Color c, float t) { return Mix(c, Color{0, 0, 0, c.a}, t); }

// Returns a new surface and leaves the source as it was. A null source or a failed allocation
// gives null, which CardFace takes as nothing to draw.
SurfacePtr Rotate180(SDL_Surface* src) {
  if (!src) return nullptr;
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, src->w, src->h, 32, SDL_PIXELFORMAT_ARGB8888));
  // Converting first makes each pixel one 32-bit word, whatever format the source had, so the loop
  // can copy whole words.
  SurfacePtr conv(SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0));
  if (!out || !conv) return nullptr;
  for (int y = 0; y < src->h; ++y) {
    auto* from = reinterpret_cast<Uint32*>(static_cast<Uint8*>(conv->pixels) + y * conv->pitch);
    // Rows are found by each surface's own pitch, which can exceed the width times 4. In a 4x3
    // picture, pixel (0,0) lands on (3,2).
    auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + (src->h - 1 - y) * out->pitch);
    for (int x = 0; x < src->w; ++x) to[src->w - 1 - x] = from[x];
  }
  return out;
}

const Color kRed = Rgb(206, 24, 30);
const Color kBlack = Rgb(24, 24, 28);
const Color kGold = Rgb(222, 180, 64);

struct Person {
  Color skin, hair, shirt, backdrop;
  int hairStyle;  // 0 short, 1 long, 2 bald, 3 cap, 4 bun, 5 spiky
  bool glasses, beard;
};
// Avatar wraps its index with a literal 8, so the number of rows here and that literal must change
// together.
const Person kPeople[8] = {
    {Rgb(241, 200, 170), Rgb(60, 40, 30), Rgb(40, 90, 170), Rgb(120, 160, 210), 0, false, false},
    {Rgb(250, 214, 190), Rgb(200, 150, 60), Rgb(190, 40, 70), Rgb(240, 170, 170), 1, false, false},
    {Rgb(160, 110, 80), Rgb(30, 30, 30), Rgb(60, 60, 60), Rgb(200, 190, 140), 2, false, true},
    {Rgb(235, 190, 150), Rgb(90, 60, 40), Rgb(30, 130, 90), Rgb(150, 210, 170), 3, false, false},
    {Rgb(245, 205, 175), Rgb(20, 20, 25), Rgb(120, 60, 160), Rgb(200, 170, 230), 4, true, false},
    {Rgb(200, 150, 110), Rgb(230, 120, 30), Rgb(230, 150, 20), Rgb(250, 220, 140), 5, false, false},
    {Rgb(250, 220, 200), Rgb(150, 150, 155), Rgb(30, 40, 60), Rgb(170, 180, 200), 0, true, true},
    {Rgb(120, 80, 60), Rgb(40, 25, 20), Rgb(200, 90, 40), Rgb(240, 190, 150), 1, false, false},
};

// The hair (or cap) on a head of radius `hr` centred at (hx, hy).
void PaintHair(Canvas& c, const Person& p, float hx, float hy, float hr) {
  switch (p.hairStyle) {
    case 0: case 1:
      // The max with a horizontal line keeps the part of the ellipse above the forehead. Long hair
      // shares this front; Avatar paints its back part earlier, behind the body.
      c.Fill([&](float x, float y) {
        return std::max(EllipseDistance(x, y, hx, hy - hr * 0.2f, hr * 1.08f, hr * 1.0f), y - (hy - hr * 0.35f));
      }, p.hair);
      break;
    case 2:
      // The negated term removes the middle, |x - hx| below 0.72 hr, and leaves a narrow strip of
      // hair at each side of the head.
      c.Fill([&](float x, float y) {
        return std::max(EllipseDistance(x, y, hx, hy - hr * 0.15f, hr * 1.05f, hr * 0.95f), -(std::abs(x - hx) - hr * 0.72f));
      }, p.hair);
      break;
    case 3:
      // A cap has its own fixed red; the person's hair colour is not used for this style.
      c.Fill([&](float x, float y) {
        return std::max(EllipseDistance(x, y, hx, hy - hr * 0.35f, hr * 1.1f, hr * 0.9f), y - (hy - hr * 0.45f));
      }, Rgb(210, 40, 40));
      // The peak is shifted right: it runs from 0.3 hr left of the head's centre to 1.3 hr right
      // of it, and so sticks out past the cap.
      c.Fill([&](float x, float y) { return RoundRectDistance(x, y, hx + hr * 0.5f, hy - hr * 0.45f, hr * 0.8f, hr * 0.12f, hr * 0.1f); },
             Rgb(170, 30, 30));
      break;
    case 4:
      // The bun reaches down to 0.8 hr above the head's centre while the hair's ellipse rises to
      // 1.2 hr, so the two overlap without a gap.
      c.Fill([&](float x, float y) { return CircleDistance(x, y, hx, hy - hr * 1.25f, hr * 0.45f); }, p.hair);
      c.Fill([&](float x, float y) {
        return std::max(EllipseDistance(x, y, hx, hy - hr * 0.2f, hr * 1.06f, hr * 1.0f), y - (hy - hr * 0.4f));
      }, p.hair);
      break;
    default:
      c.Fill([&](float x, float y) {
        float d = std::max(EllipseDistance(x, y, hx, hy - hr * 0.25f, hr * 1.05f, hr * 0.95f), y - (hy - hr * 0.4f));
        // Five spikes joined to the hair by min. Their bases are 0.5 hr wide but only 0.42 hr
        // apart, so neighbours overlap into one jagged edge.
        for (int k = -2; k <= 2; ++k) {
          const float bx = hx + static_cast<float>(k) * hr * 0.42f;
          d = std::min(d, TriangleDistance(x, y, {bx - hr * 0.25f, hy - hr * 0.8f}, {bx + hr * 0.25f, hy - hr * 0.8f},
                                           {bx, hy - hr * 1.45f}));
        }
        return d;
      }, p.hair);
      break;
  }
}

}  // namespace

ChipColours ChipSkin(int skin) {
  static const ChipColours kSkins[kChipSkinCount] = {
      {Rgb(200, 30, 40), Color::White(), Rgb(235, 90, 90)},         // red, the default
      {Rgb(30, 80, 190), Color::White(), Rgb(90, 140, 230)},        // blue
      {Rgb(20, 140, 70), Rgb(250, 240, 200), Rgb(80, 190, 120)},    // green
      {Rgb(30, 30, 34), kGold, Rgb(70, 70, 78)},                    // black and gold
      {Rgb(120, 40, 170), Rgb(250, 210, 250), Rgb(170, 100, 210)},  // purple
      {Rgb(220, 170, 40), Rgb(120, 70, 10), Rgb(250, 215, 100)},    // gold
      {Rgb(240, 110, 170), Color::White(), Rgb(250, 170, 210)},     // pink
      {Rgb(150, 160, 175), Rgb(40, 60, 90), Rgb(205, 212, 222)},    // silver
  };
  // The remainder of a negative number is negative in C++, so the count is added and the remainder
  // taken again. With 8 skins, -1 gives -1 + 8 = 7 and 9 gives 1.
  const int i = ((skin % kChipSkinCount) + kChipSkinCount) % kChipSkinCount;
  return kSkins[i];
}

namespace {

// Where an icon sits in its canvas: the largest centred square, its radius and a line width.
struct IconBox {
  // The radius stops half a pixel short of the square to leave room for a soft edge, and lines
  // never get thinner than one pixel. A 100x60 canvas gives S 60, centre (50,30), R 29.5 and
  // stroke 5.4.
  explicit IconBox(const Canvas& c)
      : w(static_cast<float>(c.width())), h(static_cast<float>(c.height())), S(std::min(w, h)), cx(w / 2),
        cy(h / 2), R(S / 2 - 0.5f), stroke(std::max(1.0f, S * 0.09f)) {}
  // Members are initialised in this order, not in that of the constructor's list: w and h must
  // come before S, and S before R and stroke.
  float w, h, S, cx, cy, R, stroke;
};

const Color kNavy = Rgb(30, 60, 110);

// The round backing of the small controls (plus, minus, arrows, tick, cross).
void Disc(Canvas& c, const IconBox& b, Color col) {
  c.Fill([&](float x, float y) { return CircleDistance(x, y, b.cx, b.cy, b.R); }, col);
}

void PaintGem(Canvas& c) {
  const IconBox b(c);
  const float cx = b.cx, cy = b.cy, R = b.R;
  const Vec2 tl{cx - R * 0.55f, cy - R * 0.55f}, tr{cx + R * 0.55f, cy - R * 0.55f};
  const Vec2 l{cx - R * 0.95f, cy - R * 0.12f}, r{cx + R * 0.95f, cy - R * 0.12f}, bottom{cx, cy + R * 0.9f};
  const Vec2 innerL{cx - R * 0.35f, cy - R * 0.12f}, innerR{cx + R * 0.35f, cy - R * 0.12f};
  const Color gem = Rgb(60, 200, 235);
  c.Fill([&](float x, float y) {
    // The whole outline in the darkest shade: one triangle for the lower part and two that make up
    // the crown. The lighter facets are painted over it, so what they leave uncovered reads as the
    // shaded right side.
    return std::min({TriangleDistance(x, y, l, r, bottom), TriangleDistance(x, y, tl, tr, r), TriangleDistance(x, y, tl, r, l)});
  }, Darker(gem, 0.2f));
  c.Fill([&](float x, float y) { return TriangleDistance(x, y, innerL, innerR, bottom); }, gem);
  c.Fill([&](float x, float y) { return TriangleDistance(x, y, tl, {cx + R * 0.1f, cy - R * 0.55f}, innerL); },
         Lighter(gem, 0.6f));
  c.Fill([&](float x, float y) { return TriangleDistance(x, y, l, innerL, bottom); }, Lighter(gem, 0.25f));
}

void PaintTicket(Canvas& c) {
  const IconBox b(c);
  const float cx = b.cx, cy = b.cy;
  // Each half size is bounded by the canvas and by the centred square, so a wide canvas does not
  // stretch the ticket. At 100x60 the square decides both: 29.5 and 18.29.
  const float halfW = std::min(b.w * 0.48f, b.R * 1.0f), halfH = std::min(b.h * 0.34f, b.R * 0.62f);
  const Color tk = Rgb(245, 170, 40);
  auto body = [&](float x, float y) {
    const float rect = RoundRectDistance(x, y, cx, cy, halfW, halfH, halfH * 0.2f);
    // A circle centred on the middle of each short side is cut out of the rectangle, which makes
    // the ticket's notches.
    const float notch = std::min(CircleDistance(x, y, cx - halfW, cy, halfH * 0.3f), CircleDistance(x, y, cx + halfW, cy, halfH * 0.3f));
    return std::max(rect, -notch);
  };
  c.Fill(body, [&](float, float y) { return Mix(Lighter(tk, 0.2f), Darker(tk, 0.1f), (y - cy + halfH) / (2 * halfH)); });
  // The tear-off line and a star.
  c.FillMeasuringEveryPixel([&](float x, float y) {
    // A switch between -1 and 1, not a distance: it jumps between dash and gap, so the shape goes
    // through the fill that measures each pixel. Counting from the centre line makes the dashes
    // mirror each other above and below.
    const float dash = std::fmod(std::abs(y - cy) + halfH, halfH * 0.36f) < halfH * 0.2f ? -1.0f : 1.0f;
    return std::max(std::abs(x - (cx + halfW * 0.45f)) - std::max(0.6f, halfW * 0.035f), std::max(dash * 2, std::abs(y - cy) - halfH * 0.8f));
  }, Darker(tk, 0.45f));
  c.FillMeasuringEveryPixel([&](float x, float y) {
    // The quarter turn puts angle 0 straight up, since y grows downwards, and so one tip of the
    // star points up.
    const float a = std::atan2(y - cy, x - (cx - halfW * 0.2f)) + kPi / 2;
    const float rr = Hypot(x - (cx - halfW * 0.2f), y - cy);
    // The outline's radius swings with the angle, from 0.57 halfH at the five tips to 0.13 halfH
    // between them. This is a difference of radii and not a true distance.
    return rr - halfH * (0.35f + 0.22f * std::cos(5 * a));
  }, Color::White());
}

void PaintSpeaker(Canvas& c, bool on) {
  const IconBox b(c);
  const float cx = b.cx, cy = b.cy, R = b.R;
  Disc(c, b, kNavy);
  const Color ink = Color::White();
  // A box and a cone.
  c.Fill([&](float x, float y) {
    // The cone is a trapezoid made of two triangles, and the box reaches past its narrow end so
    // that no seam shows.
    return std::min({RoundRectDistance(x, y, cx - R * 0.38f, cy, R * 0.14f, R * 0.18f, R * 0.03f),
                     TriangleDistance(x, y, {cx - R * 0.32f, cy - R * 0.18f}, {cx + R * 0.08f, cy - R * 0.5f}, {cx + R * 0.08f, cy + R * 0.5f}),
                     TriangleDistance(x, y, {cx - R * 0.32f, cy - R * 0.18f}, {cx + R * 0.08f, cy + R * 0.5f}, {cx - R * 0.32f, cy + R * 0.18f})});
  }, ink);
  if (on) {
    // Two sound waves at different radii, both centred on the cone's mouth.
    for (float rad : {0.3f, 0.52f})
      c.Fill([&](float x, float y) {
        const float ring = std::abs(CircleDistance(x, y, cx + R * 0.1f, cy, R * rad)) - b.stroke * 0.45f;
        // Negative where the height is less than 0.9 times the distance to the right, about 42
        // degrees either way. The max with the ring leaves an arc that opens from the speaker.
        const float wedge = std::abs(y - cy) - (x - cx - R * 0.1f) * 0.9f;
        return std::max(ring, wedge);
      }, ink);
    // The sound-on picture ends here; what follows is the red cross for sound off.
    return;
  }
  const float ox = cx + R * 0.45f;
  c.Fill([&](float x, float y) {
    return std::min(SegmentDistance(x, y, {ox - R * 0.2f, cy - R * 0.2f}, {ox + R * 0.2f, cy + R * 0.2f}, b.stroke * 0.5f),
                    SegmentDistance(x, y, {ox - R * 0.2f, cy + R * 0.2f}, {ox + R * 0.2f, cy - R * 0.2f}, b.stroke * 0.5f));
  }, Rgb(240, 70, 60));
}

void PaintVideo(Canvas& c) {
  const IconBox b(c);
  c.Fill([&](float x, float y) { return RoundRectDistance(x, y, b.cx, b.cy, b.w / 2 - 0.5f, b.h / 2 - 0.5f, b.S * 0.2f); },
         Rgb(220, 40, 50));
  // The triangle reaches further right than left, 0.22 S against 0.14 S, which puts its centre of
  // mass within 0.02 S of the middle, so that it looks centred.
  c.Fill([&](float x, float y) {
    return TriangleDistance(x, y, {b.cx - b.S * 0.14f, b.cy - b.S * 0.22f}, {b.cx - b.S * 0.14f, b.cy + b.S * 0.22f},
                            {b.cx + b.S * 0.22f, b.cy});
  }, Color::White());
}

void PaintLock(Canvas& c) {
  const IconBox b(c);
  const float cx = b.cx, cy = b.cy, R = b.R;
  const Color metal = Rgb(200, 170, 80);
  c.Fill([&](float x, float y) {
    const float shackle = std::abs(CircleDistance(x, y, cx, cy - R * 0.15f, R * 0.42f)) - b.stroke * 0.6f;
    // Keeps the upper part of the ring. The cut lies 0.1 R below the top of the body, which is
    // painted next and hides the cut ends.
    return std::max(shackle, y - (cy - R * 0.1f));
  }, Rgb(170, 170, 180));
  c.Fill([&](float x, float y) { return RoundRectDistance(x, y, cx, cy + R * 0.3f, R * 0.65f, R * 0.5f, R * 0.12f); }, metal);
  c.Fill([&](float x, float y) { return CircleDistance(x, y, cx, cy + R * 0.25f, R * 0.12f); }, Darker(metal, 0.6f));
}

void PaintTick(Canvas& c) {
  const IconBox b(c);
  const float cx = b.cx, cy = b.cy, R = b.R;
  Disc(c, b, Rgb(40, 170, 70));
  c.Fill([&](float x, float y) {
    // Both strokes share the point at the bottom, where their round ends merge into a smooth
    // corner.
    return std::min(SegmentDistance(x, y, {cx - R * 0.45f, cy}, {cx - R * 0.1f, cy + R * 0.35f}, b.stroke * 0.6f),
                    SegmentDistance(x, y, {cx - R * 0.1f, cy + R * 0.35f}, {cx + R * 0.5f, cy - R * 0.35f}, b.stroke * 0.6f));
  }, Color::White());
}

void PaintCross(Canvas& c) {
  const IconBox b(c);
  const float cx = b.cx, cy = b.cy, R = b.R;
  Disc(c, b, Rgb(60, 60, 70));
  c.Fill([&](float x, float y) {
    return std::min(SegmentDistance(x, y, {cx - R * 0.4f, cy - R * 0.4f}, {cx + R * 0.4f, cy + R * 0.4f}, b.stroke * 0.6f),
                    SegmentDistance(x, y, {cx - R * 0.4f, cy + R * 0.4f}, {cx + R * 0.4f, cy - R * 0.4f}, b.stroke * 0.6f));
  }, Color::White());
}

// `dir` -1 points left, +1 right.
void PaintArrowButton(Canvas& c, float dir) {
  const IconBox b(c);
  const float cx = b.cx, cy = b.cy, R = b.R;
  Disc(c, b, kNavy);
  c.Fill([&](float x, float y) {
    // Multiplying the x offsets by `dir` mirrors the triangle, so one formula serves both buttons.
    return TriangleDistance(x, y, {cx + dir * R * 0.45f, cy}, {cx - dir * R * 0.25f, cy - R * 0.45f}, {cx - dir * R * 0.25f, cy + R * 0.45f});
  }, kGold);
}

void PaintPlusMinus(Canvas& c, bool plus) {
  const IconBox b(c);
  const float cx = b.cx, cy = b.cy, R = b.R;
  Disc(c, b, kNavy);
  c.Fill([&](float x, float y) {
    float d = SegmentDistance(x, y, {cx - R * 0.45f, cy}, {cx + R * 0.45f, cy}, b.stroke * 0.6f);
    // Plus is minus with an upright bar joined on, so the two icons match in size and weight.
    if (plus) d = std::min(d, SegmentDistance(x, y, {cx, cy - R * 0.45f}, {cx, cy + R * 0.45f}, b.stroke * 0.6f));
    return d;
  }, Color::White());
}

// A hint beside a control, pointing left at it: a gold arrow with a dark edge and no
// backing, so that it reads as a pointer and not as one more button.
void PaintHintArrow(Canvas& c) {
  const IconBox b(c);
  const float w = b.w, h = b.h, cy = b.cy;
  // The tip starts `edge` further in because the dark outline grows the arrow by that much on each
  // side.
  const float headEnd = w * 0.5f, headHalf = h * 0.36f, shaftHalf = h * 0.13f, edge = std::max(1.0f, b.S * 0.045f);
  auto arrow = [&](float x, float y) {
    const float head = TriangleDistance(x, y, {w * 0.06f + edge, cy}, {headEnd, cy - headHalf}, {headEnd, cy + headHalf});
    // The shaft starts two edges inside the head, which hides the joint, and ends at 0.92 w. At w
    // = 100 and an edge of 2 it runs from 46 to 92.
    const float shaft = RoundRectDistance(x, y, (headEnd + w * 0.92f) / 2 - edge, cy, (w * 0.92f - headEnd) / 2 + edge,
                                          shaftHalf, shaftHalf * 0.6f);
    return std::min(head, shaft);
  };
  // Subtracting `edge` from the distance grows the arrow. This larger dark shape goes first, and
  // the gold one on top leaves its rim showing.
  c.Fill([&](float x, float y) { return arrow(x, y) - edge; }, Rgb(60, 36, 0, 0.85f));
  c.Fill(arrow, [&](float, float y) { return Mix(Rgb(255, 226, 120), Rgb(236, 170, 30), (y - cy + headHalf) / (2 * headHalf)); });
}

void PaintCardSlot(Canvas& c) {
  const IconBox b(c);
  const float rr = b.S * 0.1f, line = std::max(1.0f, b.S / 40);
  // Inset by one line width, so that the outline, 0.6 of a line to either side of this edge, stays
  // within the canvas.
  auto slot = [&](float x, float y) { return RoundRectDistance(x, y, b.cx, b.cy, b.w / 2 - line, b.h / 2 - line, rr); };
  c.Fill(slot, Color{0, 0, 0, 0.12f});
  c.Fill([&](float x, float y) { return std::abs(slot(x, y)) - line * 0.6f; }, Color{1, 1, 1, 0.22f});
}

void PaintSpinner(Canvas& c) {
  const IconBox b(c);
  c.Fill([&](float x, float y) { return std::abs(CircleDistance(x, y, b.cx, b.cy, b.R * 0.8f)) - b.R * 0.13f; },
         [&](float x, float y) {
           // Maps the angle to 0..1, starting at the left and going clockwise on screen. Opacity
           // climbs from 0.15 to 1 on the way round: about 0.36 at the top, 0.58 at the right,
           // then a sharp drop back at the left, which gives the ring its head and tail.
           const float a = (std::atan2(y - b.cy, x - b.cx) + kPi) / (2 * kPi);
           return Color{1, 1, 1, 0.15f + 0.85f * a};
         });
}

// A dark tooltip with a tail, so the game's white text reads on it.
void PaintBubble(Canvas& c) {
  // The body takes the upper 84% of the height and leaves the rest for the tail, which starts 2
  // pixels inside the body so that both join into one shape.
  const IconBox b(c);
  const float w = b.w, h = b.h, bh = h * 0.84f, rr = std::min(w, bh) * 0.25f;
  auto shape = [&](float x, float y) {
    return std::min(RoundRectDistance(x, y, b.cx, bh / 2, w / 2 - 1, bh / 2 - 1, rr),
                    TriangleDistance(x, y, {w * 0.14f, bh - 2}, {w * 0.3f, bh - 2}, {w * 0.1f, h - 1}));
  };
  c.Fill(shape, Rgb(22, 34, 52, 0.94f));
  // Adding 1 moves the outline's middle one pixel inside the edge. It is taken from the joined
  // shape, so it runs round the tail and not across its root.
  c.Fill([&](float x, float y) { return std::abs(shape(x, y) + 1) - std::max(0.6f, b.S / 70); }, Mix(kGold, Color::White(), 0.3f));
}

void PaintPanel(Canvas& c) {
  const IconBox b(c);
  const float rr = b.S * 0.08f;
  c.Fill([&](float x, float y) { return RoundRectDistance(x, y, b.cx, b.cy, b.w / 2 - 0.5f, b.h / 2 - 0.5f, rr); },
         [&](float, float y) { return Mix(Rgb(40, 52, 70), Rgb(20, 26, 38), y / b.h); });
  // The thin frame lies 2 pixels in from the canvas's border, where its outer half is not cut off.
  c.Fill([&](float x, float y) {
    return std::abs(RoundRectDistance(x, y, b.cx, b.cy, b.w / 2 - 2, b.h / 2 - 2, rr)) - std::max(0.6f, b.S / 120);
  }, Mix(kGold, Color::Black(), 0.2f));
}

// A plate with round ends under a line of text (the showdown's hand name): solid
// edge to edge, so the image's colour decides how dark it shows.
void PaintPlate(Canvas& c) {
  const IconBox b(c);
  // The same as the plate's half height, which turns each end into a half circle.
  const float rr = b.h / 2 - 0.5f;
  c.Fill([&](float x, float y) { return RoundRectDistance(x, y, b.cx, b.cy, b.w / 2 - 0.5f, b.h / 2 - 0.5f, rr); },
         [&](float, float y) { return Mix(Rgb(52, 58, 72), Rgb(24, 28, 36), y / b.h); });
}

void PaintFelt(Canvas& c) {
  const IconBox b(c);
  // One pixel larger than the canvas on each side, so the soft edge falls outside and the felt
  // covers the picture right up to its border.
  c.Fill([&](float x, float y) { return RoundRectDistance(x, y, b.cx, b.cy, b.w / 2 + 1, b.h / 2 + 1, 0); }, [&](float x, float y) {
    // Offsets are relative to the picture's size, so the light spot stretches with it. Before the
    // clamp the shade is 0.85 at the left and right edges, about 0.64 at the top and bottom, and
    // 1.06 in the corners, which are thus fully dark.
    const float d = Hypot((x - b.cx) / b.w, (y - b.cy) / b.h * 0.75f);
    return Mix(Rgb(34, 128, 72), Rgb(8, 52, 30), std::clamp(d * 1.7f, 0.0f, 1.0f));
  });
}

void PaintHighlight(Canvas& c) {
  const IconBox b(c);
  // The frame's line reaches half a stroke outwards from an inset of 0.6, so it ends a tenth of a
  // stroke inside the canvas. Nothing is painted in the middle, so what lies beneath shows
  // through.
  const float rr = b.S * 0.1f, inset = b.stroke * 0.6f;
  c.Fill([&](float x, float y) {
    return std::abs(RoundRectDistance(x, y, b.cx, b.cy, b.w / 2 - inset, b.h / 2 - inset, rr)) - b.stroke * 0.5f;
  }, Rgb(255, 215, 60));
}

void PaintBanner(Canvas& c) {
  const IconBox b(c);
  const float rr = b.h * 0.2f;
  c.Fill([&](float x, float y) { return RoundRectDistance(x, y, b.cx, b.cy, b.w / 2, b.h / 2, rr); },
         [&](float, float y) { return Mix(Rgb(200, 30, 40), Rgb(120, 10, 20), y / b.h); });
  c.Fill([&](float x, float y) { return std::abs(RoundRectDistance(x, y, b.cx, b.cy, b.w / 2 - 2, b.h / 2 - 2, rr)) - 1; }, kGold);
}

void PaintSliderTrack(Canvas& c) {
  const IconBox b(c);
  const float rr = b.h / 2;
  c.Fill([&](float x, float y) { return RoundRectDistance(x, y, b.cx, b.cy, b.w / 2 - 0.5f, b.h / 2 - 0.5f, rr); },
         Rgb(20, 30, 40, 0.9f));
  c.Fill([&](float x, float y) { return std::abs(RoundRectDistance(x, y, b.cx, b.cy, b.w / 2 - 1, b.h / 2 - 1, rr)) - 0.6f; },
         Mix(kGold, Color::Black(), 0.3f));
}

void PaintSliderHandle(Canvas& c) {
  const IconBox b(c);
  Disc(c, b, kGold);
  // The lighter disc sits a little high, so the gold rim is 0.2 R wide at the top and 0.4 R at the
  // bottom, which makes the knob look raised.
  c.Fill([&](float x, float y) { return CircleDistance(x, y, b.cx, b.cy - b.R * 0.1f, b.R * 0.7f); }, Lighter(kGold, 0.35f));
}

// A name without a picture: a quiet grey tile, so that it shows but never fails.
void PaintPlaceholder(Canvas& c) {
  const IconBox b(c);
  const float rr = b.S * 0.12f;
  c.Fill([&](float x, float y) { return RoundRectDistance(x, y, b.cx, b.cy, b.w / 2 - 0.5f, b.h / 2 - 0.5f, rr); },
         Rgb(150, 156, 166, 0.85f));
  c.Fill([&](float x, float y) {
    return std::abs(RoundRectDistance(x, y, b.cx, b.cy, b.w / 2 - 1.5f, b.h / 2 - 1.5f, rr)) - std::max(0.6f, b.S / 50);
  }, Rgb(90, 96, 106));
}

// The pictures that need no fonts and no skin: icons, panels and backgrounds.
void PaintShape(Canvas& c, PictureKind kind) {
  switch (kind) {
    case PictureKind::GemIcon: PaintGem(c); break;
    case PictureKind::TicketIcon: PaintTicket(c); break;
    case PictureKind::SoundOn: PaintSpeaker(c, true); break;
    case PictureKind::SoundOff: PaintSpeaker(c, false); break;
    case PictureKind::VideoIcon: PaintVideo(c); break;
    case PictureKind::Lock: PaintLock(c); break;
    case PictureKind::Tick: PaintTick(c); break;
    case PictureKind::Cross: PaintCross(c); break;
    case PictureKind::ArrowLeft: PaintArrowButton(c, -1); break;
    case PictureKind::ArrowRight: PaintArrowButton(c, 1); break;
    case PictureKind::Plus: PaintPlusMinus(c, true); break;
    case PictureKind::Minus: PaintPlusMinus(c, false); break;
    case PictureKind::HintArrow: PaintHintArrow(c); break;
    case PictureKind::CardSlot: PaintCardSlot(c); break;
    case PictureKind::Spinner: PaintSpinner(c); break;
    case PictureKind::Bubble: PaintBubble(c); break;
    case PictureKind::Panel: PaintPanel(c); break;
    case PictureKind::Plate: PaintPlate(c); break;
    case PictureKind::Felt: PaintFelt(c); break;
    case PictureKind::Solid: c.Clear(Color::White()); break;
    case PictureKind::Highlight: PaintHighlight(c); break;
    case PictureKind::Banner: PaintBanner(c); break;
    case PictureKind::SliderTrack: PaintSliderTrack(c); break;
    case PictureKind::SliderHandle: PaintSliderHandle(c); break;
    // PaintOn takes cards, chips, buttons and avatars before this switch, so a kind without a
    // painter in either place shows as the grey tile.
    default: PaintPlaceholder(c); break;
  }
}

Color ToneColour(ButtonTone tone) {
  switch (tone) {
    case ButtonTone::Red: return Rgb(196, 48, 44);
    case ButtonTone::Green: return Rgb(40, 150, 64);
    case ButtonTone::Orange: return Rgb(236, 138, 16);
    case ButtonTone::Purple: return Rgb(150, 36, 150);
    case ButtonTone::Teal: return Rgb(20, 140, 150);
    // Leaves the switch for the return below it, which also covers a value outside the listed
    // tones.
    case ButtonTone::Blue: break;
  }
  return Rgb(34, 110, 200);
}

}  // namespace

void PictureFactory::Label(Canvas& c, const std::string& text, float cx, float cy, float maxW, float maxH,
                           Color color, bool bold, float outline) {
  // The font size must be a whole number of at least 1, even on a tiny canvas where the height
  // rounds down to 0.
  const int px = std::max(1, static_cast<int>(maxH));
  SDL_Surface* s = c.Made([&] { return fonts_.RenderLine(text, px, color, bold, outline); });
  // Text that could not be rendered is left out, and the rest of the picture is still painted.
  if (!s) return;
  // The font's line box has room above and below the letters: let it overhang a little.
  c.Draw(s, cx, cy, maxW, maxH * 1.25f);
}

void PictureFactory::CardFace(Canvas& c, const PictureLook& s) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float r = std::min(w, h) * 0.09f, edge = std::max(1.0f, w / 70);
  c.Fill([&](float x, float y) { return RoundRectDistance(x, y, w / 2, h / 2, w / 2, h / 2, r); }, Rgb(150, 150, 160));
  // The grey shape beneath fills the whole card; this one is smaller by `edge` on each side, with
  // a radius reduced to match, which leaves an even rim.
  c.Fill([&](float x, float y) { return RoundRectDistance(x, y, w / 2, h / 2, w / 2 - edge, h / 2 - edge, r - edge); },
         [&](float, float y) { return Mix(Color::White(), Rgb(236, 236, 240), y / h); });
  const Color ink = (s.suit == 1 || s.suit == 2) ? kRed : kBlack;
  // The text lookup is clamped to 0..12, but the tests further down use the rank as given: a rank
  // of 15 takes the last text and the court-card layout.
  const std::string rank = kRankTexts[static_cast<std::size_t>(std::clamp(s.rank, 0, 12))];
  // Corner index: big enough to read at phone size, as on a real card held in the hand.
  const float idxH = h * 0.2f, idxW = w * (rank.size() > 1 ? 0.34f : 0.26f);
  const float ix = w * 0.17f + (rank.size() > 1 ? w * 0.02f : 0), iy = h * 0.125f;
  SDL_Surface* rankPic = c.Made([&] { return fonts_.RenderLine(rank, static_cast<int>(idxH), ink, true); });
  if (rankPic) c.Draw(rankPic, ix, iy, idxW, idxH * 1.2f);
  const float pipS = w * 0.1f;
  c.Fill([&](float x, float y) { return SuitDistance(s.suit, x, y, w * 0.17f, h * 0.29f, pipS, false); }, ink);
  // The opposite corner reuses the rendered rank, turned by 180 degrees and placed at the mirrored
  // position, so both corners match. Without a rank picture there is nothing to turn, and this
  // corner is skipped too.
  if (SDL_Surface* flipped = c.Made([&] { return Rotate180(rankPic); })) c.Draw(flipped, w - ix, h - iy, idxW, idxH * 1.2f);
  c.Fill([&](float x, float y) { return SuitDistance(s.suit, x, y, w * 0.83f, h * 0.71f, pipS, true); }, ink);
  if (s.rank >= 10) {
    // Court cards: a framed panel with the letter and the suit.
    const float fx = w / 2, fy = h / 2, fw = w * 0.19f, fh = h * 0.25f;
    // Mostly white with 12% of the suit's ink, which keeps the letter and pip readable on the
    // panel.
    const Color tint = Mix(ink, Color::White(), 0.88f);
    c.Fill([&](float x, float y) { return RoundRectDistance(x, y, fx, fy, fw, fh, w * 0.05f); }, Mix(ink, kGold, 0.5f));
    c.Fill([&](float x, float y) { return RoundRectDistance(x, y, fx, fy, fw - edge * 1.5f, fh - edge * 1.5f, w * 0.04f); },
           tint);
    // The letter sits above the panel's centre and the pip below it, so the two share the frame.
    Label(c, rank, fx, fy - fh * 0.22f, fw * 1.6f, fh * 0.95f, ink, true);
    c.Fill([&](float x, float y) { return SuitDistance(s.suit, x, y, fx, fy + fh * 0.58f, w * 0.08f, false); }, ink);
  } else {
    // Rank 0 gets a larger pip than the other plain cards, 0.3 of the width against 0.24.
    const float big = w * (s.rank == 0 ? 0.3f : 0.24f);
    c.Fill([&](float x, float y) { return SuitDistance(s.suit, x, y, w / 2, h * 0.52f, big, false); },
           [&](float, float y) { return Mix(Lighter(ink, 0.15f), Darker(ink, 0.15f), y / h); });
  }
}

void PictureFactory::CardBack(Canvas& c) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float r = std::min(w, h) * 0.09f;
  const Color deep = Rgb(110, 14, 28), bright = Rgb(160, 28, 44);
  // The pale card goes first; the red field is inset from it by 7% of the width and leaves it
  // visible as a border.
  c.Fill([&](float x, float y) { return RoundRectDistance(x, y, w / 2, h / 2, w / 2, h / 2, r); }, Rgb(240, 236, 228));
  const float inset = w * 0.07f;
  const float period = std::max(3.0f, w / 9), line = std::max(1.0f, w / 60);
  c.Fill([&](float x, float y) { return RoundRectDistance(x, y, w / 2, h / 2, w / 2 - inset, h / 2 - inset, r * 0.6f); },
         [&](float x, float y) {
           const float d = Hypot((x - w / 2) / w, (y - h / 2) / h);
           Color base = Mix(bright, deep, std::clamp(d * 1.6f, 0.0f, 1.0f));
           // Two sets of diagonals make the lattice. fmod keeps the sign of its first argument,
           // and x - y is negative in the lower left; adding 4 h keeps it positive, so the lines
           // stay evenly spaced there.
           const float a = std::fmod(x + y, period), b = std::fmod(x - y + 4 * h, period);
           if (a < line || b < line) base = Mix(base, kGold, 0.55f);
           return base;
         });
  c.Fill([&](float x, float y) {
    const float outer = RoundRectDistance(x, y, w / 2, h / 2, w / 2 - inset * 1.6f, h / 2 - inset * 1.6f, r * 0.5f);
    // Keeps the strip between the edge and 1.2 lines inside it. Unlike abs(d), this puts the whole
    // width of the line on the inner side.
    return std::max(outer, -(outer + line * 1.2f));
  }, kGold);
  // A plain oval covers the lattice, so that the gold pip painted last stands out.
  c.Fill([&](float x, float y) { return EllipseDistance(x, y, w / 2, h / 2, w * 0.22f, h * 0.17f); }, deep);
  c.Fill([&](float x, float y) {
    const float e = EllipseDistance(x, y, w / 2, h / 2, w * 0.22f, h * 0.17f);
    return std::max(e, -(e + line * 1.5f));
  }, kGold);
  c.Fill([&](float x, float y) { return SuitDistance(0, x, y, w / 2, h / 2, w * 0.11f, false); }, kGold);
}

void PictureFactory::Chip(Canvas& c, int skin) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float R = std::min(w, h) / 2 - 0.5f, cx = w / 2, cy = h / 2;
  const ChipColours k = ChipSkin(skin);
  c.Fill([&](float x, float y) { return CircleDistance(x, y, cx, cy, R); }, [&](float x, float y) {
    // The shading depends on height alone: rows above the centre mix towards white and rows below
    // towards black, by up to 12% at the rim.
    const float dx = x - cx, dy = y - cy;
    const float rr = Hypot(dx, dy) / R;
    // Counts eighths of a turn. The angle gives -4 to 4, and adding 8 makes it 4 to 12, so fmod
    // never sees a negative number.
    const float a = std::atan2(dy, dx) / (2 * kPi) * 8 + 8;
    Color col = k.body;
    // In the outer 26% of the radius, the first 42% of each eighth takes the edge colour: eight
    // marks of about 19 degrees, 45 degrees apart.
    if (rr > 0.74f && std::fmod(a, 1.0f) < 0.42f) col = k.edge;
    // A light from the upper left.
    return Mix(col, dy < 0 ? Color::White() : Color::Black(), std::abs(dy / R) * 0.12f);
  });
  const float ring = std::max(1.0f, R * 0.06f);
  c.Fill([&](float x, float y) {
    const float d = CircleDistance(x, y, cx, cy, R * 0.66f);
    return std::abs(d) - ring / 2;
  }, Mix(k.edge, k.body, 0.35f));
  // Painted over the body and inside the ring at 0.66 R, leaving a band of body colour between the
  // two.
  c.Fill([&](float x, float y) { return CircleDistance(x, y, cx, cy, R * 0.56f); },
         [&](float, float y) { return Mix(Lighter(k.centre, 0.2f), k.centre, (y - cy + R) / (2 * R)); });
  c.Fill([&](float x, float y) { return std::abs(CircleDistance(x, y, cx, cy, R * 0.44f)) - ring * 0.4f; },
         Mix(k.edge, k.centre, 0.4f));
  // A thin dark line along the rim goes last, so that it also crosses the edge marks.
  c.Fill([&](float x, float y) { return std::abs(CircleDistance(x, y, cx, cy, R - 0.5f)) - 0.6f; }, Darker(k.body, 0.4f));
}

void PictureFactory::Button(Canvas& c, const PictureLook& s) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const ButtonFace* face = FindButtonFace(s.base);
  // A sprite without a known button face is still drawn, in blue.
  Color base = ToneColour(face ? face->tone : ButtonTone::Blue);
  // Grey replaces the tone entirely, so disabled buttons look alike whatever colour they have when
  // enabled.
  if (s.disabled) base = Rgb(120, 124, 130);
  const float r = std::min(h * 0.32f, w * 0.5f), border = std::max(1.0f, h / 22);
  c.Fill([&](float x, float y) { return RoundRectDistance(x, y, w / 2, h / 2, w / 2, h / 2, r); }, Darker(base, 0.45f));
  c.Fill([&](float x, float y) { return RoundRectDistance(x, y, w / 2, h / 2, w / 2 - border, h / 2 - border, r - border); },
         [&](float, float y) { return Mix(Lighter(base, 0.3f), Darker(base, 0.15f), y / h); });
  // A faint gloss from 13% to 47% of the height, under the label because it is painted first.
  c.Fill([&](float x, float y) { return RoundRectDistance(x, y, w / 2, h * 0.3f, w / 2 - border * 2.5f, h * 0.17f, r * 0.6f); },
         Color{1, 1, 1, 0.16f});
  if (!s.withLabel) return;
  const std::string label = ButtonLabel(s, language_);
  const Color ink = s.disabled ? Rgb(215, 215, 220) : Color::White();
  // The text's width leaves out the rounded ends and the border. A 220x66 button has r 21.12 and
  // border 3, so the label gets about 184 pixels and is shrunk into that room if need be.
  Label(c, label, w / 2, h / 2, w - 2 * r * 0.7f - border * 2, h * 0.46f, ink, true, std::max(1.0f, h / 28));
}

void PictureFactory::Avatar(Canvas& c, int index) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  // Wraps any index into the eight people, negative ones too: 8 gives 0 and -1 gives 7.
  const Person& p = kPeople[((index % 8) + 8) % 8];
  const float S = std::min(w, h), cx = w / 2, cy = h / 2;
  auto frame = [&](float x, float y) { return RoundRectDistance(x, y, cx, cy, S / 2, S / 2, S * 0.18f); };
  c.Fill(frame, [&](float, float y) { return Mix(Lighter(p.backdrop, 0.25f), p.backdrop, y / h); });
  // Cuts a shape off at the tile's rounded frame. The shoulders need it, as half of their ellipse
  // lies below the tile; the head and its hair fit inside and go without.
  auto clip = [&](float d, float x, float y) { return std::max(d, frame(x, y)); };
  // Long hair falls behind the shoulders.
  if (p.hairStyle == 1)
    c.Fill([&](float x, float y) { return clip(RoundRectDistance(x, y, cx, cy + S * 0.05f, S * 0.25f, S * 0.28f, S * 0.2f), x, y); },
           p.hair);
  c.Fill([&](float x, float y) { return clip(EllipseDistance(x, y, cx, cy + S * 0.5f, S * 0.38f, S * 0.26f), x, y); }, p.shirt);
  // The neck is painted over the shirt and before the head, in a darker skin tone that sets the
  // chin off from it.
  c.Fill([&](float x, float y) { return clip(RoundRectDistance(x, y, cx, cy + S * 0.2f, S * 0.07f, S * 0.1f, S * 0.03f), x, y); },
         Darker(p.skin, 0.12f));
  const float hx = cx, hy = cy - S * 0.04f, hr = S * 0.2f;
  // The ears come before the head, which covers their inner halves.
  c.Fill([&](float x, float y) { return EllipseDistance(x, y, hx - hr, hy + S * 0.01f, S * 0.04f, S * 0.055f); }, p.skin);
  c.Fill([&](float x, float y) { return EllipseDistance(x, y, hx + hr, hy + S * 0.01f, S * 0.04f, S * 0.055f); }, p.skin);
  c.Fill([&](float x, float y) { return EllipseDistance(x, y, hx, hy, hr, hr * 1.15f); }, p.skin);
  if (p.beard)
    c.Fill([&](float x, float y) {
      // Keeps the part of the ellipse below the line at 0.25 hr under the head's centre. The mouth
      // is painted later, so a beard does not hide it.
      return std::max(EllipseDistance(x, y, hx, hy + hr * 0.3f, hr * 1.0f, hr * 0.9f), -(y - (hy + hr * 0.25f)));
    }, p.hair);
  PaintHair(c, p, hx, hy, hr);
  const Color eye = Rgb(40, 30, 30);
  for (float side : {-1.0f, 1.0f})
    c.Fill([&](float x, float y) { return EllipseDistance(x, y, hx + side * hr * 0.4f, hy + hr * 0.05f, hr * 0.1f, hr * 0.13f); }, eye);
  if (p.glasses)
    for (float side : {-1.0f, 1.0f})
      c.Fill([&](float x, float y) {
        // Each lens is a ring centred on its eye, with a line at least 0.6 of a pixel to either
        // side of the circle so that it survives at small sizes.
        return std::abs(CircleDistance(x, y, hx + side * hr * 0.4f, hy + hr * 0.05f, hr * 0.27f)) - std::max(0.6f, hr * 0.05f);
      }, Rgb(30, 30, 30));
  c.Fill([&](float x, float y) {
    const float ring = std::abs(CircleDistance(x, y, hx, hy + hr * 0.2f, hr * 0.42f)) - std::max(0.6f, hr * 0.06f);
    // Only the bottom of the ring is kept, below 0.42 hr under the head's centre, which leaves a
    // smile.
    return std::max(ring, -(y - (hy + hr * 0.42f)));
  }, Rgb(150, 50, 50));
  // The white frame goes last, so it covers the edges where clothes and hair were cut off.
  c.Fill([&](float x, float y) { return std::abs(frame(x, y) + 0.5f) - std::max(0.7f, S / 60); }, Color{1, 1, 1, 0.85f});
}

SurfacePtr PictureFactory::Paint(const std::string& name, int width, int height, bool withLabel) {
  PictureLook look = ClassifySprite(name);
  look.withLabel = withLabel;
  // insert reports whether the name is new, so each unknown sprite is logged once per factory,
  // however often it is painted.
  if (look.kind == PictureKind::Placeholder && warned_.insert(name).second)
    engine::Log::Write("No picture is drawn for sprite \"" + name + "\"; a placeholder stands in");
  return Paint(look, width, height);
}

SurfacePtr PictureFactory::Paint(const PictureLook& look, int width, int height) {
  // A size of 0 or less becomes 1 and anything above 4096 becomes 4096, so the surface may differ
  // from the size asked for.
  Canvas c(std::clamp(width, 1, 4096), std::clamp(height, 1, 4096));
  if (!c.surface()) return nullptr;
  PaintOn(c, look);
  // The surface passes to the caller, who then owns it.
  return c.Release();
}

// The same classification and size limits as Paint, with the painting itself left to Step. A
// placeholder is not logged on this way.
PaintJob::PaintJob(PictureFactory& factory, const std::string& name, int width, int height, bool withLabel)
    : factory_(factory), look_(ClassifySprite(name)), canvas_(std::clamp(width, 1, 4096), std::clamp(height, 1, 4096)) {
  look_.withLabel = withLabel;
}

bool PaintJob::Step(int rows) {
  // A canvas without a surface counts as finished, so a loop that waits for true ends; done_ stays
  // false, and Take then returns null.
  if (!canvas_.surface() || done_) return true;
  // Rounds down to whole blocks but never below one, so each call makes progress, even with 0
  // rows. With blocks of 8, 20 rows become 16 and 5 become 8.
  rows = std::max(Canvas::kBlock, rows / Canvas::kBlock * Canvas::kBlock);
  const int bottom = std::min(next_ + rows, canvas_.height());
  // The painter runs from its first shape again for each band, so shapes still cover each other in
  // the right order within it.
  canvas_.SetBand(next_, bottom);
  factory_.PaintOn(canvas_, look_);
  next_ = bottom;
  done_ = next_ >= canvas_.height();
  return done_;
}

// Gives up the finished picture, or null while rows are still missing, so a half-painted one never
// gets out.
SurfacePtr PaintJob::Take() {
  if (!done_) return nullptr;
  return canvas_.Release();
}

void PictureFactory::PaintOn(Canvas& c, const PictureLook& look) {
  switch (look.kind) {
    case PictureKind::CardFace: CardFace(c, look); break;
    case PictureKind::CardBack: CardBack(c); break;
    case PictureKind::Chip: Chip(c, look.index); break;
    // The icon is the chip in skin 0, whichever skin the chips on the table use.
    case PictureKind::ChipIcon: Chip(c, 0); break;
    case PictureKind::Button: Button(c, look); break;
    case PictureKind::Avatar: Avatar(c, look.index); break;
    default: PaintShape(c, look.kind); break;
  }
}

}  // namespace frontend
