#include "frontend/sdl/scene_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace frontend {
namespace {

constexpr float kPi = 3.14159265f;

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// Picture sizes snap to steps of about 1.4x scale, so a scale animation reuses a few
// pictures instead of painting one per frame.
float SnapScale(float s) {
  s = std::abs(s);
  if (s <= 0) return 0;
  if (s > 0.8f && s < 1.25f) return 1;
  return std::pow(1.41421356f, std::ceil(std::log(s) / std::log(1.41421356f)));
}

using engine::IsRichTag;

bool ParseColour(std::string v, engine::Color& out) {
  if (!v.empty() && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
  static const std::map<std::string, engine::Color> kNamed = {
      {"white", {1, 1, 1, 1}},          {"black", {0, 0, 0, 1}},        {"red", {1, 0.2f, 0.2f, 1}},
      {"green", {0.3f, 0.85f, 0.3f, 1}}, {"blue", {0.3f, 0.5f, 1, 1}},  {"yellow", {1, 0.9f, 0.2f, 1}},
      {"orange", {1, 0.6f, 0.1f, 1}},    {"grey", {0.6f, 0.6f, 0.6f, 1}}, {"gray", {0.6f, 0.6f, 0.6f, 1}},
  };
  if (auto it = kNamed.find(v); it != kNamed.end()) {
    out = it->second;
    return true;
  }
  if (v.size() != 7 && v.size() != 9) return false;
  if (v[0] != '#') return false;
  char* endp = nullptr;
  const unsigned long x = std::strtoul(v.c_str() + 1, &endp, 16);
  if (*endp) return false;
  if (v.size() == 7) out = {((x >> 16) & 255) / 255.0f, ((x >> 8) & 255) / 255.0f, (x & 255) / 255.0f, 1};
  else out = {((x >> 24) & 255) / 255.0f, ((x >> 16) & 255) / 255.0f, ((x >> 8) & 255) / 255.0f, (x & 255) / 255.0f};
  return true;
}

struct StyledChar {
  char32_t cp;
  engine::Color color;
  bool bold;
  float size;  // multiple of the text's font size
  int line;
};

// The visible characters in the order the engine's mesh lists them, with their style.
std::vector<StyledChar> ParseText(const engine::Text& t) {
  std::vector<StyledChar> out;
  std::vector<engine::Color> colours{t.color};
  int bold = 0;
  std::vector<float> sizes{1};
  int line = 0;
  const std::string& s = t.text;
  std::size_t plainFrom = 0;
  auto flush = [&](std::size_t to) {
    for (char32_t cp : DecodeUtf8(s.substr(plainFrom, to - plainFrom))) {
      if (cp == '\n') {
        ++line;
        continue;
      }
      // The widget's own alpha (and its fades) applies when the block is drawn.
      engine::Color c = colours.back();
      if (colours.size() == 1) c.a = 1;
      out.push_back({cp, c, bold > 0, sizes.back(), line});
    }
  };
  for (std::size_t i = 0; i < s.size();) {
    std::size_t end;
    if (t.richText && s[i] == '<' && IsRichTag(s, i, end)) {
      flush(i);
      const std::string tag = s.substr(i + 1, end - i - 1);
      const bool closing = !tag.empty() && tag[0] == '/';
      const std::string body = closing ? tag.substr(1) : tag;
      const auto eq = body.find('=');
      const std::string name = body.substr(0, eq);
      const std::string value = eq == std::string::npos ? "" : body.substr(eq + 1);
      if (name == "b") bold += closing ? (bold > 0 ? -1 : 0) : 1;
      else if (name == "color") {
        engine::Color c;
        if (closing) {
          if (colours.size() > 1) colours.pop_back();
        } else if (ParseColour(value, c)) {
          colours.push_back(c);
        } else {
          colours.push_back(colours.back());
        }
      } else if (name == "size") {
        if (closing) {
          if (sizes.size() > 1) sizes.pop_back();
        } else {
          const float v = std::strtof(value.c_str(), nullptr);
          sizes.push_back(v > 0 && t.fontSize > 0 ? v / static_cast<float>(t.fontSize) : sizes.back());
        }
      }
      i = end + 1;
      plainFrom = i;
      continue;
    }
    ++i;
  }
  flush(s.size());
  return out;
}

// The picture turned by `degrees` (counter-clockwise on screen), with bilinear sampling on
// premultiplied colour so edges stay clean; the result is the turned picture's bounding box.
SurfacePtr Turned(SDL_Surface* src, float degrees) {
  const float a = degrees * kPi / 180, cs = std::cos(a), sn = std::sin(a);
  const float sw = static_cast<float>(src->w), sh = static_cast<float>(src->h);
  const int w = static_cast<int>(std::ceil(std::abs(sw * cs) + std::abs(sh * sn))) + 2;
  const int h = static_cast<int>(std::ceil(std::abs(sw * sn) + std::abs(sh * cs))) + 2;
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!out) return nullptr;
  // The source once in premultiplied floats, with a clear border a pixel wide: each output
  // pixel reads four neighbours, so converting each source pixel once saves most of the work.
  const int bw = src->w + 2, bh = src->h + 2;
  std::vector<float> pre(static_cast<std::size_t>(bw) * bh * 4, 0.0f);
  for (int y = 0; y < src->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
    float* to = &pre[(static_cast<std::size_t>(y + 1) * bw + 1) * 4];
    for (int x = 0; x < src->w; ++x, to += 4) {
      const Uint32 v = row[x];
      const float al = static_cast<float>(v >> 24) / 255.0f;
      to[0] = static_cast<float>((v >> 16) & 255) * al;
      to[1] = static_cast<float>((v >> 8) & 255) * al;
      to[2] = static_cast<float>(v & 255) * al;
      to[3] = al;
    }
  }
  const float cx = static_cast<float>(w) / 2, cy = static_cast<float>(h) / 2;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
    for (int x = 0; x < w; ++x) {
      // Screen y points down, so a counter-clockwise turn maps back with these signs.
      const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
      const float sx = dx * cs - dy * sn + sw / 2 - 0.5f, sy = dx * sn + dy * cs + sh / 2 - 0.5f;
      const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
      if (ix < -1 || iy < -1 || ix >= src->w || iy >= src->h) {
        row[x] = 0;
        continue;
      }
      const float fx = sx - static_cast<float>(ix), fy = sy - static_cast<float>(iy);
      const float* c00 = &pre[(static_cast<std::size_t>(iy + 1) * bw + (ix + 1)) * 4];
      const float* c10 = c00 + 4;
      const float* c01 = c00 + static_cast<std::size_t>(bw) * 4;
      const float* c11 = c01 + 4;
      float c[4];
      for (int k = 0; k < 4; ++k)
        c[k] = (c00[k] * (1 - fx) + c10[k] * fx) * (1 - fy) + (c01[k] * (1 - fx) + c11[k] * fx) * fy;
      if (c[3] <= 0.002f) {
        row[x] = 0;
        continue;
      }
      auto ch = [&](float v) { return static_cast<Uint32>(std::clamp(v / c[3], 0.0f, 255.0f)); };
      row[x] = (static_cast<Uint32>(c[3] * 255) << 24) | (ch(c[0]) << 16) | (ch(c[1]) << 8) | ch(c[2]);
    }
  }
  return out;
}

// A sprite drawn as a rectangle in the image's colour.
bool IsPlainRectangle(const std::string& name) {
  const PictureLook* look = FindSprite(name);
  return look && look->kind == PictureKind::Solid;
}

bool IsBreakable(char32_t cp) { return cp >= 0x3000; }  // CJK text wraps between any two characters

// Where each character of a text goes: its line and its x from the line's start, in pixels.
struct PlacedChar {
  std::size_t index;  // into the styled characters
  float x;
  int line;
};
struct TextLayout {
  std::vector<PlacedChar> placed;
  std::vector<float> lineWidths;
  int lineCount = 1;
  float fit = 1;  // the share of the font size the text is drawn at, to fit its box
};
using AdvanceOf = std::function<float(const StyledChar&, int size)>;

// Breaks the line that `ch` overflows: after its last space, or anywhere in CJK text; the
// characters after the break move to a new line. One long word stays whole (the shrink
// fits it).
void BreakLine(const std::vector<StyledChar>& chars, const StyledChar& ch, TextLayout& t, std::size_t& lineStart,
               int& line, float& x, int size, const AdvanceOf& advanceOf) {
  std::size_t cut = t.placed.size();
  for (std::size_t k = t.placed.size(); k > lineStart; --k)
    if (chars[t.placed[k - 1].index].cp == ' ') {
      cut = k;
      break;
    }
  if (cut == t.placed.size() && !IsBreakable(ch.cp) && !IsBreakable(chars[t.placed.back().index].cp)) return;
  ++line;
  t.lineWidths.push_back(0);
  float nx = 0;
  for (std::size_t k = cut; k < t.placed.size(); ++k) {
    t.placed[k].x = nx;
    t.placed[k].line = line;
    nx += advanceOf(chars[t.placed[k].index], size);
  }
  float w = 0;  // the line left behind, without its trailing space
  for (std::size_t k = lineStart; k < cut; ++k) {
    if (k + 1 == cut && chars[t.placed[k].index].cp == ' ') break;
    w = t.placed[k].x + advanceOf(chars[t.placed[k].index], size);
  }
  t.lineWidths[static_cast<std::size_t>(line - 1)] = w;
  lineStart = cut;
  x = nx;
}

