// The embedded screen against the desktop front-end: the same seed, data and inputs give
// the same pixels, whatever the surface's size, in both of the host's pixel orders.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/world.h"
#include "frontend/embedded_screen.h"
#include "frontend/sdl/game_app.h"
#include "frontend/sdl/scene_walk.h"
#include "frontend/sdl/sound.h"
#include "frontend/sdl/viewport.h"
#include "platform/jni/embedded_view.h"
#include "scene/game_scene.h"

namespace {

namespace fs = std::filesystem;
using Pixels = std::vector<std::uint32_t>;

constexpr double kFrame = 1.0 / 60;
const engine::DateTime kStart{2026, 3, 14, 10, 0, 0};

// What both front-ends do, in order: touch a control, run frames, photograph the screen.
enum class Touch { None, Tap, Hold, Release, Drag };
struct Step {
  Touch touch;
  const char* control;
  int frames;
  bool shot;
};
constexpr float kDragTo = 0.37f;  // of the control's width, away from a step of the amount
const Step kSteps[] = {
    {Touch::None, nullptr, 60, true},  // the lobby
    {Touch::Tap, "playButton", 150, true},  // the first hand dealt
    {Touch::Tap, "callOrCheckButton", 120, true},
    {Touch::Hold, "opponentPhoto", 60, true},  // the opponent's info while held
    {Touch::Release, "opponentPhoto", 30, false},
    {Touch::Drag, "raiseBar", 10, true},
};
constexpr std::size_t kShots = 5;

void BuildScene(engine::World& world) {
  world.clock().UseVirtualTime(kStart);
  scene::GameOptions game;
  game.seed = 7;
  game.country = "US";
  scene::BuildGameScene(world, game);
}

engine::GameObject* FindShown(engine::GameObject* o, const std::string& name) {
  if (!o->activeSelf()) return nullptr;
  if (o->name() == name) return o;
  for (std::size_t i = 0; i < o->childCount(); ++i)
    if (auto* f = FindShown(o->GetChild(i), name)) return f;
  return nullptr;
}

// Where a control's picture lies in the world.
frontend::Placement PlaceOf(engine::World& world, const std::string& name) {
  engine::GameObject* o = nullptr;
  for (engine::GameObject* root : world.Roots())
    if ((o = FindShown(root, name))) break;
  EXPECT_TRUE(o) << name;
  if (!o) return {};
  engine::Vec2 size = o->transform.size;
  if (size.x == 0 && size.y == 0)
    if (auto* i = o->GetComponent<engine::Image>()) size = i->sprite.size;
  return frontend::Place(*o, size);
}

// The desktop game offscreen, tapping where each control is drawn, photographed to PNG.
std::vector<Pixels> DesktopShots(int w, int h, const fs::path& dir) {
  frontend::AppOptions o;
  o.offscreen = true;
  o.memorySettings = true;
  o.width = w;
  o.height = h;
  frontend::GameApp app(o);
  std::string error;
  EXPECT_TRUE(app.Open(error)) << error;
  app.Build(BuildScene);
  std::vector<Pixels> shots;
  for (const Step& s : kSteps) {
    switch (s.touch) {
      case Touch::None: break;
      case Touch::Tap: EXPECT_TRUE(app.Tap(s.control, error)) << s.control << ": " << error; break;
      case Touch::Hold: app.pointer().Down(app.world(), PlaceOf(app.world(), s.control).centre); break;
      case Touch::Release:
        app.pointer().Up(app.world(), PlaceOf(app.world(), s.control).centre);
        app.pointer().Leave();
        break;
      case Touch::Drag: EXPECT_TRUE(app.DragTo(s.control, kDragTo, error)) << s.control << ": " << error; break;
    }
    for (int i = 0; i < s.frames; ++i) app.Frame(kFrame);
    if (!s.shot) continue;
    const fs::path file = dir / ("shot" + std::to_string(shots.size()) + ".png");
    EXPECT_TRUE(app.SaveScreenshot(file.string(), error)) << error;
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    EXPECT_TRUE(loaded) << IMG_GetError();
    if (!loaded) return shots;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    Pixels p(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      std::memcpy(&p[static_cast<std::size_t>(y) * w], static_cast<Uint8*>(argb->pixels) + y * argb->pitch, w * 4u);
    SDL_FreeSurface(argb);
    shots.push_back(std::move(p));
  }
  return shots;
}

// The same game on the embedded screen: frames drawn into host memory, touches by pixel.
std::vector<Pixels> EmbeddedShots(int w, int h, frontend::PixelOrder order, int strideBytes) {
  engine::World world;
  BuildScene(world);
  frontend::EmbeddedScreen screen({});
  std::string error;
  EXPECT_TRUE(screen.Resize(w, h, error)) << error;
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(strideBytes) * h, 0xEE);
  auto draw = [&] { EXPECT_TRUE(screen.Draw(world, buffer.data(), strideBytes, order, error)) << error; };
  world.Step(0);  // the desktop's first frame
  draw();
  std::vector<Pixels> shots;
  const frontend::Viewport pixels(w, h);
  for (const Step& s : kSteps) {
    if (s.touch != Touch::None) {
      const frontend::Placement p = PlaceOf(world, s.control);
      const engine::Vec2 at = pixels.ToPixels(p.centre);
      if (s.touch == Touch::Tap || s.touch == Touch::Hold || s.touch == Touch::Drag)
        screen.Touch(world, frontend::TouchAction::Down, 3, at.x, at.y);
      if (s.touch == Touch::Drag) {
        const engine::Vec2 to = pixels.ToPixels({p.centre.x - p.half.x + 2 * p.half.x * kDragTo, p.centre.y});
        screen.Touch(world, frontend::TouchAction::Move, 3, to.x, to.y);
        screen.Touch(world, frontend::TouchAction::Up, 3, to.x, to.y);
      }
      if (s.touch == Touch::Tap || s.touch == Touch::Release) screen.Touch(world, frontend::TouchAction::Up, 3, at.x, at.y);
    }
    for (int i = 0; i < s.frames; ++i) {
      world.Step(kFrame);
      draw();  // every frame, as a host at its display's refresh
    }
    if (!s.shot) continue;
    Pixels p(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* px = &buffer[static_cast<std::size_t>(y) * strideBytes + x * 4u];
        std::uint32_t v;
        if (order == frontend::PixelOrder::Argb32) std::memcpy(&v, px, 4);
        else v = std::uint32_t{px[3]} << 24 | std::uint32_t{px[0]} << 16 | std::uint32_t{px[1]} << 8 | px[2];
        p[static_cast<std::size_t>(y) * w + x] = v;
      }
    shots.push_back(std::move(p));
  }
  return shots;
}

TEST(EmbeddedScreenTest, FramesEqualTheDesktopsScreenshotsPixelForPixel) {
  struct Case {
    int w, h;
    frontend::PixelOrder order;
    int padding;  // bytes past each row, as a host's stride may have
  };
  const Case cases[] = {
      {540, 960, frontend::PixelOrder::Argb32, 0},
      {540, 960, frontend::PixelOrder::Rgba8, 64},
      {1024, 600, frontend::PixelOrder::Rgba8, 0},  // a landscape surface: bars each side
  };
  const fs::path dir = fs::temp_directory_path() / ("holdem_embedded_" + std::to_string(getpid()));
  engine::LogCapture quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " padding " + std::to_string(c.padding));
    const auto desktop = DesktopShots(c.w, c.h, dir);
    const auto embedded = EmbeddedShots(c.w, c.h, c.order, c.w * 4 + c.padding);
    ASSERT_EQ(desktop.size(), kShots);
    ASSERT_EQ(embedded.size(), desktop.size());
    for (std::size_t i = 0; i < desktop.size(); ++i) {
      std::size_t differ = 0, first = 0;
      for (std::size_t p = 0; p < desktop[i].size(); ++p)
        if (desktop[i][p] != embedded[i][p] && differ++ == 0) first = p;
      EXPECT_EQ(differ, 0u) << "shot " << i << ": first at (" << first % c.w << ", " << first / c.w << ")";
    }
    // Each shot shows a new screen: every touch reached the game.
    for (std::size_t i = 1; i < embedded.size(); ++i) EXPECT_NE(embedded[i - 1], embedded[i]) << "shot " << i;
  }
  fs::remove_all(dir);
}

