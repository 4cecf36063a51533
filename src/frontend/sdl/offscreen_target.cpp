// The embedded screen: the desktop's scene renderer on SDL's software renderer, drawing
// into a surface of our own, copied out to the host's memory; the desktop's pointer input
// and mixer. No SDL subsystem is started: none of this needs a video or audio driver.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <set>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/hit_test.h"
#include "engine/log.h"
#include "frontend/embedded_screen.h"
#include "frontend/sdl/fonts.h"
#include "frontend/sdl/keyboard.h"
#include "frontend/sdl/pictures.h"
#include "engine/pointer_input.h"
#include "frontend/sdl/scene_renderer.h"
#include "frontend/sdl/sound.h"
#include "frontend/sdl/viewport.h"
#include "localization/localization.h"

namespace frontend {
namespace {

FontSet::Paths PathsFrom(const ScreenFonts& fonts) {
  FontSet::Paths paths = FontSet::DefaultPaths();
  if (!fonts.latin.empty()) paths.latin = fonts.latin;
  if (!fonts.latinBold.empty()) paths.latinBold = fonts.latinBold;
  if (!fonts.japanese.empty()) paths.japanese = fonts.japanese;
  return paths;
}

// The language the host chose with "setCountry"; English until then, as the desktop's default.
Language SceneLanguage() {
  const Localization* l = Localization::Instance;
  return l && l->IsInitDone() && l->Language() == Enums::LanguageCode::JP ? Language::Japanese : Language::English;
}

}  // namespace

struct EmbeddedScreen::Impl {
  std::unique_ptr<FontSet> fonts;
  std::unique_ptr<PictureFactory> pictures;
  SurfacePtr target;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SceneRenderer> scene;
  Viewport viewport;
  engine::PointerInput pointer;
  int primary = -1;  // the finger that drives the pointer

  ~Impl() { DropRenderer(); }
  void DropRenderer() {
    scene.reset();  // its textures belong to the renderer
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    target.reset();
  }
};

EmbeddedScreen::EmbeddedScreen(const ScreenFonts& fonts) : impl_(std::make_unique<Impl>()) {
  // As the desktop: smooth scaling and turns, read when textures are made.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  impl_->fonts = std::make_unique<FontSet>(PathsFrom(fonts));
}

EmbeddedScreen::~EmbeddedScreen() = default;

int EmbeddedScreen::width() const { return impl_->target ? impl_->viewport.outputWidth() : 0; }
int EmbeddedScreen::height() const { return impl_->target ? impl_->viewport.outputHeight() : 0; }

std::vector<std::string> EmbeddedScreen::FontProblems() const { return impl_->fonts->Problems(); }

bool EmbeddedScreen::Resize(int w, int h, std::string& error) {
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) {
    error = "surface size " + std::to_string(w) + "x" + std::to_string(h) + " is not 1.." +
            std::to_string(kMaxSide) + " pixels each way";
    return false;
  }
  Impl& m = *impl_;
  if (m.target && m.target->w == w && m.target->h == h) return true;
  // The software renderer draws into one surface for its life: a new size takes a new one
  // (pictures are painted for a pixel size, so their cache would not carry over anyway).
  m.DropRenderer();
  m.target.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (m.target) m.renderer = SDL_CreateSoftwareRenderer(m.target.get());
  if (!m.renderer) {
    error = std::string("could not make the frame's picture: ") + SDL_GetError();
    m.DropRenderer();
    return false;
  }
  m.viewport.Resize(w, h);
  return true;
}

bool EmbeddedScreen::Render(const engine::World& world, std::string& error) {
  Impl& m = *impl_;
  if (!m.renderer) {
    error = "no surface size yet";
    return false;
  }
  const Language language = SceneLanguage();
  if (!m.pictures || m.pictures->language() != language) {
    m.scene.reset();
    m.pictures = std::make_unique<PictureFactory>(*m.fonts, language);
  }
  if (!m.scene) {
    m.scene = std::make_unique<SceneRenderer>(m.renderer, *m.fonts, *m.pictures);
    m.scene->SetTargetKeepsPicture(true);  // only the scene draws on the frame's surface
    m.scene->SetTargetSurface(m.target.get());
  }
  m.scene->Render(world, m.viewport);
  SDL_RenderFlush(m.renderer);  // queued drawing reaches the surface
  return true;
}

const std::uint32_t* EmbeddedScreen::Picture(int& pitch) const {
  if (!impl_->target) return nullptr;
  pitch = impl_->target->pitch;
  return static_cast<const std::uint32_t*>(impl_->target->pixels);
}

void EmbeddedScreen::ChangedRows(int& top, int& bottom) const {
  const Impl& m = *impl_;
  top = 0;
  bottom = m.target ? m.target->h : 0;
  if (!m.scene) return;
  const SDL_Rect changed = m.scene->LastChanged();
  top = std::clamp(changed.y, 0, bottom);
  bottom = std::clamp(changed.y + changed.h, top, bottom);
}

bool EmbeddedScreen::PaintAhead(const engine::World& world, double seconds) {
  Impl& m = *impl_;
  // After the first frame: the renderer and its pictures are made by a Render.
  return m.scene && m.scene->PaintAhead(world, m.viewport, seconds);
}