// The text's lines at one font size, wrapped at the box's width when it has one.
void LayOutAtSize(const std::vector<StyledChar>& chars, int size, float boxWidth, const AdvanceOf& advanceOf,
                  TextLayout& t) {
  t.placed.clear();
  t.lineWidths.assign(1, 0);
  int line = 0, sourceLine = 0;
  float x = 0;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const StyledChar& ch = chars[i];
    while (sourceLine < ch.line) {
      ++sourceLine;
      ++line;
      t.lineWidths.push_back(0);
      x = 0;
      lineStart = t.placed.size();
    }
    const float adv = advanceOf(ch, size);
    if (boxWidth > 0 && x + adv > boxWidth && t.placed.size() > lineStart && ch.cp != ' ')
      BreakLine(chars, ch, t, lineStart, line, x, size, advanceOf);
    t.placed.push_back({i, x, line});
    x += adv;
    t.lineWidths[static_cast<std::size_t>(line)] = x;
  }
  t.lineCount = line + 1;
}

// Lays the text out, shrinking it (a few times at most, never below about a third) until
// it fits its box.
TextLayout LayOutText(const std::vector<StyledChar>& chars, float px, engine::Vec2 box, const AdvanceOf& advanceOf) {
  TextLayout t;
  for (int attempt = 0; attempt < 3; ++attempt) {
    LayOutAtSize(chars, std::max(1, static_cast<int>(std::lround(px * t.fit))), box.x, advanceOf, t);
    const float widest = *std::max_element(t.lineWidths.begin(), t.lineWidths.end());
    const float height = static_cast<float>(t.lineCount) * px * t.fit * 1.2f;
    float shrink = 1;
    if (box.x > 0 && widest > box.x * 1.02f) shrink = std::min(shrink, box.x / widest);
    if (box.y > 0 && height > box.y * 1.05f && t.lineCount > 1) shrink = std::min(shrink, box.y / height);
    if (shrink >= 0.999f || t.fit * shrink < 0.35f) break;
    t.fit *= shrink;
  }
  return t;
}

// One glyph to print into a text's picture, its top-left from the pivot.
struct GlyphStamp {
  SDL_Surface* fill;
  SDL_Surface* outline;  // null: none
  int pad;               // how far the outline reaches beyond the fill
  float x, y;
  engine::Color colour;
};

// The glyphs printed into one picture (outlines first, then fills), pixel-aligned; `left`
// and `top` get its corner from the pivot. Null when there is nothing to print.
SurfacePtr StampGlyphs(const std::vector<GlyphStamp>& stamps, float& left, float& top) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const GlyphStamp& st : stamps) {
    const float pad = static_cast<float>(st.pad);
    x0 = std::min(x0, st.x - pad);
    y0 = std::min(y0, st.y - pad);
    x1 = std::max(x1, st.x + static_cast<float>(st.fill->w) + pad);
    y1 = std::max(y1, st.y + static_cast<float>(st.fill->h) + pad);
  }
  if (stamps.empty()) return nullptr;
  const int w = static_cast<int>(std::ceil(x1 - x0)) + 1, h = static_cast<int>(std::ceil(y1 - y0)) + 1;
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return nullptr;
  Canvas canvas(w, h);
  SDL_Surface* dst = canvas.surface();
  if (!dst) return nullptr;
  // Pixel-aligned stamps: the block itself lands on fractional positions.
  const float ox = std::floor(x0), oy = std::floor(y0);
  const SDL_Rect all{0, 0, w, h};
  // A tinted or faded glyph is blended by our own loop, SDL's arithmetic for it in a few
  // times less time than its plain C; an untinted one is SDL's own (other arithmetic).
  auto stamp = [&](SDL_Surface* glyph, int x, int y, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    if ((r & g & b) == 0xFF && a == 0xFF) {
      SDL_SetSurfaceColorMod(glyph, r, g, b);
      SDL_SetSurfaceAlphaMod(glyph, a);
      SDL_Rect at{x, y, 0, 0};
      SDL_BlitSurface(glyph, nullptr, dst, &at);
      return;
    }
    SceneRenderer::BlendPicture(dst, SDL_Rect{x, y, glyph->w, glyph->h}, all, glyph, 0, 0, r, g, b, a);
  };
  for (const GlyphStamp& st : stamps)
    if (st.outline)
      stamp(st.outline, static_cast<int>(std::lround(st.x - ox)) - st.pad, static_cast<int>(std::lround(st.y - oy)) - st.pad,
            255, 255, 255, Byte(st.colour.a * 0.8f));
  for (const GlyphStamp& st : stamps)
    stamp(st.fill, static_cast<int>(std::lround(st.x - ox)), static_cast<int>(std::lround(st.y - oy)), Byte(st.colour.r),
          Byte(st.colour.g), Byte(st.colour.b), Byte(st.colour.a));
  left = ox;
  top = oy;
  return canvas.Release();
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, FontSet& fonts, PictureFactory& pictures)
    : renderer_(renderer), fonts_(fonts), pictures_(pictures) {
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SceneRenderer::~SceneRenderer() {
  for (auto& [k, p] : cache_)
    if (p.texture) SDL_DestroyTexture(p.texture);
  for (auto& [k, t] : texts_)
    if (t.texture) SDL_DestroyTexture(t.texture);
}

void SceneRenderer::Render(const engine::World& world, const Viewport& viewport) {
  viewport_ = &viewport;
  ++frame_;
  stats_ = {};
  commands_.clear();
  const PixelRect& r = viewport.scene();
  SDL_Rect scene{r.x, r.y, r.w, r.h};
  const bool bars = r.w != viewport.outputWidth() || r.h != viewport.outputHeight();
  const double now = world.clock().Time();
  const std::vector<Visual> visuals = CollectVisuals(world, false);

  stats_.visuals = visuals.size();
  for (const Visual& v : visuals) {
    if (v.alpha <= 0) continue;
    switch (v.kind) {
      case VisualKind::Sprite: {
        auto* s = static_cast<engine::SpriteRenderer*>(v.component);
        engine::Color c = s->color;
        c.a *= v.alpha;
        const float open = FlipOpening(*v.object, now);
        if (open > 0.02f) DrawPicture(v, s->sprite, c, 1, open);
        break;
      }
      case VisualKind::Image: {
        auto* i = static_cast<engine::Image*>(v.component);
        engine::Color c = i->color;
        c.a *= v.alpha;
        // A plain colour sprite (a dimming layer) is a filled rectangle: far cheaper than a picture.
        const float fill = std::clamp(i->fillAmount, 0.0f, 1.0f);
        if (i->sprite && !IsPlainRectangle(i->sprite.name)) DrawPicture(v, i->sprite, c, fill, 1);
        else DrawSolid(Place(*v.object, VisualSize(v)), c, fill);
        if (auto* bar = v.object->GetComponent<engine::Scrollbar>(); bar && bar->enabled) DrawSliderValue(v, *bar);
        break;
      }
      case VisualKind::Text: DrawText(v, *static_cast<engine::Text*>(v.component)); break;
      case VisualKind::Receiver: break;
    }
  }
  // A backdrop that covers the scene in the world may still leave a column or row of pixels
  // bare once its rectangle is cut to whole pixels: those would keep the last frame's pixels.
  auto coversPixels = [&](const Command& c) {
    const int x = static_cast<int>(c.dst.x), y = static_cast<int>(c.dst.y);
    return (c.kind == Command::Copy || c.kind == Command::Fill) && x <= scene.x && y <= scene.y &&
           x + static_cast<int>(c.dst.w) >= scene.x + scene.w && y + static_cast<int>(c.dst.h) >= scene.y + scene.h;
  };
  const bool backdrop = visuals.empty() || !CoversScene(visuals.front()) || commands_.empty() ||
                        !coversPixels(commands_.front());
  const bool same = (keepsPicture_ || showsLastFrame_) && lastDrawn_ && bars == (lastBars_ == 1) && backdrop == (lastBackdrop_ == 1) &&
                    r.x == lastScene_.x && r.y == lastScene_.y && r.w == lastScene_.w && r.h == lastScene_.h &&
                    viewport.outputWidth() == lastOutW_ && viewport.outputHeight() == lastOutH_ &&
                    commands_.size() == lastCommands_.size() &&
                    (commands_.empty() ||
                     std::memcmp(commands_.data(), lastCommands_.data(), commands_.size() * sizeof(Command)) == 0);
  stats_.redrawn = !same;
  std::vector<SDL_Rect>& changed = changed_;
  const bool partly = !same && keepsPicture_ && lastDrawn_ && bars == (lastBars_ == 1) &&
                      backdrop == (lastBackdrop_ == 1) && r.x == lastScene_.x && r.y == lastScene_.y &&
                      r.w == lastScene_.w && r.h == lastScene_.h && viewport.outputWidth() == lastOutW_ &&
                      viewport.outputHeight() == lastOutH_ && ChangedArea(scene, changed);
  // What lies under a fading popup or a pulsing dimming stays as it was: the picture kept
  // after that much of the list is put back, and only the rest drawn over it.
  const bool kept = !same && KeptFits(scene, backdrop);
  lastChanged_ = {};
  const std::size_t from = kept ? keptCount_ : 0;
  if (partly && changed.empty()) {
    stats_.redrawn = false;  // what changed is all off the picture
  } else if (partly) {
    // Only parts changed: the rest of the picture is the last frame's already. The whole
    // list is drawn again in each part, clipped to it.
    lastChanged_ = changed.front();
    for (const SDL_Rect& part : changed) {
      SDL_UnionRect(&lastChanged_, &part, &lastChanged_);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_RenderSetClipRect(renderer_, &part);
      clip_ = part;
      LayBase(part, scene, kept, backdrop);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      for (std::size_t i = from; i < commands_.size(); ++i) {
        const SDL_Rect reach = Reach(commands_[i]);
        if (SDL_HasIntersection(&reach, &part)) Run(commands_[i]);
      }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
  } else if (!same) {
    lastChanged_ = {0, 0, viewport.outputWidth(), viewport.outputHeight()};
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    if (bars) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    }
    SDL_RenderSetClipRect(renderer_, &scene);
    clip_ = scene;
    LayBase(scene, scene, kept, backdrop);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Keep the picture where this list starts to differ from the last one's, when what lies
    // beneath costs more to draw than to put back.
    std::size_t keepAt = 0;
    if (target_ && target_->format->format == SDL_PIXELFORMAT_ARGB8888) {
      const std::size_t n = std::min(commands_.size(), lastCommands_.size());
      while (keepAt < n && std::memcmp(&commands_[keepAt], &lastCommands_[keepAt], sizeof(Command)) == 0) ++keepAt;
      if (keepAt <= from || keepAt >= commands_.size() || !WorthKeeping(scene, keepAt)) keepAt = 0;
    }
    for (std::size_t i = from; i < commands_.size(); ++i) {
      if (i == keepAt && keepAt > 0) Keep(scene, backdrop, keepAt);
      Run(commands_[i]);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
  lastDrawn_ = true;
  lastBars_ = bars ? 1 : 0;
  lastBackdrop_ = backdrop ? 1 : 0;
  lastScene_ = r;
  lastOutW_ = viewport.outputWidth();
  lastOutH_ = viewport.outputHeight();
  std::swap(commands_, lastCommands_);
  Evict();
  // Scale animations leave glyphs of many sizes behind; start again rather than grow.
  if (glyphs_.size() > 6000) {
    glyphs_.clear();
    glyphsAhead_.clear();
  }
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.lastUsed > 2) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = flips_.begin(); it != flips_.end();)
    it = it->second.animator ? std::next(it) : flips_.erase(it);
}

void SceneRenderer::Follow(const engine::World& world) {
  const double now = world.clock().Time();
  for (const Visual& v : CollectVisuals(world, false))
    if (v.alpha > 0 && v.kind == VisualKind::Sprite) FlipOpening(*v.object, now);
}

bool SceneRenderer::KeptFits(const SDL_Rect& scene, bool backdrop) const {
  return kept_ && target_ && keptCount_ > 0 && keptCount_ <= commands_.size() && kept_->w == target_->w &&
         kept_->h == target_->h && SDL_RectEquals(&keptScene_, &scene) && keptBackdrop_ == backdrop &&
         std::memcmp(commands_.data(), keptCommands_.data(), keptCount_ * sizeof(Command)) == 0;
}

bool SceneRenderer::WorthKeeping(const SDL_Rect& scene, std::size_t count) const {
  // Putting the picture back costs about one opaque copy of the scene, and blending a pixel
  // several times what copying one does: keep it when what lies beneath costs more.
  long cost = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Command& c = commands_[i];
    const SDL_Rect reach = Reach(c);
    SDL_Rect part;
    const long weight = c.kind == Command::Copy && c.blend == SDL_BLENDMODE_NONE ? 1 : 4;
    if (SDL_IntersectRect(&reach, &scene, &part)) cost += static_cast<long>(part.w) * part.h * weight;
  }
  return cost * 2 > static_cast<long>(scene.w) * scene.h * 3;
}

