#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/world.h"
#include "support/recording_host_bridge.h"

namespace test_support {

// What every test world shares: an engine world stepped in frames of one fixed length, its
// log captured, and a recording host bridge that is attached only for an embedded game
// (stand-alone, host calls become log lines). Engine only, so every test folder can use it.
struct TestWorld {
  engine::LogCapture log;  // first: it outlives the world and hears its last lines
  host_support::RecordingHostBridge bridge;
  engine::World world;
  double frame;

  // Without a start the clock keeps the world's own time.
  explicit TestWorld(double frameSeconds, std::optional<engine::DateTime> start = std::nullopt)
      : frame(frameSeconds) {
    if (start) world.clock().UseVirtualTime(*start);
  }
  void AttachBridge() { world.SetHostBridge(&bridge); }

  void Step() { world.Step(frame); }
  void Step(double dt) { world.Step(dt); }
  // Steps frames until `seconds` more of world time have passed.
  void Run(double seconds) {
    const double end = world.clock().Time() + seconds - 1e-9;
    while (world.clock().Time() < end) Step();
  }
  // Steps until pred holds; false when maxSeconds pass first.
  bool RunUntil(const std::function<bool()>& pred, double maxSeconds = 60) {
    const double end = world.clock().Time() + maxSeconds;
    while (!pred()) {
      if (world.clock().Time() >= end) return false;
      Step();
    }
    return true;
  }

  // Queues a message as the host would send it; it is delivered with the next frame.
  void Host(const std::string& method, const std::string& argument = "") {
    world.inbox().Post({"VeltoFunctionCaller", method, argument});
  }
  // The same, and steps that frame.
  void Post(const std::string& method, const std::string& argument = "") {
    Host(method, argument);
    Step();
  }
  std::vector<std::string> HostCalls() { return bridge.TakeMethodCalls(); }
};

}  // namespace test_support
