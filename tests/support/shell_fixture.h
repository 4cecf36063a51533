#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/test_world.h"

namespace shell_support {

// A bare world with a virtual clock, captured log and no links to the later folders.
class ShellTest : public ::testing::Test, public test_support::TestWorld {
 protected:
  static constexpr double kDt = 0.01;

  ShellTest() : TestWorld(kDt, engine::DateTime{2024, 3, 5, 12, 0, 0}) { world.random().Seed(7); }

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
};

}  // namespace shell_support