void SceneRenderer::Keep(const SDL_Rect& scene, bool backdrop, std::size_t count) {
  SDL_RenderFlush(renderer_);
  if (!kept_ || kept_->w != target_->w || kept_->h != target_->h)
    kept_.reset(SDL_CreateRGBSurfaceWithFormat(0, target_->w, target_->h, 32, SDL_PIXELFORMAT_ARGB8888));
  keptCount_ = 0;
  if (!kept_) return;
  CopyPixels(target_, kept_.get(), scene);
  keptCommands_.assign(commands_.begin(), commands_.begin() + static_cast<std::ptrdiff_t>(count));
  keptCount_ = count;
  keptScene_ = scene;
  keptBackdrop_ = backdrop;
}

// What lies beneath the draw list in `area` (the clip set): the kept picture put back, or
// the table's darkest green where the scene draws nothing.
void SceneRenderer::LayBase(const SDL_Rect& area, const SDL_Rect& scene, bool kept, bool backdrop) {
  if (kept) {
    SDL_RenderFlush(renderer_);
    CopyPixels(kept_.get(), target_, area);
  } else if (backdrop) {
    SDL_SetRenderDrawColor(renderer_, 8, 40, 24, 255);
    SDL_RenderFillRect(renderer_, &scene);
  }
}

void SceneRenderer::CopyPixels(SDL_Surface* from, SDL_Surface* to, const SDL_Rect& rect) {
  const SDL_Rect bounds{0, 0, std::min(from->w, to->w), std::min(from->h, to->h)};
  SDL_Rect r;
  if (!SDL_IntersectRect(&rect, &bounds, &r)) return;
  for (int y = r.y; y < r.y + r.h; ++y)
    std::memcpy(static_cast<Uint8*>(to->pixels) + static_cast<std::ptrdiff_t>(y) * to->pitch + r.x * 4,
                static_cast<const Uint8*>(from->pixels) + static_cast<std::ptrdiff_t>(y) * from->pitch + r.x * 4,
                static_cast<std::size_t>(r.w) * 4);
}

SceneRenderer::Command& SceneRenderer::NewCommand(Command::Kind kind) {
  Command& c = commands_.emplace_back();
  std::memset(&c, 0, sizeof c);  // padding too: lists are compared byte for byte
  c.kind = kind;
  return c;
}

void SceneRenderer::QueueCopy(SDL_Texture* texture, std::uint64_t id, SDL_Surface* pixels, const SDL_Rect* src,
                              const SDL_FRect& dst, Uint8 r, Uint8 g, Uint8 b, Uint8 a, SDL_BlendMode blend) {
  Command& c = NewCommand(Command::Copy);
  c.texture = texture;
  c.textureId = id;
  c.pixels = pixels;
  if (src) c.src = *src, c.hasSrc = 1;
  c.dst = dst;
  c.r = r, c.g = g, c.b = b, c.a = a;
  c.blend = blend;
}

void SceneRenderer::Run(const Command& c) {
  switch (c.kind) {
    case Command::Copy:
    case Command::CopyEx:
      if (c.kind == Command::Copy && BlitsItself(c)) break;
      SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(c.texture, c.a);
      SDL_SetTextureBlendMode(c.texture, c.blend);
      if (c.kind == Command::Copy) SDL_RenderCopyF(renderer_, c.texture, c.hasSrc ? &c.src : nullptr, &c.dst);
      else
        SDL_RenderCopyExF(renderer_, c.texture, c.hasSrc ? &c.src : nullptr, &c.dst, c.angle, &c.centre,
                          static_cast<SDL_RendererFlip>(c.flip));
      break;
    case Command::Fill:
      if (target_ && target_->format->format == SDL_PIXELFORMAT_ARGB8888) {
        SDL_RenderFlush(renderer_);  // what the renderer has queued goes first
        const SDL_Rect rect{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), std::max(static_cast<int>(c.dst.w), 1),
                            std::max(static_cast<int>(c.dst.h), 1)};
        BlendFill(target_, rect, clip_, c.r, c.g, c.b, c.a);
        break;
      }
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(renderer_, &c.dst);
      break;
    case Command::Quad: {
      const int idx[6] = {0, 1, 2, 0, 2, 3};
      SDL_RenderGeometry(renderer_, nullptr, c.quad, 4, idx, 6);
      break;
    }
  }
}

