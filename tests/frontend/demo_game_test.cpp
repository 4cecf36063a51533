// The committed demo script played offscreen on the real game scene.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/log.h"
#include "game_scene_app.h"

namespace {

namespace fs = std::filesystem;

struct Shot {
  SDL_Surface* s = nullptr;
  ~Shot() {
    if (s) SDL_FreeSurface(s);
  }
  Uint32 At(int x, int y) const {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x] & 0xFFFFFF;
  }
};

TEST(DemoGameTest, TheDemoScriptPlaysAHandAndEveryShotShowsANewScreen) {
  const fs::path repo = fs::path(__FILE__).parent_path().parent_path().parent_path();
  const fs::path script = repo / "assets" / "demo.script";
  ASSERT_TRUE(fs::exists(script)) << script;
  const fs::path dir = fs::temp_directory_path() / ("holdem_demo_" + std::to_string(getpid()));
  fs::remove_all(dir);

  frontend::AppOptions o;
  o.scriptPath = script.string();
  o.shotDir = dir.string();
  o.dataDir = (dir / "data").string();
  int failures = -1;
  {
    engine::LogCapture log;  // the game logs a good deal; keep it off the test output
    std::string error;
    auto app = OpenGameScene(o, error);
    ASSERT_TRUE(app) << error;
    std::ifstream in(script);
    failures = app->RunScript(frontend::ParseScript(in));
    for (const auto& line : log.Lines())
      if (line.rfind("Script line", 0) == 0) ADD_FAILURE() << line;
  }
  EXPECT_EQ(failures, 0);

  // Every screen of the script must change from the one before (lobby, missions, the
  // streets, the showdown, the result, the leave popup).
  const char* names[] = {"01_lobby", "02_missions", "03_preflop", "04_flop", "05_showdown", "06_result", "07_leave"};
  std::unique_ptr<Shot> previous;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const fs::path file = dir / "shots" / (std::string(name) + ".png");
    auto shot = std::make_unique<Shot>();
    shot->s = IMG_Load(file.string().c_str());
    ASSERT_TRUE(shot->s) << file << ": " << IMG_GetError();
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(shot->s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(shot->s);
    shot->s = conv;
    ASSERT_EQ(shot->s->w, 540);
    ASSERT_EQ(shot->s->h, 960);
    std::set<Uint32> colours;
    for (int y = 0; y < 960; y += 4)
      for (int x = 0; x < 540; x += 4) colours.insert(shot->At(x, y));
    EXPECT_GT(colours.size(), 200u) << "the screen is blank or nearly so";
    if (previous) {
      int changed = 0;
      for (int y = 0; y < 960; y += 2)
        for (int x = 0; x < 540; x += 2) changed += shot->At(x, y) != previous->At(x, y);
      EXPECT_GT(changed, 540 * 960 / 4 / 100) << "looks the same as the screen before";
    }
    previous = std::move(shot);
  }
  fs::remove_all(dir);
}

// Offscreen, a script draws only its shots; they must show what drawing every frame shows
// (a card turning over is timed across the frames not drawn).
TEST(DemoGameTest, AScriptDrawsOnlyItsShotsAndTheyShowWhatDrawingEveryFrameShows) {
  const fs::path repo = fs::path(__FILE__).parent_path().parent_path().parent_path();
  const fs::path script = repo / "assets" / "demo.script";
  const fs::path dir = fs::temp_directory_path() / ("holdem_unseen_" + std::to_string(getpid()));
  fs::remove_all(dir);
  auto play = [&](bool everyFrame, const fs::path& shots, std::size_t& drawn) {
    frontend::AppOptions o;
    o.offscreen = true;
    o.memorySettings = true;
    o.scriptPath = script.string();
    o.shotDir = shots.string();
    o.drawEveryFrame = everyFrame;
    engine::LogCapture log;
    frontend::GameApp app(o);
    std::string error;
    ASSERT_TRUE(app.Open(error)) << error;
    scene::GameOptions game;
    game.seed = 7;
    game.country = "US";
    app.Build([&](engine::World& w) {
      w.clock().UseVirtualTime(engine::DateTime{2026, 3, 14, 10, 0, 0});  // both runs on one day
      scene::BuildGameScene(w, game);
    });
    app.Frame(0);
    std::ifstream in(script);
    EXPECT_EQ(app.RunScript(frontend::ParseScript(in)), 0);
    drawn = app.framesDrawn();
  };
  std::size_t drawnAll = 0, drawnShots = 0;
  play(true, dir / "all", drawnAll);
  play(false, dir / "shots", drawnShots);
  const char* names[] = {"01_lobby", "02_missions", "03_preflop", "04_flop", "05_showdown", "06_result", "07_leave"};
  EXPECT_EQ(drawnShots, 1 + std::size(names)) << "the first frame and the shots";
  EXPECT_GT(drawnAll, 300u);
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string file = "shots/" + std::string(name) + ".png";
    auto load = [](const fs::path& path) {
      SDL_Surface* loaded = IMG_Load(path.string().c_str());
      SDL_Surface* argb = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
      if (loaded) SDL_FreeSurface(loaded);
      return argb;
    };
    Shot a, b;
    a.s = load(dir / "all" / file);
    b.s = load(dir / "shots" / file);
    ASSERT_TRUE(a.s && b.s) << IMG_GetError();
    ASSERT_EQ(a.s->w, b.s->w);
    ASSERT_EQ(a.s->h, b.s->h);
    int differ = 0;
    for (int y = 0; y < a.s->h; ++y)
      for (int x = 0; x < a.s->w; ++x) differ += a.At(x, y) != b.At(x, y);
    EXPECT_EQ(differ, 0) << "pixels differ";
  }
  fs::remove_all(dir);
}

}  // namespace

namespace {

// With the day's three missions claimed, the note that says so must not cover the cross.
TEST(DemoGameTest, TheMissionsPopupClosesWhenEverythingIsClaimed) {
  frontend::AppOptions o;
  o.memorySettings = true;
  o.scriptPath = "(test)";
  engine::LogCapture log;
  std::string error;
  auto opened = OpenGameScene(o, error);
  ASSERT_TRUE(opened) << error;
  frontend::GameApp& app = *opened;
  for (int i = 0; i < 60; ++i) app.Frame(1.0 / 60);
  for (const char* key : {"MISSIONCLAIMED1", "MISSIONCLAIMED2", "MISSIONCLAIMED3"})
    app.world().settings().SetInt(key, 1);
  ASSERT_TRUE(app.Tap("missionButton", error)) << error;
  for (int i = 0; i < 60; ++i) app.Frame(1.0 / 60);
  ASSERT_TRUE(app.world().Find("missionMask")->activeInHierarchy());
  EXPECT_TRUE(app.Tap("missionCloseButton", error)) << error;
  for (int i = 0; i < 60; ++i) app.Frame(1.0 / 60);
  const engine::GameObject* mask = app.world().Find("missionMask");
  EXPECT_TRUE(!mask || !mask->activeInHierarchy());
}

}  // namespace
