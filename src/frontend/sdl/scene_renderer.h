#pragma once
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/handle.h"
#include "engine/world.h"
#include "frontend/sdl/fonts.h"
#include "frontend/sdl/pictures.h"
#include "frontend/sdl/scene_walk.h"
#include "frontend/sdl/viewport.h"

namespace frontend {

// World units per unit of a text's font size: a font size of 30 is 0.3 units tall, about
// 29 pixels in the default 540x960 window.
inline constexpr float kWorldPerFontUnit = 0.01f;

// Draws an engine scene with an SDL renderer: sprites and widgets in stacking order,
// canvas-group alpha, button press and disabled states, card flips, text with mesh
// effects, and bars around the 9:16 picture.
class SceneRenderer {
 public:
  SceneRenderer(SDL_Renderer* renderer, FontSet& fonts, PictureFactory& pictures);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  void Render(const engine::World& world, const Viewport& viewport);
  // Spends about `seconds` painting pictures the scene holds but does not show yet (its
  // hidden screens, the cards' faces at the size the cards are drawn), a band of rows at a
  // time, so that the frame that first shows one finds it painted. The pixels are those
  // the frame would have painted. False once nothing is left to paint for now.
  bool PaintAhead(const engine::World& world, const Viewport& viewport, double seconds);
  // For a frame that is not drawn: keeps up with what a drawn one would have noticed (when
  // each card turned), so that the next frame drawn is as if every one had been.
  void Follow(const engine::World& world);
  // The renderer's target keeps its picture between frames and nothing else draws on it
  // (a surface of our own): a frame that would draw just what the last one drew is not
  // drawn again.
  void SetTargetKeepsPicture(bool keeps) { keepsPicture_ = keeps; }
  // A window that is not presented again goes on showing its last frame: a frame that
  // would draw just that is not drawn (stats().redrawn is false) and need not be presented.
  void SetTargetShowsLastFrame(bool shows) { showsLastFrame_ = shows; }
  // Something else drew on the target: the next frame is drawn whole.
  void TargetDrawnOver() { lastDrawn_ = false; }
  // The surface a software renderer draws into: blended fills (a popup's dimming) are then
  // done here, as the renderer would but several times faster.
  void SetTargetSurface(SDL_Surface* surface) { target_ = surface; }
  // A blended fill of `rect` (clipped to `clip`) in 0xAARRGGBB pixels, as SDL's software
  // renderer blends one.
  static void BlendFill(SDL_Surface* target, const SDL_Rect& rect, const SDL_Rect& clip, Uint8 r, Uint8 g, Uint8 b,
                        Uint8 a);
  // `picture` from (srcX, srcY) blended 1:1 at `at` (clipped to `clip`), tinted and faded by
  // r, g, b and a, as SDL blends a modulated picture; both 0xAARRGGBB.
  static void BlendPicture(SDL_Surface* target, const SDL_Rect& at, const SDL_Rect& clip, SDL_Surface* picture,
                           int srcX, int srcY, Uint8 r, Uint8 g, Uint8 b, Uint8 a);

  struct Stats {
    std::size_t visuals = 0, drawCalls = 0, pictures = 0, glyphs = 0;
    bool redrawn = false;  // false: the frame was the last one's, left as it was
  };
  const Stats& stats() const { return stats_; }
  // What the last Render drew over, in output pixels (empty: nothing).
  const SDL_Rect& LastChanged() const { return lastChanged_; }

 private:
  struct Picture {
    SDL_Texture* texture = nullptr;
    bool opaque = false;  // every pixel solid: drawn without blending, which is much faster in software
    int w = 0, h = 0;
    std::uint64_t lastUsed = 0;
    std::uint64_t id = 0;  // this texture's number: an address may be reused by a new one
    SurfacePtr pixels;  // the painted picture (software only): resized copies are made and faded ones drawn from it
    bool ahead = false;  // painted ahead and not drawn yet: kept until it is
  };
  struct Glyph {
    SurfacePtr fill;
    SurfacePtr outline;  // made on first use: only light text gets one
    int w = 0, h = 0, advance = 0, ascent = 0, pad = 0;
    bool outlineTried = false;
  };
  // A text widget's lines composed into one picture, redrawn only when what it shows changes.
  struct TextBlock {
    std::string key;
    SDL_Texture* texture = nullptr;
    float left = 0, top = 0;  // the picture's corner from the pivot, pixels, y down
    int w = 0, h = 0;
    std::uint64_t lastUsed = 0;
    std::uint64_t id = 0;
    SurfacePtr pixels;  // software only: faded text is blended from it
  };
  struct FlipTrack {
    engine::Handle<engine::Animator> animator;
    float length = 0.2f;
    bool closing = false;
    double openedAt = 0;  // world time the face is (or was) on, the card edge-on
  };

