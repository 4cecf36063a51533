#include "frontend/sdl/game_app.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <sstream>

#include "engine/log.h"
#include "small_scenes.h"

namespace {

using frontend::GameApp;
using frontend_test::AddPanel;
using frontend_test::Recorder;

frontend::Script Parse(const std::string& text) {
  std::istringstream in(text);
  return frontend::ParseScript(in);
}

// Found by fuzzing: a limit that is not a finite number used to become the NaN itself, which
// every range check let through.
TEST(ScriptTest, ANonFiniteWaitLimitIsNeverRead) {
  for (const char* line : {"waitfor callOrCheckButton nan", "waitfor callOrCheckButton inf", "waitfor callOrCheckButton 1e999"}) {
    SCOPED_TRACE(line);
    const auto script = Parse(std::string(line) + "\n");
    for (const auto& c : script.commands) EXPECT_TRUE(std::isfinite(c.value));
  }
}

TEST(ScriptTest, ReadsEveryCommandAndNamesTheLinesItCannotRead) {
  const auto script = Parse(
      "# a demo\n"
      "press playButton\n"
      "\n"
      "wait 1.5\n"
      "shot out/lobby.png\n"
      "message setGem 120\n"
      "message gameResume\n"
      "drag raiseSlider 0.5\n"
      "waitfor callOrCheckButton 4\n"
      "quit\n"
      "wait soon\n"
      "jump high\n"
      "press\n"
      "drag raiseSlider 2\n");
  ASSERT_EQ(script.commands.size(), 8u);
  EXPECT_EQ(script.commands[0].kind, frontend::ScriptCommand::Press);
  EXPECT_EQ(script.commands[0].name, "playButton");
  EXPECT_EQ(script.commands[0].line, 2);
  EXPECT_DOUBLE_EQ(script.commands[1].value, 1.5);
  EXPECT_EQ(script.commands[2].name, "out/lobby.png");
  EXPECT_EQ(script.commands[3].name, "setGem");
  EXPECT_EQ(script.commands[3].argument, "120");
  EXPECT_EQ(script.commands[4].argument, "");
  EXPECT_DOUBLE_EQ(script.commands[5].value, 0.5);
  EXPECT_EQ(script.commands[6].name, "callOrCheckButton");
  EXPECT_DOUBLE_EQ(script.commands[6].value, 4);
  EXPECT_EQ(script.commands[7].kind, frontend::ScriptCommand::Quit);
  ASSERT_EQ(script.errors.size(), 4u);
  EXPECT_EQ(script.errors[0], "line 11: wait needs a number of seconds: wait soon");
  EXPECT_EQ(script.errors[1], "line 12: unknown command \"jump\" (press, drag, wait, waitfor, shot, message, key, quit): jump high");
}

// The offscreen game on a scene of two controls, one half covered by a popup.
class GameAppTest : public ::testing::Test {
 protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("holdem_app_test_" + std::to_string(getpid()));
  std::unique_ptr<GameApp> app;
  Recorder* play = nullptr;
  Recorder* covered = nullptr;
  std::vector<engine::HostMessage> messages;

  void SetUp() override {
    frontend::AppOptions o;
    o.offscreen = true;
    o.memorySettings = true;
    o.scriptPath = "(test)";
    o.hostObject = "Host";
    app = std::make_unique<GameApp>(o);
    std::string error;
    ASSERT_TRUE(app->Open(error)) << error;
    app->Build([&](engine::World& w) {
      engine::GameObject& root = frontend_test::Root(w);
      play = &AddPanel(root, "playButton", {0, -2}, {2, 0.8f}, 0, {0.2f, 0.6f, 0.2f, 1}, "bt_play_en")
                  .AddComponent<Recorder>();
      covered = &AddPanel(root, "freeModeButton", {0, 2}, {2, 0.8f}, 0, {1, 1, 1, 1}, "BtFreeMode")
                     .AddComponent<Recorder>();
      AddPanel(root, "popupBackground", {0, 2}, {5.625f, 2}, 5, {0, 0, 0, 0.6f});
      w.SetMessageReceiver([&](const engine::HostMessage& m) { messages.push_back(m); });
    });
    app->Frame(0);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(GameAppTest, ALineNamingNoControlSaysSoAndTheScriptGoesOn) {
  engine::LogCapture log;
  const int failures = app->RunScript(Parse(
      "press noSuchButton\n"
      "press freeModeButton\n"
      "press playButton\n"
      "message setCountry JP\n"
      "wait 0.1\n"));
  EXPECT_EQ(failures, 2);
  EXPECT_TRUE(log.Contains("Script line 1: press noSuchButton: no control named \"noSuchButton\" in the scene"));
  EXPECT_TRUE(log.Contains(
      "Script line 2: press freeModeButton: control \"freeModeButton\" is covered by \"popupBackground\" where it is "
      "drawn"));
  EXPECT_EQ(play->clicks, 1);
  EXPECT_EQ(covered->clicks, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], (engine::HostMessage{"Host", "setCountry", "JP"}));
  EXPECT_EQ(app->world().clock().FrameCount(), 1 + 6);  // 0.1 s in frames of 1/60 s
}

TEST_F(GameAppTest, ShotsAreWrittenAsPicturesOfTheScreen) {
  const std::string file = (dir / "sub" / "shot.png").string();
  EXPECT_EQ(app->RunScript(Parse("shot " + file + "\n")), 0);
  SDL_Surface* s = IMG_Load(file.c_str());
  ASSERT_TRUE(s) << IMG_GetError();
  EXPECT_EQ(s->w, 540);
  EXPECT_EQ(s->h, 960);
  SDL_FreeSurface(s);
  engine::LogCapture log;
  EXPECT_EQ(app->RunScript(Parse("shot /proc/no/such/dir/x.png\n")), 1);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(GameAppTest, AWindowShrunkToOnePixelKeepsRunning) {
  app->Resize(1, 1);
  app->Frame(1.0 / 60);
  std::string error;
  EXPECT_TRUE(app->Tap("playButton", error) || !error.empty());
  app->Resize(540, 960);
  app->Frame(1.0 / 60);
  EXPECT_TRUE(app->Tap("playButton", error)) << error;
}

}  // namespace