bool SceneRenderer::BlitsItself(const Command& c) {
  // SDL blends a faded or tinted picture pixel by pixel in plain C, several times slower
  // than its own unmodulated blend, which is left to it.
  if (!target_ || !c.pixels || target_->format->format != SDL_PIXELFORMAT_ARGB8888 ||
      c.pixels->format->format != SDL_PIXELFORMAT_ARGB8888 || c.blend != SDL_BLENDMODE_BLEND ||
      ((c.r & c.g & c.b) == 0xFF && c.a == 0xFF))
    return false;
  // Where the software renderer puts it: the rectangle cut to whole pixels, at least one wide.
  const SDL_Rect dst{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), std::max(static_cast<int>(c.dst.w), 1),
                     std::max(static_cast<int>(c.dst.h), 1)};
  const SDL_Rect src = c.hasSrc ? c.src : SDL_Rect{0, 0, c.pixels->w, c.pixels->h};
  // Off the top or left edge, where cutting to whole pixels rounds the other way, SDL draws.
  if (c.dst.x < 0 || c.dst.y < 0 || src.x < 0 || src.y < 0 || src.x + src.w > c.pixels->w ||
      src.y + src.h > c.pixels->h || dst.w != src.w || dst.h != src.h)
    return false;
  SDL_RenderFlush(renderer_);  // what the renderer has queued goes first
  BlendPicture(target_, dst, clip_, c.pixels, src.x, src.y, c.r, c.g, c.b, c.a);
  return true;
}

void SceneRenderer::BlendPicture(SDL_Surface* target, const SDL_Rect& at, const SDL_Rect& clip, SDL_Surface* picture,
                                 int srcX, int srcY, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
  const SDL_Rect bounds{0, 0, target->w, target->h};
  SDL_Rect area, inside;
  if (!SDL_IntersectRect(&at, &clip, &area) || !SDL_IntersectRect(&area, &bounds, &inside)) return;
  // SDL's arithmetic for a modulated blend: the picture's colour times the tint, its alpha
  // times the fade, the colour times that alpha, then each channel of the pixel times
  // (255 - alpha), all divided by 255 and truncated, plus the picture's.
  auto mul = [](unsigned x, unsigned y) { return x * y / 255; };
  const int ox = srcX - at.x, oy = srcY - at.y;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), full = _mm_set1_epi16(255);
  const __m128i tint = _mm_setr_epi16(b, g, r, a, b, g, r, a);
  const __m128i alphaLane = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  auto div255 = [&](__m128i t) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
  };
  auto blend = [&](__m128i s, __m128i d) {
    s = div255(_mm_mullo_epi16(s, tint));
    const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);  // each pixel's alpha in all four
    s = div255(_mm_mullo_epi16(s, _mm_or_si128(_mm_andnot_si128(alphaLane, sa), _mm_and_si128(alphaLane, full))));
    return _mm_add_epi16(s, div255(_mm_mullo_epi16(d, _mm_sub_epi16(full, sa))));
  };
#endif
  for (int y = inside.y; y < inside.y + inside.h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + y * target->pitch);
    const auto* from =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(picture->pixels) + (y + oy) * picture->pitch) + ox;
    int x = inside.x;
#if defined(__SSE2__)
    for (; x + 4 <= inside.x + inside.w; x += 4) {
      const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
      const __m128i lo = blend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
      const __m128i hi = blend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < inside.x + inside.w; ++x) {
      const Uint32 sp = from[x], dp = row[x];
      const unsigned sa = mul(sp >> 24, a);
      const unsigned sr = mul(mul((sp >> 16) & 0xFF, r), sa), sg = mul(mul((sp >> 8) & 0xFF, g), sa);
      const unsigned sb = mul(mul(sp & 0xFF, b), sa), inva = 255u - sa;
      row[x] = ((sa + mul(inva, dp >> 24)) << 24) | ((sr + mul(inva, (dp >> 16) & 0xFF)) << 16) |
               ((sg + mul(inva, (dp >> 8) & 0xFF)) << 8) | (sb + mul(inva, dp & 0xFF));
    }
  }
}

void SceneRenderer::BlendFill(SDL_Surface* target, const SDL_Rect& rect, const SDL_Rect& clip, Uint8 r, Uint8 g,
                              Uint8 b, Uint8 a) {
  const SDL_Rect bounds{0, 0, target->w, target->h};
  SDL_Rect area, inside;
  if (!SDL_IntersectRect(&rect, &clip, &area) || !SDL_IntersectRect(&area, &bounds, &inside)) return;
  // The renderer's arithmetic: colour premultiplied by alpha, then each channel of the pixel
  // times (255 - alpha), divided by 255 and truncated, plus the colour.
  auto mul = [](unsigned x, unsigned y) { return x * y / 255; };
  const unsigned inva = 255u - a, pr = mul(r, a), pg = mul(g, a), pb = mul(b, a);
#if defined(__SSE2__)
  // Four pixels at a time in 16-bit lanes; t / 255 is (t + 1 + (t >> 8)) >> 8 for every
  // product of two bytes, so the pixels are the same.
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), keep = _mm_set1_epi16(static_cast<short>(inva));
  const __m128i add = _mm_setr_epi16(static_cast<short>(pb), static_cast<short>(pg), static_cast<short>(pr),
                                     static_cast<short>(a), static_cast<short>(pb), static_cast<short>(pg),
                                     static_cast<short>(pr), static_cast<short>(a));
  auto blend = [&](__m128i half) {
    const __m128i t = _mm_mullo_epi16(half, keep);
    return _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8), add);
  };
#endif
  for (int y = inside.y; y < inside.y + inside.h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + y * target->pitch);
    int x = inside.x;
#if defined(__SSE2__)
    for (; x + 4 <= inside.x + inside.w; x += 4) {
      const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
      const __m128i lo = blend(_mm_unpacklo_epi8(px, zero)), hi = blend(_mm_unpackhi_epi8(px, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < inside.x + inside.w; ++x) {
      const Uint32 px = row[x];
      const unsigned sa = mul(inva, px >> 24) + a, sr = mul(inva, (px >> 16) & 0xFF) + pr;
      const unsigned sg = mul(inva, (px >> 8) & 0xFF) + pg, sb = mul(inva, px & 0xFF) + pb;
      row[x] = (sa << 24) | (sr << 16) | (sg << 8) | sb;
    }
  }
}

SDL_Rect SceneRenderer::Reach(const Command& c) {
  float x0 = c.dst.x, y0 = c.dst.y, x1 = c.dst.x + c.dst.w, y1 = c.dst.y + c.dst.h;
  if (c.kind == Command::CopyEx) {
    // Turned about its pivot: within the circle through the corner farthest from it.
    const float px = c.dst.x + c.centre.x, py = c.dst.y + c.centre.y;
    const float dx = std::max(std::abs(px - x0), std::abs(x1 - px)), dy = std::max(std::abs(py - y0), std::abs(y1 - py));
    const float rr = std::sqrt(dx * dx + dy * dy);
    x0 = px - rr, y0 = py - rr, x1 = px + rr, y1 = py + rr;
  } else if (c.kind == Command::Quad) {
    x0 = y0 = 1e9f;
    x1 = y1 = -1e9f;
    for (const SDL_Vertex& v : c.quad) {
      x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
      x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
    }
  }
  const float kMax = 1e6f;  // far off the picture either way
  x0 = std::clamp(x0, -kMax, kMax), y0 = std::clamp(y0, -kMax, kMax);
  x1 = std::clamp(x1, -kMax, kMax), y1 = std::clamp(y1, -kMax, kMax);
  const int ix = static_cast<int>(std::floor(x0)) - 2, iy = static_cast<int>(std::floor(y0)) - 2;
  return {ix, iy, static_cast<int>(std::ceil(x1)) + 2 - ix, static_cast<int>(std::ceil(y1)) + 2 - iy};
}

bool SceneRenderer::Resizes(const Command& c) {
  if (c.kind == Command::Fill) return false;
  if (c.kind != Command::Copy) return true;  // turned pictures and quads too: drawn whole or not at all
  int w = c.src.w, h = c.src.h;
  if (!c.hasSrc && SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h) != 0) return true;
  return static_cast<int>(c.dst.w) != w || static_cast<int>(c.dst.h) != h;
}

