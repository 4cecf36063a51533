// The keyboard: which key does what, the script's key verb, and a hand played by keys only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log.h"
#include "frontend/sdl/keyboard.h"
#include "game_scene_app.h"

namespace {

namespace fs = std::filesystem;
using frontend::KeyAction;

TEST(Keyboard, KeysAPlayerWouldGuess) {
  struct Case {
    SDL_Keycode key;
    Uint16 modifiers;
    // Empty means the game has no use for the key, so ActionForKey must return nullopt rather than
    // some default action.
    std::optional<KeyAction> action;
  };
  const Case cases[] = {
      {SDLK_f, 0, KeyAction::Fold},
      {SDLK_c, 0, KeyAction::CheckCall},
      {SDLK_SPACE, 0, KeyAction::CheckCall},
      {SDLK_r, 0, KeyAction::Raise},
      {SDLK_UP, 0, KeyAction::RaiseUp},
      {SDLK_KP_PLUS, 0, KeyAction::RaiseUp},
      {SDLK_MINUS, 0, KeyAction::RaiseDown},
      {SDLK_END, 0, KeyAction::RaiseMax},
      {SDLK_l, 0, KeyAction::Leave},
      {SDLK_RETURN, 0, KeyAction::Confirm},
      {SDLK_ESCAPE, 0, KeyAction::Close},
      {SDLK_m, 0, KeyAction::Mute},
      {SDLK_F11, 0, KeyAction::FullScreen},
      {SDLK_F1, 0, KeyAction::Help},
      {SDLK_SLASH, KMOD_LSHIFT, KeyAction::Help},  // "?" on most layouts
      {SDLK_q, KMOD_LCTRL, KeyAction::Quit},
      {SDLK_q, 0, std::nullopt},                    // Q alone must not quit a seated player
      {SDLK_f, KMOD_LCTRL, std::nullopt},
      {SDLK_f, KMOD_LALT, std::nullopt},             // the window manager's
      {SDLK_z, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    // Names the key in a failure message, since every row shares the one assertion below.
    SCOPED_TRACE(SDL_GetKeyName(c.key));
    EXPECT_EQ(frontend::ActionForKey(c.key, c.modifiers), c.action);
  }
}

TEST(Keyboard, ScriptsNameKeysAsSdlDoes) {
  // The extra parentheses around the pair keep the commas in its type and braces from splitting
  // the macro's arguments.
  EXPECT_EQ(frontend::KeyNamed("Ctrl+Q"), (std::pair<SDL_Keycode, Uint16>{SDLK_q, KMOD_LCTRL}));
  EXPECT_EQ(frontend::KeyNamed("Space")->first, SDLK_SPACE);
  // SDL has a keycode of its own for "?", distinct from the Shift and slash press in the table
  // above.
  EXPECT_EQ(frontend::KeyNamed("?")->first, SDLK_QUESTION);
  EXPECT_FALSE(frontend::KeyNamed("NoSuchKey"));

  std::istringstream in("key F\nkey Z\nkey\nkey Ctrl+Q\n");
  const frontend::Script script = frontend::ParseScript(in);
  // An ASSERT, because the indexing below would run past the end of a shorter list.
  ASSERT_EQ(script.commands.size(), 2u);
  EXPECT_EQ(script.commands[0].kind, frontend::ScriptCommand::Key);
  EXPECT_EQ(script.commands[1].name, "Ctrl+Q");
  ASSERT_EQ(script.errors.size(), 2u) << "a key the game does not use is refused, naming the line";
  // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
  EXPECT_EQ(script.errors[0].rfind("line 2:", 0), 0u);
  EXPECT_EQ(script.errors[1].rfind("line 3:", 0), 0u);
}

TEST(Keyboard, TheKeysScriptPlaysAHandAndLeavesByKeysOnly) {
  // Three parents up from tests/frontend/keyboard_test.cpp is the repository's root.
  const fs::path repo = fs::path(__FILE__).parent_path().parent_path().parent_path();
  const fs::path script = repo / "assets" / "keys.script";
  // The process id keeps test runs going on at the same time out of each other's directory;
  // leftovers under the same id are cleared first.
  const fs::path dir = fs::temp_directory_path() / ("holdem_keys_" + std::to_string(getpid()));
  fs::remove_all(dir);
  frontend::AppOptions o;
  o.scriptPath = script.string();
  o.shotDir = dir.string();
  o.dataDir = (dir / "data").string();
  // Set up before the game opens, because the checks after the script read what was logged along
  // the way.
  engine::LogCapture log;
  std::string error;
  auto opened = OpenGameScene(o, error);
  ASSERT_TRUE(opened) << error;
  frontend::GameApp& app = *opened;
  std::ifstream in(script);
  const frontend::Script parsed = frontend::ParseScript(in);
  EXPECT_TRUE(parsed.errors.empty());
  EXPECT_EQ(app.RunScript(parsed), 0);
  for (const auto& line : log.Lines())
    if (line.rfind("Script line", 0) == 0) ADD_FAILURE() << line;
  EXPECT_EQ(log.Count("DealInitialCard"), 1u) << "one hand, dealt after Enter pressed Play";
  bool decided = false;
  // Only the prefix is compared, so the hand may end in any result.
  for (const auto& line : log.Lines()) decided = decided || line.rfind("FirebaseEvent: game_result_", 0) == 0;
  EXPECT_TRUE(decided) << "the hand was played to its result";
  EXPECT_TRUE(log.Contains("RemoveAllCard")) << "L and Enter left the table";
  EXPECT_FALSE(app.helpShown()) << "Escape closed the help";
  std::string why;
  EXPECT_TRUE(app.CanTap("playButton", why)) << why;
  fs::remove_all(dir);
}

TEST(Keyboard, AKeyOnlyReachesWhatATapCould) {
  frontend::AppOptions o;
  o.memorySettings = true;
  engine::LogCapture log;
  std::string error;
  auto opened = OpenGameScene(o, error);
  ASSERT_TRUE(opened) << error;
  frontend::GameApp& app = *opened;
  // Sixty frames of 1/60 s give the lobby one second of game time before the first key.
  for (int i = 0; i < 60; ++i) app.Frame(1.0 / 60);
  EXPECT_FALSE(app.DoKeyAction(KeyAction::Fold, error)) << "no fold in the lobby";
  // The refusal must say which action was refused.
  EXPECT_NE(error.find("fold"), std::string::npos) << error;
  EXPECT_FALSE(app.DoKeyAction(KeyAction::FullScreen, error)) << "offscreen has no window";
  EXPECT_TRUE(app.DoKeyAction(KeyAction::Help, error));
  EXPECT_TRUE(app.helpShown());
  // Depends on the help opened just above: with it showing, Close is accepted and hides it.
  EXPECT_TRUE(app.DoKeyAction(KeyAction::Close, error)) << "Escape closes the help first";
  EXPECT_FALSE(app.helpShown());
}

}  // namespace
