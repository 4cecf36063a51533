// The game in a browser page: one world stepped on the page's one thread by its animation
// frames (page.js), drawn into a pixel buffer the page puts on its canvas, touched and keyed
// through the same tap path as every host, heard through Web Audio pulling the mixer, and
// its settings kept in IndexedDB (the data folder is an IDBFS mount that page.js writes
// back whenever the store flushed). What the page calls is below, in extern "C".
#include <emscripten.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/frame_counter.h"
#include "engine/host_screen.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/settings_store.h"
#include "engine/world.h"
#include "scene/game_scene.h"

namespace {

constexpr double kFrameTime = 1.0 / 60;
// The most game time one call steps: a page that was throttled (a busy phone, a debugger)
// drops the rest, as a game running behind does, rather than running minutes of frames.
constexpr int kMaxFramesPerAdvance = 30;
constexpr const char* kDataDir = "/data";
constexpr const char* kHostObject = "VeltoFunctionCaller";

struct Page {
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::HostScreen> screen;
  std::unique_ptr<engine::HostSound> sound;
  std::vector<std::uint32_t> pixels;      // the canvas's rows: the bytes R, G, B, A of each pixel
  std::vector<std::int16_t> audio;        // the last pull, stereo
  engine::FrameCounter frames{kFrameTime, kMaxFramesPerAdvance};
  std::size_t flushesSynced = 0;          // the store's flushes the page has written back
  bool paused = false;
  bool copyAll = true;                    // the buffer is not the last frame's (a new size)
  int changedTop = 0, changedBottom = 0;  // the rows the last draw changed
};

Page& ThePage() {
  static Page page;
  return page;
}

void Frame(Page& p, double dt) {
  p.world->Step(dt);
  if (p.sound) p.sound->Pump(*p.world);
}

}  // namespace

extern "C" {

// Builds the game. country: "JP" or "US"; seed < 0 for none. repeatable: the wall clock moves
// with the frames from the local time now, as the desktop's scripts run (tests). 1 on success.
EMSCRIPTEN_KEEPALIVE int holdem_start(const char* country, double seed, int repeatable) {
  Page& p = ThePage();
  if (p.world) return 1;
  try {
    std::error_code ec;
    std::filesystem::create_directories(kDataDir, ec);
    p.world = std::make_unique<engine::World>();
    p.world->SetSettings(std::make_unique<engine::SettingsStore>(std::filesystem::path(kDataDir) / engine::kSettingsFileName));
    if (repeatable) p.world->clock().UseVirtualTime(engine::DateTime::LocalNow());
    else p.world->clock().UseRealTime();
    scene::GameOptions game;
    if (seed >= 0 && std::isfinite(seed)) game.seed = static_cast<std::uint64_t>(seed);
    game.country = std::string(country) == "JP" ? "JP" : "US";
    scene::BuildGameScene(*p.world, game);
    p.flushesSynced = p.world->settings().FlushCount();
    p.screen = engine::MakeHostScreen({{"/fonts/DejaVuSans.ttf"}, {"/fonts/DejaVuSans-Bold.ttf"}, {"/fonts/VL-Gothic-Regular.ttf"}});
    for (const std::string& problem : p.screen->FontProblems()) engine::Log::Write(problem);
    Frame(p, 0);  // the first frame, as the desktop's
    return 1;
  } catch (const std::exception& e) {
    engine::Log::Write(std::string("The game could not start: ") + e.what());
  }
  p.screen.reset();
  p.world.reset();
  return 0;
}

// The canvas's size in device pixels; 0 when it cannot be drawn at that size.
EMSCRIPTEN_KEEPALIVE int holdem_resize(int width, int height) {
  Page& p = ThePage();
  if (!p.screen) return 0;
  std::string error;
  if (!p.screen->Resize(width, height, error)) {
    engine::Log::Write("Canvas " + std::to_string(width) + "x" + std::to_string(height) + ": " + error);
    return 0;
  }
  p.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  p.copyAll = true;
  return 1;
}

// Runs frames of 1/60 s until `seconds` more of game time have passed (the rest carried to
// the next call); returns how many ran.
EMSCRIPTEN_KEEPALIVE int holdem_advance(double seconds) {
  Page& p = ThePage();
  if (!p.world || !std::isfinite(seconds) || seconds < 0) return 0;
  const auto due = p.frames.Add(seconds);
  for (std::int64_t i = 0; i < due.frames; ++i) {
    try {
      Frame(p, kFrameTime);
    } catch (const std::exception& e) {
      engine::Log::Write(std::string("Game frame failed: ") + e.what());
    }
  }
  return static_cast<int>(due.frames);
}

// Draws the scene as it is into the canvas's buffer; its address, or null. The buffer keeps
// the last frame: only the rows the renderer changed are copied (holdem_changed_top and
// _bottom tell the page which), as copying and putting the whole canvas every frame is a
// good part of a frame's time here.
EMSCRIPTEN_KEEPALIVE std::uint8_t* holdem_draw() {
  Page& p = ThePage();
  if (!p.world || !p.screen || p.pixels.empty()) return nullptr;
  std::string error;
  int pitch = 0;
  const std::uint32_t* picture = nullptr;
  if (!p.screen->Render(*p.world, error) || !(picture = p.screen->Picture(pitch))) {
    engine::Log::Write("The frame could not be drawn: " + error);
    return nullptr;
  }
  const int w = p.screen->width(), h = p.screen->height();
  p.screen->ChangedRows(p.changedTop, p.changedBottom);
  if (p.copyAll) {
    p.changedTop = 0;
    p.changedBottom = h;
    p.copyAll = false;
  }
  // 0xAARRGGBB to the bytes R, G, B, A (WebAssembly is little-endian: red and blue change
  // places). The picture's alpha is what its blends left, not 255 everywhere: the browser
  // would composite the canvas by it (a level off where it is below 255), so it is made opaque.
  for (int y = p.changedTop; y < p.changedBottom; ++y) {
    const std::uint32_t* from = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(picture) +
                                                                       static_cast<std::size_t>(y) * pitch);
    std::uint32_t* to = p.pixels.data() + static_cast<std::size_t>(y) * w;
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time (WebAssembly's SIMD): a full frame's rows are half a million pixels.
    const __m128i alphaGreen = _mm_set1_epi32(static_cast<int>(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; x + 4 <= w; x += 4) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
      const __m128i redBlue =
          _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), low), _mm_slli_epi32(_mm_and_si128(v, low), 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_or_si128(_mm_or_si128(_mm_and_si128(v, alphaGreen), opaque), redBlue));
    }
#endif
    for (; x < w; ++x) {
      const std::uint32_t v = from[x];
      to[x] = 0xFF000000u | (v & 0x0000FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
    }
  }
  return reinterpret_cast<std::uint8_t*>(p.pixels.data());
}