bool SceneRenderer::ChangedArea(const SDL_Rect& scene, std::vector<SDL_Rect>& areas) const {
  // Several parts apart (a clock at the top, a card dealt below) are kept apart: their
  // bounding box would take in most of the picture between them.
  areas.clear();
  auto add = [&](const Command& c) {
    const SDL_Rect reach = Reach(c);
    SDL_Rect part;
    if (SDL_IntersectRect(&reach, &scene, &part)) areas.push_back(part);
  };
  const std::size_t n = std::max(commands_.size(), lastCommands_.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (i >= commands_.size()) add(lastCommands_[i]);
    else if (i >= lastCommands_.size()) add(commands_[i]);
    else if (std::memcmp(&commands_[i], &lastCommands_[i], sizeof(Command)) != 0) add(commands_[i]), add(lastCommands_[i]);
  }
  // Parts that meet become one (each part is drawn whole on its own, so they must not
  // overlap), and a resized picture a part would cut goes in whole.
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t i = 0; i < areas.size(); ++i)
      for (std::size_t j = i + 1; j < areas.size();)
        if (SDL_HasIntersection(&areas[i], &areas[j])) {
          SDL_UnionRect(&areas[i], &areas[j], &areas[i]);
          areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
          j = i + 1;
          grew = true;
        } else {
          ++j;
        }
    for (const Command& c : commands_) {
      if (!Resizes(c)) continue;
      const SDL_Rect whole = Reach(c);
      SDL_Rect reach;  // the scene clips every frame alike
      if (!SDL_IntersectRect(&whole, &scene, &reach)) continue;
      for (SDL_Rect& area : areas) {
        SDL_Rect both;
        if (!SDL_IntersectRect(&reach, &area, &both) || SDL_RectEquals(&both, &reach)) continue;
        SDL_UnionRect(&area, &reach, &area);
        grew = true;
      }
    }
    // Many small parts cost more to go over than the box around the two closest.
    while (!grew && areas.size() > 8) {
      std::size_t bi = 0, bj = 1;
      long best = -1;
      for (std::size_t i = 0; i < areas.size(); ++i)
        for (std::size_t j = i + 1; j < areas.size(); ++j) {
          SDL_Rect u;
          SDL_UnionRect(&areas[i], &areas[j], &u);
          const long extra = static_cast<long>(u.w) * u.h - static_cast<long>(areas[i].w) * areas[i].h -
                             static_cast<long>(areas[j].w) * areas[j].h;
          if (best < 0 || extra < best) best = extra, bi = i, bj = j;
        }
      SDL_UnionRect(&areas[bi], &areas[bj], &areas[bi]);
      areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bj));
      grew = true;
    }
  }
  long total = 0;
  for (const SDL_Rect& area : areas) total += static_cast<long>(area.w) * area.h;
  // Past half the picture, drawing all of it costs hardly more.
  return total * 2 < static_cast<long>(scene.w) * scene.h;
}

bool SceneRenderer::CoversScene(const Visual& v) {
  // An opaque felt or plain sprite over the whole scene hides the fill beneath it.
  engine::Color c;
  std::string name;
  if (v.kind == VisualKind::Image) {
    auto* i = static_cast<engine::Image*>(v.component);
    c = i->color;
    name = i->sprite.name;
    if (!i->sprite) return c.a * v.alpha >= 0.999f && Place(*v.object, VisualSize(v)).half.x >= kWorldWidth / 2 &&
                           Place(*v.object, VisualSize(v)).half.y >= kWorldHeight / 2;
  } else if (v.kind == VisualKind::Sprite) {
    auto* sr = static_cast<engine::SpriteRenderer*>(v.component);
    c = sr->color;
    name = sr->sprite.name;
  } else {
    return false;
  }
  if (c.a * v.alpha < 0.999f) return false;
  const PictureLook* look = FindSprite(name);
  if (!look || (look->kind != PictureKind::Felt && look->kind != PictureKind::Solid)) return false;
  const Placement p = Place(*v.object, VisualSize(v));
  return std::abs(p.rotation) < 0.01f && std::abs(p.centre.x) + kWorldWidth / 2 <= p.half.x + 0.01f &&
         std::abs(p.centre.y) + kWorldHeight / 2 <= p.half.y + 0.01f;
}

float SceneRenderer::FlipOpening(const engine::GameObject& o, double now) {
  auto* a = o.GetComponent<engine::Animator>();
  if (!a) return 1;
  auto it = flips_.find(a);
  if (a->IsInState("Flip")) {
    FlipTrack& t = flips_[a];
    t.animator = a;
    const float len = a->StateLength("Flip");
    t.length = len > 0 ? len : 0.2f;
    t.closing = true;
    // When the face will be on, so the opening is timed even if no frame is drawn then.
    t.openedAt = now + std::max(0.0, static_cast<double>(t.length - a->StateTime()));
    // First half: the back narrows to an edge; the face appears when the state ends.
    return std::cos(std::clamp(a->StateTime() / t.length, 0.0f, 1.0f) * kPi / 2);
  }
  if (it == flips_.end() || it->second.animator.Get() != a) return 1;
  FlipTrack& t = it->second;
  t.closing = false;
  const float p = static_cast<float>((now - t.openedAt) / t.length);
  if (p >= 1) {
    flips_.erase(it);
    return 1;
  }
  return std::sin(std::clamp(p, 0.0f, 1.0f) * kPi / 2);
}

std::string SceneRenderer::PictureKey(const std::string& name, int w, int h, int quarterDegrees, bool withLabel) {
  std::string key = name;
  key += '|';
  key += std::to_string(w);
  key += 'x';
  key += std::to_string(h);
  if (quarterDegrees) {
    key += '@';
    key += std::to_string(quarterDegrees);
  }
  if (!withLabel) key += "|plain";
  return key;
}

SceneRenderer::Picture& SceneRenderer::Store(std::string key, SurfacePtr s) {
  Picture p;
  if (s) {
    p.texture = SDL_CreateTextureFromSurface(renderer_, s.get());
    p.id = ++textureIds_;
    p.w = s->w;
    p.h = s->h;
    p.opaque = true;
    for (int y = 0; y < s->h && p.opaque; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x)
        if ((row[x] >> 24) != 0xFF) {
          p.opaque = false;
          break;
        }
    }
  }
  if (software_) p.pixels = std::move(s);
  p.lastUsed = frame_;
  p.ahead = paintingAhead_;
  ++stats_.pictures;
  return cache_.insert_or_assign(std::move(key), std::move(p)).first->second;
}

SceneRenderer::Picture* SceneRenderer::PictureFor(const std::string& name, int w, int h, int quarterDegrees,
                                                  bool withLabel) {
  w = std::clamp(w, 1, 2048);
  h = std::clamp(h, 1, 2048);
  std::string key = PictureKey(name, w, h, quarterDegrees, withLabel);
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    SurfacePtr s;
    if (quarterDegrees) {
      // A card dealt spinning takes a new angle every frame: it is painted once and turned from that.
      Picture* flat = software_ ? PictureFor(name, w, h, 0, withLabel) : nullptr;
      if (flat && flat->pixels) s = Turned(flat->pixels.get(), static_cast<float>(quarterDegrees) / 4);
      else if ((s = pictures_.Paint(name, w, h, withLabel)))
        s = Turned(s.get(), static_cast<float>(quarterDegrees) / 4);
    } else {
      s = pictures_.Paint(name, w, h, withLabel);
    }
    return &Store(std::move(key), std::move(s));
  }
  it->second.lastUsed = frame_;
  it->second.ahead = it->second.ahead && paintingAhead_;
  return &it->second;
}

bool SceneRenderer::PaintAhead(const engine::World& world, const Viewport& viewport, double seconds) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  viewport_ = &viewport;
  paintingAhead_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{paintingAhead_};
  // The scene is looked over again now and then: what it holds hidden changes with it.
  if (ahead_.empty() && (!aheadEver_ || frame_ >= aheadListedAt_ + 30)) {
    aheadEver_ = true;
    aheadListedAt_ = frame_;
    ListAhead(world);
  }
  // The picture kept under a popup is made when one first shows: made here, the frame that
  // shows it need not clear two megabytes for it.
  if (target_ && !kept_) kept_.reset(SDL_CreateRGBSurfaceWithFormat(0, target_->w, target_->h, 32, SDL_PIXELFORMAT_ARGB8888));
  while (!ahead_.empty()) {
    Ahead& a = ahead_.front();
    auto it = cache_.find(a.key);
    if (it == cache_.end()) {
      if (!a.job) a.job = std::make_unique<PaintJob>(pictures_, a.name, a.w, a.h, a.withLabel);
      if (a.job->Step(Canvas::kBlock)) Store(a.key, a.job->Take());
    } else {
      if (!a.sizedKey.empty())
        ResizedFor(a.sizedKey, it->second, SDL_Rect{0, 0, a.w, a.h}, a.sizedW, a.sizedH);
      ahead_.pop_front();
    }
    if (Clock::now() >= end) break;
  }
  if (!ahead_.empty()) return true;
  return GlyphsAhead(end);
}

