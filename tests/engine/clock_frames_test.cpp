// Jumping the clock over frames lands where stepping them does, and the quick bound on the
// time some frames reach is never below it: a test found false there is false on each frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/clock.h"

namespace {

TEST(ClockFrames, AdvancingByFramesIsAdvancingFrameByFrame) {
  for (const std::int64_t frames : {1, 3, 4, 5, 8, 1001}) {
    engine::Clock stepped, jumped;
    stepped.Advance(0.1);
    jumped.Advance(0.1);
    for (std::int64_t k = 0; k < frames; ++k) stepped.Advance(1.0 / 60);
    jumped.AdvanceFrames(frames, 1.0 / 60);
    EXPECT_EQ(jumped.Time(), stepped.Time()) << frames;
    EXPECT_EQ(jumped.FrameCount(), stepped.FrameCount()) << frames;
    EXPECT_EQ(jumped.DeltaTime(), stepped.DeltaTime()) << frames;
  }
}

TEST(ClockFrames, TheTimeBoundIsNeverBelowTheSteppedTimeAndStaysWithinAFrame) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double start : {0.0, 0.3, 12345.678, 3.0e5, 1.0e9}) {
    for (const double dt : {1.0 / 60, 0.02, 0.1, 1.0 / 3, 1e-310, 0.0, -1.0, nan}) {
      engine::Clock clock;
      clock.Advance(start);
      engine::Clock ahead = clock;
      std::int64_t done = 0;
      for (const std::int64_t frames : {0, 1, 2, 3, 7, 100, 4099, 250'000}) {
        for (; done < frames; ++done) ahead.Advance(dt);
        SCOPED_TRACE(testing::Message() << "from " << start << " by " << dt << " over " << frames);
        const double bound = clock.TimeBound(dt, frames);
        EXPECT_GE(bound, ahead.Time());
        // Within a frame over the hours a game runs, so that a wait ending next to the
        // bound is still found by it.
        if (dt > 1e-3 && start < 1e6) {
          EXPECT_LT(bound - ahead.Time(), dt / 4);
        }
      }
    }
  }
}

}  // namespace
