/*
 * Steps a world by hand with chosen frame lengths and checks on which frame a coroutine resumes,
 * in what order, and when its frame is destroyed. The Recorder's routines append to `steps`, and
 * Alive guards inside some of them count live coroutine frames. The fixture gives a test a fresh
 * world with one Recorder; the test starts routines on it, steps the world and compares what was
 * recorded.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/world.h"

using engine::NextFrame;
using engine::Routine;
using engine::Seconds;

namespace {

// Records the steps of its routines and whether their frames were destroyed.
struct Recorder : engine::Component {
  std::vector<std::string> steps;
  int framesAlive = 0;

  // A local of this type lives in the coroutine frame, so the count drops both when the body ends
  // and when a suspended frame is destroyed. The pointer leads into the Recorder, so frames must
  // go before the Recorder's memory does.
  struct Alive {
    int* count;
    explicit Alive(int* c) : count(c) { ++*count; }
    ~Alive() { --*count; }
  };

  Routine Waits(double seconds) {
    Alive a(&framesAlive);
    steps.push_back("begin");
    co_await Seconds(seconds);
    steps.push_back("end");
  }
  Routine Frames(int n) {
    Alive a(&framesAlive);
    for (int i = 0; i < n; ++i) {
      steps.push_back("frame" + std::to_string(i));
      co_await NextFrame();
    }
  }
  Routine StopsItself() {
    Alive a(&framesAlive);
    steps.push_back("step1");
    co_await NextFrame();
    // The stop comes from inside the running body, so it can't destroy the frame at once: the body
    // goes on to its next co_await and ends there.
    StopAllRoutines();
    steps.push_back("rest of step2");
    co_await NextFrame();
    steps.push_back("never");
  }
  // Holds no Alive, so framesAlive counts the parent alone while the two are nested.
  Routine Child() {
    steps.push_back("child begin");
    co_await Seconds(0.5);
    steps.push_back("child end");
  }
  Routine Parent() {
    Alive a(&framesAlive);
    steps.push_back("parent begin");
    co_await Child();
    steps.push_back("parent end");
  }
  // Writes "name@frame" after each wait: Seconds(w), or NextFrame for a negative w.
  Routine Logs(std::string name, std::vector<double> waits) {
    // The loop reads the coroutine frame's own copy of `waits`; the caller's temporary is gone by
    // the time the body resumes.
    for (double w : waits) {
      if (w < 0) co_await NextFrame();
      else co_await Seconds(w);
      steps.push_back(name + "@" + std::to_string(world().clock().FrameCount()));
    }
  }
  Routine Spawns() {
    co_await Seconds(0.1);
    // Both run to their first wait here, during frame 1, and log only on frame 2, even Z with its
    // wait of zero.
    StartRoutine(Logs("N", {-1}));
    StartRoutine(Logs("Z", {0}));
    steps.push_back("S@" + std::to_string(world().clock().FrameCount()));
  }
};

struct RoutineTest : ::testing::Test {
  engine::World world;
  Recorder* rec = nullptr;
  void SetUp() override {
    auto* obj = world.Instantiate([](engine::GameObject& o) { o.AddComponent<Recorder>(); });
    rec = obj->GetComponent<Recorder>();
  }
  // Steps until `frames` frames have run; returns the frame at which `step` appeared.
  int StepUntil(const std::string& step, double dt, int frames) {
    for (int f = 1; f <= frames; ++f) {
      world.Step(dt);
      for (auto& s : rec->steps)
        if (s == step) return f;
    }
    return -1;
  }
};

TEST_F(RoutineTest, StartRunsFirstStepAtOnce) {
  rec->StartRoutine(rec->Waits(1));
  EXPECT_EQ(rec->steps, (std::vector<std::string>{"begin"}));
}

TEST_F(RoutineTest, RoutineWithoutWaitFinishesInsideStart) {
  auto h = rec->StartRoutine(rec->Frames(0));
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(rec->framesAlive, 0);
}

struct SecondsCase {
  double wait, dt;
  int expectedFrame;
  friend void PrintTo(const SecondsCase& c, std::ostream* os) {
    *os << "wait " << c.wait << " at dt " << c.dt << " -> frame " << c.expectedFrame;
  }
};
class SecondsTest : public RoutineTest, public ::testing::WithParamInterface<SecondsCase> {};

// Resumes on the first frame at which at least the wait has passed, never the same frame.
TEST_P(SecondsTest, ResumesOnFirstFrameAtOrPastTheWait) {
  const auto c = GetParam();
  rec->StartRoutine(rec->Waits(c.wait));
  EXPECT_EQ(StepUntil("end", c.dt, 1000), c.expectedFrame);
}
// Waits that are a whole number of frames, such as 1.0 at 1/60, must end on that very frame (60)
// despite rounding in the summed time. 0.25 at 0.1 needs 3 frames, since 2 give only 0.2; zero and
// negative waits still take one.
INSTANTIATE_TEST_SUITE_P(Waits, SecondsTest,
                         ::testing::Values(SecondsCase{0.25, 0.1, 3}, SecondsCase{0.3, 0.1, 3},
                                           SecondsCase{0.05, 1.0 / 60, 3}, SecondsCase{1.0, 1.0 / 60, 60},
                                           SecondsCase{0, 0.1, 1}, SecondsCase{-1, 0.1, 1},
                                           SecondsCase{0.05, 1.0, 1}));

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
  rec->StartRoutine(rec->Frames(3));
  EXPECT_EQ(rec->steps.size(), 1u);
  world.Step(0.01);
  EXPECT_EQ(rec->steps.size(), 2u);
  world.Step(0.01);
  world.Step(0.01);
  // Start logged frame0 and two steps logged frame1 and frame2; the third step only lets the loop
  // end.
  EXPECT_EQ(rec->steps.size(), 3u);
  EXPECT_EQ(rec->framesAlive, 0);
}

// Due routines resume by wake time, then in the order they were scheduled; one started
// while others resume waits for the next frame; a routine stopped while it waits never
// resumes, and one started after it does, at its own time.
TEST_F(RoutineTest, DueRoutinesResumeByWakeTimeThenScheduleOrder) {
  rec->StartRoutine(rec->Logs("A", {0.2}));
  rec->StartRoutine(rec->Logs("B", {-1, -1, -1}));
  rec->StartRoutine(rec->Logs("C", {0.2}));
  auto d = rec->StartRoutine(rec->Logs("D", {0.2}));
  rec->StartRoutine(rec->Spawns());
  d.Stop();
  for (int f = 0; f < 3; ++f) world.Step(0.1);
  rec->StartRoutine(rec->Logs("F", {-1}));
  world.Step(0.1);
  // On frame 2 the waits set during frame 1 (B, N, Z) wake earlier than A and C, which are due at
  // 0.2, although A and C were scheduled before them.
  EXPECT_EQ(rec->steps, (std::vector<std::string>{"B@1", "S@1", "B@2", "N@2", "Z@2", "A@2", "C@2", "B@3", "F@4"}));
  EXPECT_EQ(rec->framesAlive, 0);
  EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(RoutineTest, StoppingItselfFinishesTheStepThenEnds) {
  auto h = rec->StartRoutine(rec->StopsItself());
  world.Step(0.1);
  EXPECT_EQ(rec->steps, (std::vector<std::string>{"step1", "rest of step2"}));
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(rec->framesAlive, 0);
  world.Step(0.1);
  EXPECT_EQ(rec->steps.size(), 2u);
}

TEST_F(RoutineTest, HandleStopsOneRoutineOnly) {
  auto a = rec->StartRoutine(rec->Waits(1));
  auto b = rec->StartRoutine(rec->Frames(100));
  a.Stop();
  EXPECT_FALSE(a.IsRunning());
  EXPECT_TRUE(b.IsRunning());
  // Stop destroys the waiting frame at once, with no Step needed; the one left is b's.
  EXPECT_EQ(rec->framesAlive, 1);
  EXPECT_EQ(StepUntil("end", 0.5, 4), -1);
}

TEST_F(RoutineTest, AwaitedRoutineRunsInlineAndResumesItsParent) {
  rec->StartRoutine(rec->Parent());
  EXPECT_EQ(rec->steps, (std::vector<std::string>{"parent begin", "child begin"}));
  // The child's 0.5 ends on frame 5, and the parent goes on within that same frame.
  EXPECT_EQ(StepUntil("parent end", 0.1, 10), 5);
  EXPECT_EQ(rec->steps, (std::vector<std::string>{"parent begin", "child begin", "child end", "parent end"}));
}

TEST_F(RoutineTest, StoppingAParentDestroysItsChild) {
  auto h = rec->StartRoutine(rec->Parent());
  h.Stop();
  EXPECT_EQ(rec->framesAlive, 0);
  EXPECT_EQ(StepUntil("child end", 0.5, 4), -1);
}

TEST_F(RoutineTest, DestroyingTheObjectEndsItsRoutines) {
  rec->StartRoutine(rec->Waits(1));
  rec->StartRoutine(rec->Frames(100));
  world.Destroy(&rec->gameObject());
  // The object goes at the end of this frame, so `rec` must not be used after it.
  world.Step(0.1);
  EXPECT_EQ(world.RoutineCount(), 0u);
  world.Step(2);  // nothing may resume into freed memory (ASan watches)
}

TEST_F(RoutineTest, StopAllFromOutsideEndsEverything) {
  rec->StartRoutine(rec->Waits(1));
  rec->StartRoutine(rec->Parent());
  rec->StopAllRoutines();
  EXPECT_EQ(rec->framesAlive, 0);
  EXPECT_EQ(rec->RunningRoutineCount(), 0u);
}

}  // namespace
