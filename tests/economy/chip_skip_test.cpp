// The wallet under skipped frames: the refill falls on the frame stepping finds, and the
// countdown reads after every skip as it does after stepping the same frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/economy_world.h"

namespace economy_test {
namespace {

const engine::DateTime kStart{2024, 3, 5, 12, 0, 0};

EconomyWorld Wallet(int dueInSeconds) {
  return EconomyWorld({.start = kStart, .seed = [=](engine::SettingsStore& s) {
                         SeedWallet(s, 400, kStart.AddSeconds(dueInSeconds));
                       }});
}

// One wallet at a time: a second one in the same thread would destroy itself.
TEST(ChipWalletSkipping, TheRefillSearchFindsTheFrameSteppingRefillsOn) {
  for (const double dt : {1.0 / 60, 0.05, 0.1}) {
    for (const int frame : {0, 37, 80}) {
      SCOPED_TRACE(testing::Message() << "dt " << dt << " from frame " << frame);
      std::int64_t refill = 0;  // the frame after `frame` whose Update refills
      {
        EconomyWorld s = Wallet(10);
        s.Country("US");
        for (int i = 0; i < frame; ++i) s.Step(dt);
        while (s.chips->GetNumChip() == 400 && refill < 100000) {
          s.Step(dt);
          ++refill;
        }
      }
      ASSERT_GT(refill, 2);
      EconomyWorld w = Wallet(10);
      w.Country("US");
      for (int i = 0; i < frame; ++i) w.Step(dt);
      for (const std::int64_t limit : {std::int64_t{1}, refill - 1, refill, refill + 1, std::int64_t{1} << 22})
        EXPECT_EQ(w.chips->FramesUntilDue(w.world.clock(), dt, limit), refill <= limit ? refill : limit + 1)
            << "limit " << limit;
    }
  }
}

// What a frame shows of the wallet.
struct Shown {
  std::string text;
  int chips;
  bool panel;
  double countdown;
  friend bool operator==(const Shown&, const Shown&) = default;
};
Shown ShownBy(EconomyWorld& w) {
  return {w.txCountdownUS->text, w.chips->GetNumChip(), w.countdownPanelUS->activeSelf(), w.chips->RecoverCountdown()};
}

TEST(ChipWalletSkipping, TheCountdownAfterASkipReadsAsAfterStepping) {
  constexpr double dt = 1.0 / 60;
  constexpr std::int64_t kFrames = 200 * 60;
  std::vector<Shown> stepped;
  {
    EconomyWorld w = Wallet(7);
    w.Country("US");
    const std::int64_t first = w.world.clock().FrameCount();
    for (std::int64_t i = 0; i < kFrames; ++i) {
      w.Step(dt);
      stepped.push_back(ShownBy(w));
    }
    ASSERT_EQ(w.world.clock().FrameCount(), first + kFrames);
  }
  EconomyWorld w = Wallet(7);
  w.Country("US");
  const std::int64_t first = w.world.clock().FrameCount();
  std::int64_t skipped = 0;
  for (;;) {
    w.Step(dt);
    std::int64_t done = w.world.clock().FrameCount() - first;
    if (done >= kFrames) break;
    const std::int64_t n = w.world.FramesToSkip(dt, kFrames - done);
    w.world.SkipFrames(n, dt);
    skipped += n;
    done += n;
    ASSERT_EQ(ShownBy(w), stepped[done - 1]) << "frame " << done;
  }
  EXPECT_EQ(w.chips->GetNumChip(), 1400);  // both refills on the way
  EXPECT_GT(skipped, kFrames / 2) << "the wallet's wait was not skipped";
}

// Owed refills are credited one a frame, each frame showing a countdown below zero, until
// one is under the next period: the text follows every one of them.
TEST(ChipWalletSkipping, TheTextFollowsTheCountdownThroughOwedRefills) {
  EconomyWorld w({.start = kStart, .seed = [](engine::SettingsStore& s) {
                    SeedWallet(s, -1000, kStart.AddSeconds(-4 * 180 - 30));
                  }});
  w.Country("US");
  for (int frame = 0; frame < 40; ++frame) {
    if (w.countdownPanelUS->activeSelf()) {
      EXPECT_EQ(w.txCountdownUS->text, ChipManager::CountdownText(w.chips->RecoverCountdown())) << "frame " << frame;
    }
    w.Step(1.0 / 60);
  }
  EXPECT_EQ(w.chips->GetNumChip(), 1000);
}

}  // namespace
}  // namespace economy_test