bool SceneRenderer::GlyphsAhead(std::chrono::steady_clock::time_point end) {
  // A text that changes (a stack, the pot, a timer) takes glyphs at the face and size it was
  // shown at: the printable ASCII ones are made for each Latin face and size in use, outlined
  // where that text is. Well below the count at which the glyphs are let go.
  constexpr std::size_t kMost = 4000;
  if (glyphs_.size() >= kMost) return false;
  std::map<std::pair<int, int>, bool> sizes;  // outlined
  for (const auto& [key, g] : glyphs_) {
    bool& outlined = sizes[{std::get<0>(key), std::get<1>(key)}];
    outlined = outlined || g.outline != nullptr;
  }
  for (const auto& [size, outlined] : sizes) {
    const Face face = static_cast<Face>(size.first);
    if (face == Face::Japanese || glyphsAhead_.count({size.first, size.second, outlined})) continue;
    for (char32_t cp = 0x21; cp < 0x7F; ++cp) {
      Glyph* g = GlyphFor(face, size.second, cp);
      if (outlined && g && !g->outlineTried) MakeOutline(*g, face, size.second, cp);
      if (std::chrono::steady_clock::now() >= end || glyphs_.size() >= kMost) return glyphs_.size() < kMost;
    }
    glyphsAhead_.insert({size.first, size.second, outlined});
  }
  return false;
}

void SceneRenderer::AddAhead(const std::string& name, int w, int h, bool withLabel, const std::string& sizedKey,
                             int sizedW, int sizedH) {
  std::string key = PictureKey(name, w, h, 0, withLabel);
  if (cache_.count(key) || !aheadListed_.insert(key).second) return;
  Ahead& a = ahead_.emplace_back();
  a.key = std::move(key);
  a.name = name;
  a.w = w, a.h = h;
  a.withLabel = withLabel;
  a.sizedKey = sizedKey;
  a.sizedW = sizedW, a.sizedH = sizedH;
}

void SceneRenderer::ListAhead(const engine::World& world) {
  for (const engine::GameObject* root : world.Roots()) ListAhead(*root);
  // A card may be dealt any face, and comes face down: each at every size the scene has drawn
  // or holds a card at.
  for (const std::string& name : CataloguedSprites()) {
    const PictureLook* look = FindSprite(name);
    if (!look || (look->kind != PictureKind::CardFace && look->kind != PictureKind::CardBack)) continue;
    for (const auto& [w, h, sizedW, sizedH] : cardSizes_) {
      std::string sized;
      if (sizedW > 0) sized = name + "|" + std::to_string(w) + "x" + std::to_string(h);
      AddAhead(name, w, h, true, sized, sizedW, sizedH);
    }
  }
}

// Every object, shown or not, as DrawPicture would size its picture at its place and scale now.
void SceneRenderer::ListAhead(const engine::GameObject& o) {
  for (const auto& c : o.Components()) {
    if (!c->enabled) continue;
    Visual v;
    v.object = const_cast<engine::GameObject*>(&o);
    v.component = c.get();
    if (auto* s = dynamic_cast<engine::SpriteRenderer*>(c.get())) {
      if (!s->sprite) continue;
      v.kind = VisualKind::Sprite;
      ListAhead(s->sprite.name, v, false);
    } else if (auto* i = dynamic_cast<engine::Image*>(c.get())) {
      if (!i->sprite || IsPlainRectangle(i->sprite.name)) continue;
      v.kind = VisualKind::Image;
      // A text over the picture that is empty or hidden now may be written later (a bubble's
      // words): the picture without its drawn label is painted too.
      bool ownLabel = false, mayLabel = false;
      const Placement p = Place(o, VisualSize(v));
      for (std::size_t k = 0; k < o.childCount() && !ownLabel; ++k) {
        const engine::GameObject* child = o.GetChild(k);
        const auto* t = child->GetComponent<engine::Text>();
        if (!t) continue;
        const engine::Vec3 at = child->position();
        if (!p.Contains({at.x, at.y})) continue;
        mayLabel = true;
        ownLabel = t->enabled && child->activeSelf() && !t->text.empty();
      }
      ListAhead(i->sprite.name, v, ownLabel);
      if (mayLabel && !ownLabel) ListAhead(i->sprite.name, v, true);
      // A slider's knob, at the size DrawSliderValue gives it.
      if (auto* bar = o.GetComponent<engine::Scrollbar>(); bar && bar->enabled) {
        const float knob = p.half.y * 1.5f;
        const int px = std::max(1, static_cast<int>(std::lround(knob * 2 * viewport_->pixelsPerUnit())));
        AddAhead(kSliderKnobSprite, std::clamp(px, 1, 2048), std::clamp(px, 1, 2048), true, "", 0, 0);
      }
    }
  }
  for (std::size_t i = 0; i < o.childCount(); ++i) ListAhead(*o.GetChild(i));
}

void SceneRenderer::ListAhead(const std::string& name, const Visual& v, bool ownLabel) {
  if (!FindSprite(name)) return;  // a placeholder is painted when shown, with its warning
  const engine::Vec2 size = VisualSize(v);
  const Placement p = Place(*v.object, size);
  const float ppu = viewport_->pixelsPerUnit();
  const engine::Vec2 scale = v.object->LossyScale();
  const int pw = static_cast<int>(std::lround(std::abs(size.x) * SnapScale(scale.x) * ppu));
  const int ph = static_cast<int>(std::lround(std::abs(size.y) * SnapScale(scale.y) * ppu));
  if (pw <= 0 || ph <= 0 || pw > 2048 || ph > 2048 || p.half.x * ppu < 0.25f || p.half.y * ppu < 0.25f) return;
  // The resized copy DrawPicture makes of a picture that lies still and whole on the scene.
  std::string sized;
  int iw = 0, ih = 0;
  const engine::Vec2 c = viewport_->ToPixels(p.centre);
  const float w = p.half.x * 2 * ppu, h = p.half.y * 2 * ppu;
  const SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
  iw = static_cast<int>(dst.w), ih = static_cast<int>(dst.h);
  const SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), iw, ih};
  const PixelRect& scene = viewport_->scene();
  if (software_ && std::abs(p.rotation) < 0.01f && !p.mirrorX && !p.mirrorY && (iw != pw || ih != ph) && iw > 0 &&
      ih > 0 && at.x >= scene.x && at.y >= scene.y && at.x + iw <= scene.x + scene.w && at.y + ih <= scene.y + scene.h) {
    sized = name;
    sized += ownLabel ? "|plain" : "|";
    sized += std::to_string(pw);
    sized += 'x';
    sized += std::to_string(ph);
  }
  // The table's empty card slots are drawn at a card's size: they tell it before any card is dealt.
  if (const PictureLook* look = FindSprite(name); look->kind == PictureKind::CardBack ||
                                                  look->kind == PictureKind::CardFace || look->kind == PictureKind::CardSlot)
    cardSizes_.insert({pw, ph, sized.empty() ? 0 : iw, sized.empty() ? 0 : ih});
  AddAhead(name, pw, ph, !ownLabel, sized, iw, ih);
}

SceneRenderer::Picture* SceneRenderer::ResizedFor(const std::string& key, Picture& from, const SDL_Rect& src, int w,
                                                  int h) {
  std::string k = key;
  k += '>';
  k += std::to_string(src.w);
  k += 'x';
  k += std::to_string(src.h);
  k += '>';
  k += std::to_string(w);
  k += 'x';
  k += std::to_string(h);
  auto it = cache_.find(k);
  if (it == cache_.end()) {
    Picture p;
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Rect part = src;
    if (s && from.pixels && SDL_SoftStretchLinear(from.pixels.get(), &part, s.get(), nullptr) == 0) {
      p.texture = SDL_CreateTextureFromSurface(renderer_, s.get());
      p.id = ++textureIds_;
      p.w = w;
      p.h = h;
      p.opaque = from.opaque;
      p.ahead = paintingAhead_;
      if (software_) p.pixels = std::move(s);
    }
    it = cache_.emplace(std::move(k), std::move(p)).first;
    ++stats_.pictures;
  }
  it->second.lastUsed = frame_;
  it->second.ahead = it->second.ahead && paintingAhead_;
  return &it->second;
}

