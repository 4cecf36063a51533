#pragma once
// A host-message script: what the host-message fuzzer mutates and the soak suite replays.
// The whole game scene runs on a virtual clock; every message goes through the world's
// inbox to the real receiver, as the host's would. One step per line:
//   name argument     a message for VeltoFunctionCaller: method, one space, the string
//   Object.name arg   the same for another receiving object
//   @N                let N sixtieths of a second pass (at most 600 at a time), in frames of
//                     the script's frame time
//   %fps N            (any line) frames from here on at N a second, rounded to 60, 30, 20,
//                     15, 12 or 10: the desktop's range, which steps at most 0.1 s at once
//   !control          tap a control of the scene as a finger would
//   %standalone       (first line only) the built-in emulator plays the host as well
//   #...              a comment
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "economy/chip_manager.h"
#include "economy/gem_manager.h"
#include "economy/life_manager.h"
#include "engine/hit_test.h"
#include "engine/host_bridge.h"
#include "engine/log.h"
#include "engine/widgets.h"
#include "engine/world.h"
#include "host/ad_manager.h"
#include "host/velto_function_caller.h"
#include "scene/game_scene.h"
#include "table/game_play_manager.h"
#include "table/table_manager.h"

namespace fuzz_support {

// A host that exists and never answers: every call lands nowhere.
class SilentHostBridge : public engine::HostBridge {
 public:
  engine::HostRef FindClass(const std::string&) override { return engine::HostRef{1}; }
  engine::HostRef CallStaticObjectMethod(engine::HostRef, const std::string&) override { return engine::HostRef{2}; }
  void CallVoidMethod(engine::HostRef, const std::string&) override {}
  void CallVoidMethod(engine::HostRef, const std::string&, const std::string&) override {}
};

struct ScriptLimits {
  std::size_t maxLines = 400;
  // In sixtieths of a second: 50 virtual seconds, enough for a hand, quick enough to fuzz.
  int maxFrames = 3000;
  int maxFramesAtOnce = 600;
  // Sixtieths of a second a frame lasts until a "%fps" line says otherwise (1 to 6).
  int sixtiethsPerFrame = 1;
  // Called once the scene is built and has run its first frame, before the script's first line.
  void (*afterSetUp)() = nullptr;
  // Called after the last line's frames, before the scene is taken down.
  void (*beforeTearDown)() = nullptr;
  // Fills ScriptRun::observed.
  bool observe = false;
  // Steps every frame of a wait; otherwise the frames in which nothing can happen are
  // skipped as the simulator skips them, with the same outcome (host_messages_independence
  // checks both ways against each other).
  bool everyFrame = false;
};

// What the host-message fuzzer runs each input with.
inline ScriptLimits FuzzerLimits() {
  ScriptLimits limits;
  limits.sixtiethsPerFrame = 6;  // 10 frames a second: the desktop's slowest
  return limits;
}

struct ScriptRun {
  std::size_t lines = 0;
  int frames = 0;   // sixtieths of a second that passed, the last two frames included
  int stepped = 0;  // frames run after the first, skipped ones included
  std::size_t objectsAtEnd = 0;
  int walletAtEnd = 0;
  bool tableOpenAtEnd = false;
  bool singletonsLeft = false;  // a manager still registered after its world was gone
  // With ScriptLimits::observe: what a run shows from outside, for comparing two runs of one
  // script: the log lines, the settings as stored, and each object's path, activity, texts
  // and pictures.
  std::string observed;
};

inline void ObserveScene(const engine::GameObject& o, const std::string& path, std::string& out) {
  out += path;
  out += o.activeSelf() ? " on" : " off";
  if (auto* t = o.GetComponent<engine::Text>()) out += " text=" + t->text;
  if (auto* i = o.GetComponent<engine::Image>()) out += " image=" + i->sprite.name;
  if (auto* r = o.GetComponent<engine::SpriteRenderer>()) out += " sprite=" + r->sprite.name;
  out += '\n';
  for (std::size_t k = 0; k < o.childCount(); ++k) {
    const engine::GameObject& child = *o.GetChild(k);
    ObserveScene(child, path + "/" + child.name(), out);
  }
}

inline ScriptRun RunHostScript(std::string_view text, ScriptLimits limits = {}) {
  constexpr double kFrame = 1.0 / 60;
  ScriptRun run;
  engine::Log::SetQuiet(true);
  engine::Log::Sink previous = engine::Log::SetSink([&run, &limits](std::string_view line) {
    if (!limits.observe) return;
    run.observed += "log ";
    run.observed += line;
    run.observed += '\n';
  });
  SilentHostBridge bridge;
  {
    engine::World world;
    world.clock().UseVirtualTime(engine::DateTime{2026, 5, 1, 12, 0, 0});
    const bool standAlone = text.substr(0, 11) == "%standalone";
    if (!standAlone) world.SetHostBridge(&bridge);
    scene::GameOptions options;
    options.seed = 1;
    options.standAlone = standAlone;
    scene::BuildGameScene(world, options);
    world.Step(kFrame);
    if (limits.afterSetUp) limits.afterSetUp();

    int perFrame = std::clamp(limits.sixtiethsPerFrame, 1, 6);
    int owed = 0;  // sixtieths not yet run: less than a frame
    auto step = [&](int sixtieths) {
      sixtieths = std::clamp(sixtieths, 0, std::min(limits.maxFramesAtOnce, limits.maxFrames - run.frames));
      run.frames += sixtieths;
      owed += sixtieths;
      const double dt = perFrame * kFrame;
      while (owed >= perFrame) {
        world.Step(dt);
        owed -= perFrame;
        ++run.stepped;
        if (limits.everyFrame) continue;
        const std::int64_t idle = world.FramesToSkip(dt, owed / perFrame);
        world.SkipFrames(idle, dt);
        owed -= static_cast<int>(idle) * perFrame;
        run.stepped += static_cast<int>(idle);
      }
    };
    std::size_t pos = 0;
    while (pos < text.size() && run.lines < limits.maxLines) {
      std::size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(pos, end - pos);
      pos = end + 1;
      ++run.lines;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.substr(0, 5) == "%fps ") {
        int fps = 60;
        std::from_chars(line.data() + 5, line.data() + line.size(), fps);
        perFrame = std::clamp(60 / std::max(fps, 1), 1, 6);
        owed = 0;
        continue;
      }
      if (line.empty() || line[0] == '#' || line[0] == '%') continue;
      if (line[0] == '@') {
        int frames = 0;
        std::from_chars(line.data() + 1, line.data() + line.size(), frames);
        step(frames);
        continue;
      }
      if (line[0] == '!') {
        engine::TapControl(world, line.substr(1));
        continue;
      }
      const std::size_t space = line.find(' ');
      const std::string_view target = line.substr(0, space);
      const std::string_view argument = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
      const std::size_t dot = target.find('.');
      engine::HostMessage message;
      message.objectName = dot == std::string_view::npos ? "VeltoFunctionCaller" : std::string(target.substr(0, dot));
      message.methodName = std::string(dot == std::string_view::npos ? target : target.substr(dot + 1));
      message.argument = std::string(argument);
      world.inbox().Post(std::move(message));
    }
    // What is still queued arrives.
    for (int i = 0; i < 2; ++i, ++run.stepped) world.Step(perFrame * kFrame);
    run.frames += 2 * perFrame;
    run.objectsAtEnd = world.ObjectCount();
    if (ChipManager::Instance) run.walletAtEnd = ChipManager::Instance->GetNumChip();
    if (engine::GameObject* table = world.Find("GamePlayManager"))
      if (auto* game = table->GetComponent<CorvalenGame::TexasHoldEm::GamePlayManager>())
        run.tableOpenAtEnd = game->IsTableOpen();
    if (limits.observe) {
      run.observed += "settings " + engine::SettingsStore::Encode(world.settings().Entries()) + "\n";
      for (engine::GameObject* root : world.Roots()) ObserveScene(*root, root->name(), run.observed);
    }
    if (limits.beforeTearDown) limits.beforeTearDown();
  }
  run.singletonsLeft = CorvalenGame::Core::VeltoFunctionCaller::Instance || CorvalenGame::Core::AdManager::Instance ||
                       ChipManager::Instance || GemManager::Instance || LifeManager::Instance ||
                       CorvalenGame::TexasHoldEm::TableManager::Instance;
  engine::Log::SetSink(std::move(previous));
  return run;
}

}  // namespace fuzz_support
