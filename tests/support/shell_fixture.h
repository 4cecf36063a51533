#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/world.h"
#include "ui/shell_links.h"

namespace shell_support {

// A bare world with a virtual clock, captured log and no links to the later folders.
class ShellTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 0.01;

  ShellTest() {
    world.clock().UseVirtualTime(engine::DateTime{2024, 3, 5, 12, 0, 0});
    world.random().Seed(7);
    CorvalenGame::Core::ShellLinks::Reset();
  }
  ~ShellTest() override { CorvalenGame::Core::ShellLinks::Reset(); }

  // Steps frames of kDt until `seconds` more have passed.
  void RunFor(double seconds) {
    const auto frames = static_cast<int>(std::lround(seconds / kDt));
    for (int i = 0; i < frames; ++i) world.Step(kDt);
  }
  void Frame() { world.Step(kDt); }

  // A root object built by `build` and made live (Awake now, Start on the next frame).
  engine::GameObject* Make(const engine::Template& build, const std::string& name = "Object") {
    return world.Instantiate(build, engine::Vec3{}, name);
  }

  engine::World world;
  engine::LogCapture log;
};

}  // namespace shell_support