void SceneRenderer::Evict() {
  constexpr std::size_t kKeep = 400;
  if (cache_.size() <= kKeep) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    // What was painted ahead stays until it is drawn: the list of it is finite, and it
    // would only be painted again, in a frame.
    if (frame_ - it->second.lastUsed > 120 && !it->second.ahead) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

void SceneRenderer::DrawPicture(const Visual& v, const engine::Sprite& sprite, engine::Color color, float fill,
                                float squeeze) {
  const engine::Vec2 size = VisualSize(v);
  Placement p = Place(*v.object, size);
  p.half.x *= squeeze;
  const float ppu = viewport_->pixelsPerUnit();
  const engine::Vec2 scale = v.object->LossyScale();
  const int pw = static_cast<int>(std::lround(std::abs(size.x) * SnapScale(scale.x) * ppu));
  const int ph = static_cast<int>(std::lround(std::abs(size.y) * SnapScale(scale.y) * ppu));
  if (pw <= 0 || ph <= 0 || p.half.x * ppu < 0.25f || p.half.y * ppu < 0.25f) return;

  // Press and disabled states, from the engine's button and the press animation.
  float shade = 1, pop = 1;
  if (auto* b = v.object->GetComponent<engine::Button>()) {
    if (b->pressed) shade = 0.72f, pop = 0.96f;
    else if (!b->IsInteractable()) shade = 0.55f, color.a *= 0.85f;
  }
  if (auto* a = v.object->GetComponent<engine::Animator>(); a && a->IsInState("Pressed")) {
    const float len = std::max(0.15f, a->StateLength("Pressed"));
    if (a->StateTime() < len) {
      const float t = a->StateTime() / len;
      pop = 1 - 0.06f * std::sin(t * kPi);
      shade = std::min(shade, 1 - 0.25f * std::sin(t * kPi));
    }
  }
  p.half.x *= pop;
  p.half.y *= pop;

  // The software renderer turns a picture anew on every draw; a tilted card keeps its
  // tilt, so a turned copy is made once instead.
  const bool preTurn = software_ && std::abs(p.rotation) >= 0.01f && !p.mirrorX && !p.mirrorY && squeeze == 1 &&
                       pop == 1 && fill == 1;
  const int quarters = preTurn ? static_cast<int>(std::lround(std::fmod(p.rotation, 360.0f) * 4)) : 0;
  // A button the scene labels with a text of its own (a child text over the picture) gets
  // its picture without the drawn label.
  bool ownLabel = false;
  if (v.kind == VisualKind::Image)
    for (std::size_t i = 0; i < v.object->childCount() && !ownLabel; ++i) {
      const engine::GameObject* child = v.object->GetChild(i);
      const auto* t = child->GetComponent<engine::Text>();
      if (!t || !t->enabled || !child->activeSelf() || t->text.empty()) continue;
      const engine::Vec3 at = child->position();
      ownLabel = p.Contains({at.x, at.y});
    }
  Picture* pic = PictureFor(sprite.name, pw, ph, quarters, !ownLabel);
  if (!pic || !pic->texture) return;
  if (quarters) {
    const engine::Vec2 c = viewport_->ToPixels(p.centre);
    const float k = p.half.x * 2 * ppu / static_cast<float>(pw);
    const float w = static_cast<float>(pic->w) * k, h = static_cast<float>(pic->h) * k;
    SDL_FRect dst{std::round(c.x - w / 2), std::round(c.y - h / 2), w, h};
    QueueCopy(pic->texture, pic->id, pic->pixels.get(), nullptr, dst, Byte(color.r * shade), Byte(color.g * shade),
              Byte(color.b * shade), Byte(color.a), SDL_BLENDMODE_BLEND);
    ++stats_.drawCalls;
    return;
  }
  const Uint8 cr = Byte(color.r * shade), cg = Byte(color.g * shade), cb = Byte(color.b * shade), ca = Byte(color.a);
  const bool plainCopy = pic->opaque && ca == 255 && std::abs(p.rotation) < 0.01f;
  const SDL_BlendMode blend = plainCopy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  const engine::Vec2 c = viewport_->ToPixels(p.centre);
  const float w = p.half.x * 2 * ppu, h = p.half.y * 2 * ppu;
  SDL_FRect dst{c.x - w / 2, c.y - h / 2, w * fill, h};
  SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(static_cast<float>(pw) * fill))), ph};
  SDL_FPoint pivot{w / 2, h / 2};
  const int flip = (p.mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (p.mirrorY ? SDL_FLIP_VERTICAL : 0);
  // The software renderer resizes a picture drawn at any other whole-pixel size on every
  // draw (most are, by a pixel: sizes are rounded, the drawn rectangle truncated); a picture
  // that keeps its size is resized once. Only where no clipping cuts it: the renderer clips
  // a resized picture by its source, which a copy resized beforehand cannot repeat.
  const int iw = static_cast<int>(dst.w), ih = static_cast<int>(dst.h);
  const SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), iw, ih};
  const PixelRect& scene = viewport_->scene();
  if (software_ && std::abs(p.rotation) < 0.01f && !flip && pop == 1 && squeeze == 1 && fill == 1 &&
      (iw != src.w || ih != src.h) && iw > 0 && ih > 0 && at.x >= scene.x && at.y >= scene.y &&
      at.x + iw <= scene.x + scene.w && at.y + ih <= scene.y + scene.h) {
    std::string key = sprite.name;
    key += ownLabel ? "|plain" : "|";
    key += std::to_string(pw);
    key += 'x';
    key += std::to_string(ph);
    Picture* sized = ResizedFor(key, *pic, src, iw, ih);
    if (sized && sized->texture) {
      const SDL_FRect whole{dst.x, dst.y, static_cast<float>(iw), static_cast<float>(ih)};
      QueueCopy(sized->texture, sized->id, sized->pixels.get(), nullptr, whole, cr, cg, cb, ca, blend);
      ++stats_.drawCalls;
      return;
    }
  }
  QueueCopy(pic->texture, pic->id, pic->pixels.get(), &src, dst, cr, cg, cb, ca, blend);
  if (std::abs(p.rotation) >= 0.01f || flip) {
    Command& c = commands_.back();
    c.kind = Command::CopyEx;
    c.angle = -p.rotation;
    c.centre = pivot;
    c.flip = flip;
  }
  ++stats_.drawCalls;
}

void SceneRenderer::DrawSliderValue(const Visual& v, const engine::Scrollbar& bar) {
  // The engine's scrollbar is a value only: show it as a filled part and a knob on the track.
  const Placement track = Place(*v.object, VisualSize(v));
  if (track.half.x <= 0 || track.half.y <= 0) return;
  const float value = bar.value();
  const bool live = bar.interactable;
  Placement fill = track;
  fill.half.y *= 0.45f;
  fill.half.x = track.half.x * value;
  const float a = -track.rotation * kPi / 180;
  const float shift = -track.half.x + fill.half.x;
  fill.centre = {track.centre.x + shift * std::cos(a), track.centre.y - shift * std::sin(a)};
  engine::Color gold{0.95f, 0.75f, 0.25f, 0.85f * v.alpha};
  if (!live) gold = {0.6f, 0.6f, 0.6f, 0.6f * v.alpha};
  if (fill.half.x > 0) DrawSolid(fill, gold, 1);
  const float knob = track.half.y * 1.5f, ppu = viewport_->pixelsPerUnit();
  const int px = std::max(1, static_cast<int>(std::lround(knob * 2 * ppu)));
  Picture* pic = PictureFor(kSliderKnobSprite, px, px);
  if (!pic || !pic->texture) return;
  const float along = -track.half.x + 2 * track.half.x * value;
  const engine::Vec2 at = viewport_->ToPixels({track.centre.x + along * std::cos(a), track.centre.y - along * std::sin(a)});
  const float size = knob * 2 * ppu;
  const Uint8 k = live ? 255 : 150;
  const SDL_FRect dst{at.x - size / 2, at.y - size / 2, size, size};
  QueueCopy(pic->texture, pic->id, pic->pixels.get(), nullptr, dst, k, k, k, Byte(v.alpha), SDL_BLENDMODE_BLEND);
  ++stats_.drawCalls;
}

void SceneRenderer::DrawSolid(const Placement& p, engine::Color color, float fill) {
  if (color.a <= 0 || fill <= 0) return;
  const float ppu = viewport_->pixelsPerUnit();
  if (std::abs(p.rotation) < 0.01f) {
    const engine::Vec2 c = viewport_->ToPixels(p.centre);
    const float w = p.half.x * 2 * ppu, h = p.half.y * 2 * ppu;
    Command& cmd = NewCommand(Command::Fill);
    cmd.dst = SDL_FRect{c.x - w / 2, c.y - h / 2, w * fill, h};
    cmd.r = Byte(color.r), cmd.g = Byte(color.g), cmd.b = Byte(color.b), cmd.a = Byte(color.a);
  } else {
    const float a = p.rotation * kPi / 180;
    const float cs = std::cos(a), sn = std::sin(a);
    const SDL_Color col{Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
    SDL_Vertex* vx = NewCommand(Command::Quad).quad;
    const float xs[4] = {-p.half.x, p.half.x * (2 * fill - 1), p.half.x * (2 * fill - 1), -p.half.x};
    const float ys[4] = {-p.half.y, -p.half.y, p.half.y, p.half.y};
    for (int i = 0; i < 4; ++i) {
      const engine::Vec2 w{p.centre.x + xs[i] * cs - ys[i] * sn, p.centre.y + xs[i] * sn + ys[i] * cs};
      const engine::Vec2 px = viewport_->ToPixels(w);
      vx[i].position = {px.x, px.y};
      vx[i].color = col;
    }
  }
  ++stats_.drawCalls;
}

SceneRenderer::Glyph* SceneRenderer::GlyphFor(Face face, int px, char32_t cp) {
  const auto key = std::make_tuple(static_cast<int>(face), px, cp);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return &it->second;
  Glyph g;
  TTF_Font* f = fonts_.Font(face, px);
  if (f) {
    int advance = 0;
    if (TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), nullptr, nullptr, nullptr, nullptr, &advance) == 0)
      g.advance = advance;
    g.ascent = TTF_FontAscent(f);
    if (cp != ' ' && cp != 0x3000) {
      SurfacePtr s(TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255}));
      if (s) {
        g.w = s->w;
        g.h = s->h;
        g.fill.reset(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (g.fill) SDL_SetSurfaceBlendMode(g.fill.get(), SDL_BLENDMODE_BLEND);
      }
    }
  }
  ++stats_.glyphs;
  return &glyphs_.emplace(key, std::move(g)).first->second;
}

