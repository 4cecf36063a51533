// Skipping frames is exact for what waits over them: a tween (TweenFrame) and a fade's
// steps (ProgressSeconds) resume on the same frames with the same values, to the bit, as
// when every frame is stepped, a window still steps every frame they show, and a poller
// sees a change on the frame it would have.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <ostream>
#include <vector>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/world.h"

namespace {

// What a routine saw at each of its resumptions, and the frame count of each.
struct Seen {
  std::int64_t frame;
  std::uint32_t bits;  // the value it read, as float bits
  friend bool operator==(const Seen&, const Seen&) = default;
  friend void PrintTo(const Seen& s, std::ostream* os) { *os << "frame " << s.frame << " bits " << s.bits; }
};

struct Tweener : engine::Component {
  std::vector<Seen> shown;  // each step of progress
  std::vector<Seen> ends;   // the elapsed time as each tween ended
  float level = 0;

  std::int64_t Frame() const { return world().clock().FrameCount(); }
  engine::Routine Tween(float time) {
    float elapsed = 0;
    while (elapsed < time) {
      shown.push_back({Frame(), std::bit_cast<std::uint32_t>(elapsed)});
      co_await engine::TweenFrame(elapsed, time);
    }
    ends.push_back({Frame(), std::bit_cast<std::uint32_t>(elapsed)});
  }
  engine::Routine TweenInside(float time) { co_await Tween(time); }
  // A fade in the manner of the panels: a step of 0.2 every `wait` seconds up to 1.
  engine::Routine Fade(double wait) {
    while (level < 1) {
      level += 0.2f;
      if (level > 0.9999f) level = 1;
      shown.push_back({Frame(), std::bit_cast<std::uint32_t>(level)});
      co_await engine::ProgressSeconds(wait);
    }
    ends.push_back({Frame(), std::bit_cast<std::uint32_t>(level)});
  }
};

struct Outcome {
  std::vector<Seen> shown, ends;
  std::int64_t frames = 0;
  std::int64_t stepped = 0;
};

// Plays `frames` frames of `dt`, skipping what can be skipped unless `everyFrame`. Only the
// values a skipping run steps are compared: the rest are never seen.
template <typename Start>
Outcome Play(bool everyFrame, double dt, std::int64_t frames, Start start) {
  engine::World world;
  engine::GameObject* o = world.Instantiate([](engine::GameObject& root) { root.AddComponent<Tweener>(); });
  auto* t = o->template GetComponent<Tweener>();
  world.Step(dt);  // the component starts
  start(*t);
  Outcome run;
  while (world.clock().FrameCount() < frames) {
    world.Step(dt);
    ++run.stepped;
    if (everyFrame) continue;
    world.SkipFrames(world.FramesToSkip(dt, frames - world.clock().FrameCount()), dt);
  }
  run.frames = world.clock().FrameCount();
  run.shown = t->shown;
  run.ends = t->ends;
  return run;
}

void ExpectSameEnds(const Outcome& every, const Outcome& skipping) {
  EXPECT_EQ(every.frames, skipping.frames);
  EXPECT_EQ(every.ends, skipping.ends);
  // Every step a skipping run shows is one stepping shows too, with the same value.
  for (const Seen& s : skipping.shown)
    EXPECT_NE(std::find(every.shown.begin(), every.shown.end(), s), every.shown.end());
  EXPECT_LT(skipping.stepped, every.stepped) << "no frame was skipped";
}

struct TweenCase {
  float time;
  double dt;
  friend void PrintTo(const TweenCase& c, std::ostream* os) { *os << c.time << " s at dt " << c.dt; }
};
class TweenSkipping : public ::testing::TestWithParam<TweenCase> {};

// The frame of the end is the one on which the float sum of the deltas first reaches the
// time, whether that falls on a frame boundary (0.25 at 1/8, 0.5 at 0.1 whose float sum
// overshoots, 1 at 1/60) or between two, for a short tween and a long one.
TEST_P(TweenSkipping, EndsOnTheSameFrameWithTheSameElapsedTime) {
  const TweenCase c = GetParam();
  auto start = [&](Tweener& t) { t.StartRoutine(t.Tween(c.time)); };
  const Outcome every = Play(true, c.dt, 4000, start);
  const Outcome skipping = Play(false, c.dt, 4000, start);
  ASSERT_EQ(every.ends.size(), 1u);
  ExpectSameEnds(every, skipping);
}
INSTANTIATE_TEST_SUITE_P(Durations, TweenSkipping,
                         ::testing::Values(TweenCase{0.25f, 1.0 / 8}, TweenCase{0.5f, 0.1}, TweenCase{1.0f, 1.0 / 60},
                                           TweenCase{0.4f, 1.0 / 60}, TweenCase{0.7f, 1.0 / 30},
                                           TweenCase{1.3f, 1.0 / 144}, TweenCase{30.0f, 1.0 / 60},
                                           TweenCase{0.3f, 0.25}));

TEST(TweenSkippingCases, AZeroTimeTweenEndsAtOnce) {
  auto start = [](Tweener& t) { t.StartRoutine(t.Tween(0)); };
  const Outcome skipping = Play(false, 1.0 / 60, 100, start);
  ASSERT_EQ(skipping.ends.size(), 1u);
  EXPECT_EQ(skipping.ends[0].frame, 1);
  EXPECT_TRUE(skipping.shown.empty());
}

// Overlapping tweens, one inside an awaited routine, end on their frames in their order.
TEST(TweenSkippingCases, OverlappingTweensEndInTheirOrder) {
  auto start = [](Tweener& t) {
    t.StartRoutine(t.Tween(0.5f));
    t.StartRoutine(t.TweenInside(0.2f));
    t.StartRoutine(t.Tween(0.5f));
  };
  const Outcome every = Play(true, 1.0 / 60, 200, start);
  const Outcome skipping = Play(false, 1.0 / 60, 200, start);
  ASSERT_EQ(every.ends.size(), 3u);
  ExpectSameEnds(every, skipping);
}

// A step so small that the sum no longer grows never ends, stepped or skipped.
TEST(TweenSkippingCases, ATweenWhoseSumStopsGrowingNeverEnds) {
  auto start = [](Tweener& t) { t.StartRoutine(t.Tween(1e9f)); };
  const Outcome skipping = Play(false, 1e-6, 200, start);
  EXPECT_TRUE(skipping.ends.empty());
  EXPECT_EQ(skipping.frames, 200);
}

TEST(TweenSkippingCases, AStoppedTweenIsLeftAlone) {
  engine::World world;
  auto* t = world.Instantiate([](engine::GameObject& o) { o.AddComponent<Tweener>(); })->GetComponent<Tweener>();
  world.Step(0.1);
  engine::RoutineHandle h = t->StartRoutine(t->Tween(5));
  world.Step(0.1);
  h.Stop();  // its frame is gone: skipping must not touch its elapsed time (ASan watches)
  EXPECT_GT(world.FramesToSkip(0.1, 100), 0);
  world.SkipFrames(world.FramesToSkip(0.1, 100), 0.1);
  world.Step(0.1);
  EXPECT_TRUE(t->ends.empty());
}

// The fade's steps keep their frames; the one that ends the fade is stepped.
TEST(ProgressSkipping, FadeStepsKeepTheirFrames) {
  for (const double wait : {0.05, 0.1, 1.0 / 60}) {
    SCOPED_TRACE(wait);
    auto start = [wait](Tweener& t) { t.StartRoutine(t.Fade(wait)); };
    const Outcome every = Play(true, 1.0 / 60, 120, start);
    const Outcome skipping = Play(false, 1.0 / 60, 120, start);
    EXPECT_EQ(every.shown, skipping.shown);
    ExpectSameEnds(every, skipping);
  }
}

// A window sleeps only over frames that show nothing: a tween's, or the one after a step.
TEST(ProgressSkipping, AWindowStepsWhatAHeadlessRunSkips) {
  engine::World world;
  auto* t = world.Instantiate([](engine::GameObject& o) { o.AddComponent<Tweener>(); })->GetComponent<Tweener>();
  world.Step(0.1);
  t->StartRoutine(t->Tween(1));
  world.Step(0.1);
  EXPECT_GT(world.FramesToSkip(0.1, 100), 0);
  EXPECT_EQ(world.FramesToSkip(0.1, 100, true), 0);

  engine::World faded;
  auto* f = faded.Instantiate([](engine::GameObject& o) { o.AddComponent<Tweener>(); })->GetComponent<Tweener>();
  faded.Step(0.1);
  f->StartRoutine(f->Fade(1));
  faded.Step(0.1);
  faded.SkipFrames(faded.FramesToSkip(0.1, 100), 0.1);
  faded.Step(0.1);  // the second step
  ASSERT_EQ(f->shown.size(), 2u);
  EXPECT_GT(faded.FramesToSkip(0.1, 100), 0);
  EXPECT_EQ(faded.FramesToSkip(0.1, 100, true), 0);
}

// A poller follows a flag that a routine sets after a wait, as the table's stack follows a
// payout: it must see the change on the frame after, skipping or not, and the frames in
// which it has nothing to follow may be skipped even right after something happened.
struct FlagSetter : engine::Component {
  bool flag = false;
  engine::Routine SetAfter(double seconds) {
    co_await engine::Seconds{seconds};
    flag = true;
    world().NoteActivity();
  }
};
struct Poller : engine::Component {
  const FlagSetter* source = nullptr;
  bool seen = false;
  std::int64_t seenOnFrame = -1;
  bool tells = true;  // answers WouldActNow; otherwise the default, which always says yes
  void Update(float) override {
    if (source->flag == seen) return;
    seen = source->flag;
    seenOnFrame = world().clock().FrameCount();
  }
  FrameUse Use() const override { return FrameUse::OnChange; }
  bool WouldActNow() const override { return !tells || source->flag != seen; }
};

TEST(PollerSkipping, AChangeIsSeenOnTheSameFrameAndTheQuietFramesAfterItAreSkipped) {
  for (const bool tells : {true, false}) {
    SCOPED_TRACE(tells ? "the poller tells" : "the poller cannot tell");
    auto play = [tells](bool everyFrame) {
      engine::World world;
      engine::GameObject* o = world.Instantiate([](engine::GameObject& root) {
        root.AddComponent<FlagSetter>();
        root.AddComponent<Poller>();
      });
      auto* setter = o->GetComponent<FlagSetter>();
      auto* poller = o->GetComponent<Poller>();
      poller->source = setter;
      poller->tells = tells;
      world.Step(1.0 / 60);
      setter->StartRoutine(setter->SetAfter(0.5));
      std::int64_t stepped = 0;
      while (world.clock().FrameCount() < 120) {
        world.Step(1.0 / 60);
        ++stepped;
        if (!everyFrame) world.SkipFrames(world.FramesToSkip(1.0 / 60, 120 - world.clock().FrameCount()), 1.0 / 60);
      }
      return std::pair{poller->seenOnFrame, stepped};
    };
    const auto [everyFrame, allFrames] = play(true);
    const auto [skipping, stepped] = play(false);
    ASSERT_GT(everyFrame, 0);
    EXPECT_EQ(skipping, everyFrame);
    EXPECT_LT(stepped, allFrames);
    // Told nothing, the frame after the routine's change is stepped; told, it is skipped
    // once the poller has followed.
    EXPECT_LE(stepped, tells ? 5 : 6);
  }
}

}  // namespace