bool EmbeddedScreen::Draw(const engine::World& world, void* pixels, int stride, PixelOrder order, std::string& error) {
  Impl& m = *impl_;
  if (m.renderer && (!pixels || stride < m.target->w * 4)) {
    error = "a row of the frame needs " + std::to_string(m.target->w * 4) + " bytes";
    return false;
  }
  if (!Render(world, error)) return false;
  const int w = m.target->w, h = m.target->h;
  const auto* src = static_cast<const Uint8*>(m.target->pixels);
  auto* dst = static_cast<Uint8*>(pixels);
  for (int y = 0; y < h; ++y) {
    const auto* from = reinterpret_cast<const std::uint32_t*>(src + static_cast<std::size_t>(y) * m.target->pitch);
    auto* to = dst + static_cast<std::size_t>(y) * stride;
    if (order == PixelOrder::Argb32) {
      std::memcpy(to, from, w * 4u);
      continue;
    }
    // 0xAARRGGBB to the bytes R, G, B, A: on a little-endian machine, red and blue change places.
    int x = 0;
#if defined(__SSE2__)
    if constexpr (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
      const __m128i ag = _mm_set1_epi32(static_cast<int>(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
      for (; x + 4 <= w; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i redBlue = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), low),
                                             _mm_slli_epi32(_mm_and_si128(v, low), 16));
        const __m128i swapped = _mm_or_si128(_mm_and_si128(v, ag), redBlue);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x * 4), swapped);
      }
    }
#endif
    for (; x < w; ++x) {
      std::uint32_t v = from[x];
      if constexpr (SDL_BYTEORDER == SDL_LIL_ENDIAN) v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
      else v = (v << 8) | (v >> 24);
      std::memcpy(to + x * 4, &v, 4);
    }
  }
  return true;
}

void EmbeddedScreen::Touch(engine::World& world, TouchAction action, int pointer, float x, float y) {
  Impl& m = *impl_;
  const engine::Vec2 at = m.viewport.ToWorld({x, y});
  switch (action) {
    case TouchAction::Down:
      if (m.primary >= 0) return;
      m.primary = pointer;
      m.pointer.Down(world, at);
      break;
    case TouchAction::Move:
      if (pointer == m.primary) m.pointer.Move(world, at);
      break;
    case TouchAction::Up:
      if (pointer != m.primary) return;
      m.primary = -1;
      m.pointer.Up(world, at);
      m.pointer.Leave();
      break;
    case TouchAction::Cancel:
      // The system took the gesture: what was held is let go, nothing is clicked.
      if (m.primary < 0) return;
      m.primary = -1;
      m.pointer.Up(world, {1e9f, 1e9f});
      m.pointer.Leave();
      break;
  }
}

struct EmbeddedSound::Impl {
  explicit Impl(int rate) : bank(rate) {}
  SoundBank bank;
  Mixer mixer;
  std::atomic<bool> held{false};
  std::set<std::string> warned;  // main thread
  std::vector<float> mix;        // reader's scratch
  std::mutex readMutex;          // one reader at a time for the scratch
};

EmbeddedSound::EmbeddedSound(int rate) : impl_(std::make_unique<Impl>(std::clamp(rate, kMinRate, kMaxRate))) {}
EmbeddedSound::~EmbeddedSound() = default;

int EmbeddedSound::sampleRate() const { return impl_->bank.sampleRate(); }

void EmbeddedSound::Hold(bool held) { impl_->held.store(held, std::memory_order_release); }

bool EmbeddedSound::MakeAhead() { return impl_->bank.MakeNext(); }

void EmbeddedSound::StopAll() { impl_->mixer.DropMissingSources({}); }

// As the desktop's output, with every clip started: the host decides whether it is heard.
void EmbeddedSound::Pump(engine::World& world) {
  Impl& m = *impl_;
  FeedMixer(world, m.bank, m.mixer, true, m.warned);
}

void EmbeddedSound::Read(std::int16_t* out, int frames) {
  Impl& m = *impl_;
  if (frames <= 0) return;
  if (m.held.load(std::memory_order_acquire)) {
    std::fill(out, out + frames * 2, std::int16_t{0});
    return;
  }
  std::lock_guard lock(m.readMutex);
  m.mix.resize(static_cast<std::size_t>(frames) * 2);
  m.mixer.Mix(m.mix.data(), frames, 2);
  for (int i = 0; i < frames * 2; ++i)
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(m.mix[i], -1.0f, 1.0f) * 32767.0f));
}

}  // namespace frontend

namespace engine {
std::unique_ptr<HostScreen> MakeHostScreen(const ScreenFonts& fonts) { return std::make_unique<frontend::EmbeddedScreen>(fonts); }
std::unique_ptr<HostSound> MakeHostSound(int sampleRate) { return std::make_unique<frontend::EmbeddedSound>(sampleRate); }

bool PressHostKey(World& world, std::string_view keyName) {
  const auto key = frontend::KeyNamed(keyName);
  if (!key) return false;
  const auto action = frontend::ActionForKey(key->first, key->second);
  if (!action) return false;
  // The window's own actions (full screen, its key help, quit) are the host's business.
  for (const char* control : frontend::BindingOf(*action).controls)
    if (TapControl(world, control)) return true;
  return false;
}
}  // namespace engine