void SceneRenderer::MakeOutline(Glyph& g, Face face, int px, char32_t cp) {
  g.outlineTried = true;
  (void)face;
  (void)cp;
  SDL_Surface* src = g.fill.get();
  if (!src) return;
  const int pad = std::max(1, px / 14);
  const int w = src->w + 2 * pad, h = src->h + 2 * pad;
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!out) return;
  // Dilate the glyph's coverage by the pad: the outline is the dark halo behind the fill.
  std::vector<Uint8> alpha(static_cast<std::size_t>(src->w * src->h));
  for (int y = 0; y < src->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(src->pixels) + y * src->pitch);
    for (int x = 0; x < src->w; ++x) alpha[static_cast<std::size_t>(y * src->w + x)] = static_cast<Uint8>(row[x] >> 24);
  }
  std::vector<std::pair<int, int>> disc;  // the offsets within the pad's round reach
  for (int dy = -pad; dy <= pad; ++dy)
    for (int dx = -pad; dx <= pad; ++dx)
      if (dx * dx + dy * dy <= pad * pad + pad) disc.emplace_back(dx, dy);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
    for (int x = 0; x < w; ++x) {
      int best = 0;
      for (const auto& [dx, dy] : disc) {
        const int sx = x - pad + dx, sy = y - pad + dy;
        if (sx < 0 || sy < 0 || sx >= src->w || sy >= src->h) continue;
        best = std::max(best, static_cast<int>(alpha[static_cast<std::size_t>(sy * src->w + sx)]));
        if (best == 255) break;
      }
      row[x] = (static_cast<Uint32>(best) << 24) | 0x141414u;
    }
  }
  SDL_SetSurfaceBlendMode(out.get(), SDL_BLENDMODE_BLEND);
  g.outline = std::move(out);
  g.pad = pad;
}

void SceneRenderer::DrawText(const Visual& v, const engine::Text& text) {
  if (!fonts_.HasAny() || text.fontSize <= 0) return;
  const float ppu = viewport_->pixelsPerUnit();
  const engine::Vec2 scale = v.object->LossyScale();
  const float px = static_cast<float>(text.fontSize) * kWorldPerFontUnit * ppu * std::abs(scale.y);
  if (px < 2) return;  // below two pixels nothing would be legible
  const float alpha = text.color.a * v.alpha;
  if (alpha <= 0.003f) return;

  // Mesh effects (letter spacing) move the engine's quads: take each character's move.
  std::vector<engine::Vec2> moved;
  if (!text.meshEffects.empty()) {
    const std::vector<engine::CharQuad> base = text.LayOut();
    const std::vector<engine::CharQuad> after = text.BuildMesh();
    moved.resize(std::min(base.size(), after.size()));
    for (std::size_t i = 0; i < moved.size(); ++i) moved[i] = after[i].corners[0] - base[i].corners[0];
  }
  // Everything the picture depends on; its alpha is applied when drawn, so fades reuse it.
  const engine::Vec2 size = text.transform().size;
  std::string key = text.text;
  char buf[160];
  std::snprintf(buf, sizeof buf, "|%.2f|%.1f|%.1f|%d|%d|%d|%d|%d|%.3f", px, std::abs(size.x * scale.x) * ppu,
                std::abs(size.y * scale.y) * ppu, static_cast<int>(text.alignment), text.richText ? 1 : 0,
                static_cast<int>(Byte(text.color.r)), static_cast<int>(Byte(text.color.g)),
                static_cast<int>(Byte(text.color.b)), scale.x / scale.y);
  key += buf;
  for (const engine::Vec2& m : moved) {
    std::snprintf(buf, sizeof buf, "|%.2f,%.2f", m.x, m.y);
    key += buf;
  }
  TextBlock& block = texts_[&text];
  block.lastUsed = frame_;
  if (block.key != key) {
    if (block.texture) SDL_DestroyTexture(block.texture);
    block = TextBlock{};
    block.key = key;
    block.lastUsed = frame_;
    if (!ComposeText(v, text, px, moved, block)) return;
  }
  if (!block.texture) return;
  const engine::Vec2 pivot = viewport_->ToPixels({v.object->position().x, v.object->position().y});
  const float rot = v.object->WorldRotationZ();
  SDL_FRect d{pivot.x + block.left, pivot.y + block.top, static_cast<float>(block.w), static_cast<float>(block.h)};
  QueueCopy(block.texture, block.id, block.pixels.get(), nullptr, d, 255, 255, 255, Byte(alpha), SDL_BLENDMODE_BLEND);
  if (std::abs(rot) >= 0.01f) {
    Command& c = commands_.back();
    c.kind = Command::CopyEx;
    c.angle = -rot;
    c.centre = SDL_FPoint{-block.left, -block.top};
  }
  ++stats_.drawCalls;
}

bool SceneRenderer::ComposeText(const Visual& v, const engine::Text& text, float px,
                                const std::vector<engine::Vec2>& moved, TextBlock& block) {
  const float ppu = viewport_->pixelsPerUnit();
  const engine::Vec2 scale = v.object->LossyScale();
  std::vector<StyledChar> chars = ParseText(text);
  if (chars.empty()) return false;
  const float unitToPx = px / static_cast<float>(text.fontSize);
  const engine::Vec2 box = engine::Vec2{std::abs(text.transform().size.x * scale.x),
                                        std::abs(text.transform().size.y * scale.y)} * ppu;
  const TextLayout layout = LayOutText(chars, px, box, [&](const StyledChar& c, int size) {
    const int cs = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * c.size)));
    return static_cast<float>(GlyphFor(fonts_.FaceFor(c.cp, c.bold), cs, c.cp)->advance);
  });
  const float size = px * layout.fit;
  const int isize = std::max(1, static_cast<int>(std::lround(size)));
  const float lineH = size * 1.2f;
  const int column = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
  const float blockH = static_cast<float>(layout.lineCount) * lineH;
  // Top of the block from the pivot (pixels, y down), and each line's left edge.
  const float top = row == 0 ? -box.y / 2 : (row == 1 ? -blockH / 2 : box.y / 2 - blockH);
  auto lineLeft = [&](int line) {
    const float w = layout.lineWidths[static_cast<std::size_t>(line)];
    return column == 0 ? -box.x / 2 : (column == 1 ? -w / 2 : box.x / 2 - w);
  };
  std::vector<GlyphStamp> stamps;
  for (const PlacedChar& pl : layout.placed) {
    const StyledChar& ch = chars[pl.index];
    if (ch.cp == ' ') continue;
    const int csize = std::max(1, static_cast<int>(std::lround(static_cast<float>(isize) * ch.size)));
    const Face face = fonts_.FaceFor(ch.cp, ch.bold);
    Glyph* g = GlyphFor(face, csize, ch.cp);
    if (!g->fill) continue;
    const engine::Vec2 m = pl.index < moved.size() ? moved[pl.index] : engine::Vec2{};
    const float baseline = top + static_cast<float>(pl.line) * lineH + (lineH - size) / 2 + size * 0.93f;
    const float gx = lineLeft(pl.line) + pl.x + m.x * unitToPx * std::abs(scale.x) / std::abs(scale.y);
    const float gy = baseline - static_cast<float>(g->ascent) - m.y * unitToPx;
    const engine::Color col = ch.color;
    // Light text gets a dark halo so it reads over the felt.
    const bool light = 0.3f * col.r + 0.59f * col.g + 0.11f * col.b > 0.55f;
    if (light && !g->outlineTried) MakeOutline(*g, face, csize, ch.cp);
    SDL_Surface* outline = light ? g->outline.get() : nullptr;
    stamps.push_back({g->fill.get(), outline, outline ? g->pad : 0, gx, gy, col});
  }
  float left = 0, topEdge = 0;
  SurfacePtr picture = StampGlyphs(stamps, left, topEdge);
  if (!picture) return false;
  block.texture = SDL_CreateTextureFromSurface(renderer_, picture.get());
  if (!block.texture) return false;
  block.id = ++textureIds_;
  SDL_SetTextureBlendMode(block.texture, SDL_BLENDMODE_BLEND);
  block.left = left;
  block.top = topEdge;
  block.w = picture->w;
  block.h = picture->h;
  if (software_) block.pixels = std::move(picture);
  return true;
}

}  // namespace frontend