// Makes one of the sound's clips ahead of its first use, in the page's idle time; 1 when one
// was made (there may be more).
EMSCRIPTEN_KEEPALIVE int holdem_make_sound_ahead() {
  Page& p = ThePage();
  return p.sound && p.sound->MakeAhead() ? 1 : 0;
}

// Spends about `ms` of the page's idle time painting pictures the scene holds hidden, so the
// frame that first shows one need not; 1 while there is more to paint.
EMSCRIPTEN_KEEPALIVE int holdem_paint_ahead(double ms) {
  Page& p = ThePage();
  if (!p.world || !p.screen || !std::isfinite(ms) || ms <= 0) return 0;
  return p.screen->PaintAhead(*p.world, ms / 1000) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int holdem_changed_top() { return ThePage().changedTop; }
EMSCRIPTEN_KEEPALIVE int holdem_changed_bottom() { return ThePage().changedBottom; }

// 1 once the store has written the data folder since the last call: the page then writes
// the folder back to IndexedDB, so the frame's changes are durable by its end.
EMSCRIPTEN_KEEPALIVE int holdem_take_flushed() {
  Page& p = ThePage();
  if (!p.world) return 0;
  const std::size_t flushes = p.world->settings().FlushCount();
  if (flushes == p.flushesSynced) return 0;
  p.flushesSynced = flushes;
  return 1;
}

// action: 0 down, 1 move, 2 up, 3 cancel; canvas device pixels.
EMSCRIPTEN_KEEPALIVE void holdem_touch(int action, int pointer, float x, float y) {
  Page& p = ThePage();
  if (!p.world || !p.screen || action < 0 || action > 3 || pointer < 0) return;
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  p.screen->Touch(*p.world, static_cast<engine::TouchAction>(action), pointer, x, y);
}

// A key by the desktop's name for it ("Space", "F", "Up", "Return"); 1 when it did something.
EMSCRIPTEN_KEEPALIVE int holdem_key(const char* name) {
  Page& p = ThePage();
  if (!p.world || !name) return 0;
  return engine::PressHostKey(*p.world, name) ? 1 : 0;
}

// The page went out of sight: the host's pause. The settings are flushed now (a hidden tab
// may be discarded without another word); 1 when the page must write the folder back.
EMSCRIPTEN_KEEPALIVE int holdem_pause() {
  Page& p = ThePage();
  if (!p.world || p.paused) return 0;
  p.paused = true;
  p.world->settings().Flush();
  p.world->inbox().Post({kHostObject, "gamePause", ""});
  if (p.sound) p.sound->Hold(true);
  return holdem_take_flushed();
}

EMSCRIPTEN_KEEPALIVE void holdem_resume() {
  Page& p = ThePage();
  if (!p.world || !p.paused) return;
  p.paused = false;
  p.world->inbox().Post({kHostObject, "gameResume", ""});
  if (p.sound) p.sound->Hold(false);
}

// Opens the mixer at the audio context's rate (the first touch); 1 on success.
EMSCRIPTEN_KEEPALIVE int holdem_open_sound(int sampleRate) {
  Page& p = ThePage();
  if (sampleRate < engine::HostSound::kMinRate || sampleRate > engine::HostSound::kMaxRate) return 0;
  if (p.sound && p.sound->sampleRate() == sampleRate) return 1;
  p.sound = engine::MakeHostSound(sampleRate);
  p.sound->Hold(p.paused);
  return 1;
}

// The next `frames` stereo frames of the mix, interleaved 16-bit; null without sound.
EMSCRIPTEN_KEEPALIVE std::int16_t* holdem_read_audio(int frames) {
  Page& p = ThePage();
  if (!p.sound || frames <= 0 || frames > 1 << 16) return nullptr;
  p.audio.resize(static_cast<std::size_t>(frames) * 2);
  p.sound->Read(p.audio.data(), frames);
  return p.audio.data();
}

// A number the game keeps (the wallet: "NUMCHIP"), for the page's tests.
EMSCRIPTEN_KEEPALIVE int holdem_setting_int(const char* key) {
  Page& p = ThePage();
  if (!p.world || !key) return 0;
  return p.world->settings().GetInt(key);
}

}  // extern "C"