  // `squeeze` narrows the picture about its axis (a card turning over).
  void DrawPicture(const Visual& v, const engine::Sprite& sprite, engine::Color color, float fill, float squeeze);
  void DrawSolid(const Placement& p, engine::Color color, float fill);
  void DrawSliderValue(const Visual& v, const engine::Scrollbar& bar);
  void DrawText(const Visual& v, const engine::Text& text);
  bool ComposeText(const Visual& v, const engine::Text& text, float px, const std::vector<engine::Vec2>& moved,
                   TextBlock& block);
  // `quarterDegrees` non-zero: the picture turned by that many quarter degrees.
  Picture* PictureFor(const std::string& name, int w, int h, int quarterDegrees = 0, bool withLabel = true);
  // The picture's `src` part resized to `w` x `h` as the software renderer resizes it while
  // drawing, made once: drawn 1:1 it gives the same pixels without resizing every frame.
  Picture* ResizedFor(const std::string& key, Picture& from, const SDL_Rect& src, int w, int h);
  static std::string PictureKey(const std::string& name, int w, int h, int quarterDegrees, bool withLabel);
  Picture& Store(std::string key, SurfacePtr s);
  // A picture to paint ahead, and the resized copy of it a frame would draw.
  struct Ahead {
    std::string key, name;
    int w = 0, h = 0;
    bool withLabel = true;
    std::string sizedKey;  // empty: drawn at its own size
    int sizedW = 0, sizedH = 0;
    std::unique_ptr<PaintJob> job;
  };
  bool GlyphsAhead(std::chrono::steady_clock::time_point end);
  void ListAhead(const engine::World& world);
  void ListAhead(const engine::GameObject& o);
  void ListAhead(const std::string& name, const Visual& v, bool ownLabel);
  void AddAhead(const std::string& name, int w, int h, bool withLabel, const std::string& sizedKey, int sizedW,
                int sizedH);
  Glyph* GlyphFor(Face face, int px, char32_t cp);
  void MakeOutline(Glyph& g, Face face, int px, char32_t cp);
  // How far open a card is (1 flat, 0 edge-on) given its flip animation.
  float FlipOpening(const engine::GameObject& o, double now);
  void Evict();
  // Drawing is listed first and done at the end of the frame, unless the list is the last one's.
  struct Command {
    enum Kind : int { Copy, CopyEx, Fill, Quad } kind;
    SDL_Texture* texture;
    std::uint64_t textureId;
    SDL_Surface* pixels;  // the texture's pixels, when kept
    SDL_Rect src;
    int hasSrc;
    SDL_FRect dst;
    Uint8 r, g, b, a;
    SDL_BlendMode blend;
    double angle;
    SDL_FPoint centre;
    int flip;
    SDL_Vertex quad[4];
  };
  Command& NewCommand(Command::Kind kind);
  void QueueCopy(SDL_Texture* texture, std::uint64_t id, SDL_Surface* pixels, const SDL_Rect* src,
                 const SDL_FRect& dst, Uint8 r, Uint8 g, Uint8 b, Uint8 a, SDL_BlendMode blend);
  void Run(const Command& c);
  // A faded or tinted picture drawn 1:1 by our own blend; false: left to the renderer.
  bool BlitsItself(const Command& c);
  // The pixels a command may touch, with a pixel to spare.
  static SDL_Rect Reach(const Command& c);
  // Whether the command resizes its picture while drawing: the renderer then clips it by its
  // source, so it must be drawn whole or not at all.
  static bool Resizes(const Command& c);
  // Where this frame's list differs from the last one's, as parts that do not overlap;
  // false: everywhere, or too much to tell.
  bool ChangedArea(const SDL_Rect& scene, std::vector<SDL_Rect>& areas) const;
  bool CoversScene(const Visual& v);
  // The kept picture is this list's first `keptCount_` commands drawn, on the same scene.
  bool KeptFits(const SDL_Rect& scene, bool backdrop) const;
  bool WorthKeeping(const SDL_Rect& scene, std::size_t count) const;
  void Keep(const SDL_Rect& scene, bool backdrop, std::size_t count);
  void LayBase(const SDL_Rect& area, const SDL_Rect& scene, bool kept, bool backdrop);
  static void CopyPixels(SDL_Surface* from, SDL_Surface* to, const SDL_Rect& rect);

  SDL_Renderer* renderer_;
  FontSet& fonts_;
  PictureFactory& pictures_;
  const Viewport* viewport_ = nullptr;
  std::unordered_map<std::string, Picture> cache_;
  std::map<std::tuple<int, int, char32_t>, Glyph> glyphs_;
  std::map<const engine::Animator*, FlipTrack> flips_;
  std::unordered_map<const engine::Text*, TextBlock> texts_;
  bool software_ = false;
  bool keepsPicture_ = false;
  bool showsLastFrame_ = false;
  SDL_Surface* target_ = nullptr;
  SDL_Rect clip_{};  // where drawing is clipped now
  std::vector<Command> commands_, lastCommands_;
  std::vector<SDL_Rect> changed_;  // this frame's changed parts
  // The scene as the start of an earlier list drew it (software target only).
  SurfacePtr kept_;
  std::vector<Command> keptCommands_;
  std::size_t keptCount_ = 0;
  SDL_Rect keptScene_{};
  bool keptBackdrop_ = false;
  bool lastDrawn_ = false;
  int lastBars_ = -1, lastBackdrop_ = -1;
  PixelRect lastScene_{};
  int lastOutW_ = 0, lastOutH_ = 0;
  std::uint64_t textureIds_ = 0;  // the software renderer turns pictures slowly: keep turned copies
  std::uint64_t frame_ = 0;
  std::deque<Ahead> ahead_;
  std::set<std::string> aheadListed_;  // each picture is painted ahead once at most
  std::uint64_t aheadListedAt_ = 0;     // the frame the scene was last looked over
  bool aheadEver_ = false;
  bool paintingAhead_ = false;
  std::set<std::tuple<int, int, int, int>> cardSizes_;
  std::set<std::tuple<int, int, bool>> glyphsAhead_;  // faces and sizes done: face, pixels, outlined  // painted, resized to (0: not resized)
  Stats stats_;
  SDL_Rect lastChanged_{};
};

}  // namespace frontend