TEST(EmbeddedScreenTest, RefusesSizesAndBuffersItCannotDrawInto) {
  engine::World world;
  frontend::EmbeddedScreen screen({});
  std::string error;
  std::vector<std::uint8_t> buffer(64 * 64 * 4);
  EXPECT_FALSE(screen.Draw(world, buffer.data(), 64 * 4, frontend::PixelOrder::Argb32, error));
  EXPECT_NE(error.find("no surface"), std::string::npos) << error;
  for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {frontend::EmbeddedScreen::kMaxSide + 1, 10}}) {
    EXPECT_FALSE(screen.Resize(w, h, error)) << w << "x" << h;
    EXPECT_NE(error.find("is not 1.."), std::string::npos) << error;
  }
  ASSERT_TRUE(screen.Resize(64, 64, error)) << error;
  EXPECT_FALSE(screen.Draw(world, buffer.data(), 63 * 4, frontend::PixelOrder::Argb32, error));
  EXPECT_FALSE(screen.Draw(world, nullptr, 64 * 4, frontend::PixelOrder::Argb32, error));
  EXPECT_TRUE(screen.Draw(world, buffer.data(), 64 * 4, frontend::PixelOrder::Argb32, error)) << error;
}

// Touches need a surface: a refused first size gives none, a refused later one keeps the last.
TEST(EmbeddedScreenTest, ARefusedSizeMakesNoSurfaceForTouches) {
  holdem_jni::EmbeddedView view;
  std::string error;
  EXPECT_FALSE(view.Resize(1, 0, error));
  EXPECT_FALSE(view.HasSurface());
  ASSERT_TRUE(view.Resize(36, 64, error)) << error;
  EXPECT_FALSE(view.Resize(0, 64, error));
  EXPECT_TRUE(view.HasSurface());
  EXPECT_EQ(view.width(), 36);
  view.DropSurface();
  EXPECT_FALSE(view.HasSurface());
}

