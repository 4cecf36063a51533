/*
 * Builds the world the host tests run in: the real host components, each on its own child object,
 * beside a fake that records what they ask of the economy and the table. A test constructs
 * HostWorld, sets fields if it needs to, calls Step to start everything, and then reads the
 * journal through Take.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/world.h"
#include "host/ad_manager.h"
#include "host/host_targets.h"
#include "host/java_activity.h"
#include "host/java_activity_emulator.h"
#include "host/signals.h"
#include "host/velto_function_caller.h"
#include "localization/localization.h"
#include "support/test_world.h"

namespace host_test {

using namespace CorvalenGame::Core;

// Stands in for the gem and ticket managers and the table's peek: every call lands in one
// journal, in order.
struct FakeHostTargets : engine::Component, GemHostTarget, LifeHostTarget, PeekHostTarget {
  std::vector<std::string> journal;

  // The names are qualified because all three bases have an Instance, and a plain one would be
  // ambiguous. From here on, calls through any of the interfaces reach this one journal.
  void Awake() override {
    GemHostTarget::Instance = this;
    LifeHostTarget::Instance = this;
    PeekHostTarget::Instance = this;
  }
  void SetAmount(int amount) override { Note("SetAmount", amount); }
  void UpdateGemPanel() override { journal.push_back("UpdateGemPanel"); }
  void ConsumeCallback() override { journal.push_back("ConsumeCallback"); }
  void SetRefillTime(int seconds) override { Note("SetRefillTime", seconds); }
  void SetHpCount(int count) override { Note("SetHpCount", count); }
  void SetRefillPeriod(int seconds) override { Note("SetRefillPeriod", seconds); }
  void SetMaxHp(int maxHp) override { Note("SetMaxHp", maxHp); }
  void Peek() override { journal.push_back("Peek"); }

  // Leaves the journal empty, so the next Take returns just what was called in between.
  std::vector<std::string> Take() { return std::exchange(journal, {}); }

 private:
  // Gives the text the tests compare with: SetAmount with 522 becomes "SetAmount(522)".
  void Note(const char* what, int n) { journal.push_back(std::string(what) + "(" + std::to_string(n) + ")"); }
};

// The host folder's objects in one world with a virtual clock, a recording bridge and a
// captured log. Embedded or stand-alone as asked; nothing has started until the first Step.
struct HostWorld : test_support::TestWorld {
  // These pointers do not own anything; the objects belong to the world and must not be used after
  // it is gone.
  Signals* signals = nullptr;
  VeltoFunctionCaller* caller = nullptr;
  AdManager* ads = nullptr;
  JavaActivity* activity = nullptr;
  JavaActivityEmulator* emulator = nullptr;
  Localization* localization = nullptr;
  FakeHostTargets* targets = nullptr;

  // Being static, it can be handed to the base constructor before this object's own members exist.
  // Tests keep at least a frame's distance from a deadline, such as 0.45 and 0.55 around half a
  // second.
  static constexpr double kFrame = 0.05;

  // The activity and its emulator get the same standAlone value, so they agree on the mode. The
  // builder fills the pointers during construction, which lets a test change the emulator's fields
  // before the first Step.
  explicit HostWorld(bool standAlone, bool withBridge = true) : TestWorld(kFrame) {
    if (withBridge) AttachBridge();
    world.Instantiate(
        [&](engine::GameObject& root) {
          signals = &root.AddChild("Signals").AddComponent<Signals>();
          caller = &root.AddChild("VeltoFunctionCaller").AddComponent<VeltoFunctionCaller>();
          ads = &root.AddChild("AdManager").AddComponent<AdManager>();
          activity = &root.AddChild("JavaActivity").AddComponent<JavaActivity>(standAlone);
          emulator = &root.AddChild("JavaActivityEmulator").AddComponent<JavaActivityEmulator>(standAlone);
          localization = &root.AddChild("Localization").AddComponent<Localization>();
          targets = &root.AddChild("Economy").AddComponent<FakeHostTargets>();
        },
        engine::Vec3{}, "Host");
  }
};

}  // namespace host_test