// The host's sound is the desktop mixer's, at the host's rate, in 16 bits: the same clip
// at the same level; held, it is silent and keeps its place; stopped, it is gone.
TEST(EmbeddedSoundTest, GivesTheDesktopsMixAtTheHostsRateHeldAndStopped) {
  constexpr int kRate = 48000, kChunk = 480;
  engine::World world;
  engine::AudioSource* source = nullptr;
  world.Instantiate([&](engine::GameObject& o) { source = &o.AddComponent<engine::AudioSource>(); });
  source->volume = 0.5f;
  frontend::EmbeddedSound sound(kRate);
  EXPECT_EQ(sound.sampleRate(), kRate);

  // The desktop's mixer, fed the same clip at the same rate, is the reference.
  frontend::SoundBank bank(kRate);
  frontend::Mixer reference;
  const auto id = reinterpret_cast<std::uintptr_t>(source);
  reference.UpdateSource(id, 0.5f, false, false);
  reference.Start(bank.Find("button"), id, false);
  source->PlayOneShot("button");
  sound.Pump(world);

  std::vector<std::int16_t> got(kChunk * 2);
  std::vector<float> want(kChunk * 2);
  auto expectReference = [&](const char* what) {
    sound.Read(got.data(), kChunk);
    reference.Mix(want.data(), kChunk, 2);
    int heard = 0;
    for (int i = 0; i < kChunk * 2; ++i) {
      ASSERT_EQ(got[i], static_cast<std::int16_t>(std::lround(want[i] * 32767.0f))) << what << " sample " << i;
      heard = std::max(heard, std::abs(static_cast<int>(got[i])));
    }
    EXPECT_GT(heard, 500) << what;
  };
  auto expectSilence = [&](const char* what) {
    sound.Read(got.data(), kChunk);
    for (int i = 0; i < kChunk * 2; ++i) ASSERT_EQ(got[i], 0) << what << " sample " << i;
  };
  expectReference("first chunk");
  sound.Hold(true);
  expectSilence("held");
  sound.Hold(false);
  expectReference("after the hold, where it was");
  sound.StopAll();
  expectSilence("stopped");
}

}  // namespace
