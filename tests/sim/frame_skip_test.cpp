// Skipping the frames in which nothing can happen changes nothing: a run that steps every
// frame and one that skips give the same report (timing aside) and the same hand history,
// byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/world.h"
#include "sim/sim_hand_history.h"
#include "sim/sim_session.h"
#include "table/game_play_manager.h"

namespace {

using CorvalenGame::TexasHoldEm::GamePlayManager;

struct Outcome {
  std::string report;
  std::string history;
  std::int64_t virtualFrames = 0;
  std::int64_t framesStepped = 0;
};

// `meddle` runs once after `meddleAfter` hands, to bring about a fault.
Outcome Play(sim::SimOptions o, bool everyFrame, std::int64_t hands, std::int64_t meddleAfter = 0,
         const std::function<void(sim::Simulator&)>& meddle = {}) {
  o.everyFrame = everyFrame;
  sim::Simulator s(o);
  Outcome run;
  s.onHand = [&](const sim::HandRecord& h) { run.history += sim::HandHistoryWriter::Format(h) + "\n"; };
  if (meddle) {
    s.Play(meddleAfter);
    meddle(s);
    hands -= meddleAfter;
  }
  s.Play(hands);
  sim::SimReport r = s.Report();
  run.virtualFrames = r.virtualFrames;
  run.framesStepped = r.framesStepped;
  r.realSeconds = 0;
  r.framesStepped = 0;
  run.report = r.ToText();
  return run;
}

void ExpectSame(const Outcome& every, const Outcome& skipping) {
  EXPECT_EQ(every.report, skipping.report);
  EXPECT_EQ(every.history, skipping.history);
  EXPECT_EQ(every.framesStepped, every.virtualFrames);
  EXPECT_EQ(every.virtualFrames, skipping.virtualFrames);
  EXPECT_LT(skipping.framesStepped, skipping.virtualFrames) << "no frame was skipped";
}

TEST(FrameSkipping, GivesTheSameRunAsSteppingEveryFrame) {
  struct Case {
    const char* what;
    sim::StrategyKind strategy;
    int level;
    bool freeMode;
    std::optional<int> wallet;
    std::uint64_t seed;
    int leaveAfter;
  };
  // The calling station at level 0 waits for the wallet's recovery; the rich wallet plays
  // the upper levels; leaving ends hands unfinished; free mode has no tickets to watch.
  const Case cases[] = {
      {"calling station at level 0", sim::StrategyKind::CallingStation, 0, false, {}, 1, 0},
      {"tight player at level 1", sim::StrategyKind::Tight, 1, false, 50'000, 7, 0},
      {"aggressive player at level 2 in free mode", sim::StrategyKind::Aggressive, 2, true, 50'000, 42, 0},
      {"random player at level 3 with a rich wallet", sim::StrategyKind::Random, 3, false, 1'000'000'000, 1234, 0},
      {"random player in free mode", sim::StrategyKind::Random, 0, true, {}, 5, 0},
      {"aggressive player at level 3 in free mode", sim::StrategyKind::Aggressive, 3, true, 1'000'000'000, 9, 0},
      {"tight player who leaves every seven hands", sim::StrategyKind::Tight, 0, false, {}, 11, 7},
      {"calling station at level 2", sim::StrategyKind::CallingStation, 2, false, 50'000, 13, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::SimOptions o;
    o.strategy = c.strategy;
    o.level = c.level;
    o.freeMode = c.freeMode;
    o.wallet = c.wallet;
    o.seed = c.seed;
    o.leaveAfterHands = c.leaveAfter;
    ExpectSame(Play(o, true, 250), Play(o, false, 250));
  }
}

// The run's own time limits fall on the same frame: a hand that never ends is reported
// after the same virtual time, and the run stops at the same moment.
TEST(FrameSkipping, KeepsTheTimeLimitsOfAStalledHand) {
  sim::SimOptions o;
  o.seed = 5;
  o.stuckSeconds = 400;
  auto stall = [](sim::Simulator& s) {
    auto* game = s.World().Find("GamePlayManager") ? s.World().Find("GamePlayManager")->GetComponent<GamePlayManager>()
                                                    : nullptr;
    ASSERT_NE(game, nullptr);
    while (game->state != GamePlayManager::State::Preflop) s.World().Step(1.0 / 60);
    game->StopAllRoutines();
  };
  const Outcome every = Play(o, true, 3, 2, stall);
  const Outcome skipping = Play(o, false, 3, 2, stall);
  EXPECT_NE(every.report.find("nothing happened for 400 virtual seconds"), std::string::npos) << every.report;
  ExpectSame(every, skipping);
}

// A day that passes restarts the game on the same frame.
TEST(FrameSkipping, RestartsOnTheSameFrameWhenTheDayChanges) {
  sim::SimOptions o;
  o.seed = 3;
  o.start = engine::DateTime{2026, 5, 1, 23, 50, 0};
  o.leaveAfterHands = 5;  // the restart waits for the lobby
  const Outcome every = Play(o, true, 200);
  const Outcome skipping = Play(o, false, 200);
  EXPECT_NE(every.report.find("Restarts on a new day"), std::string::npos) << every.report;
  ExpectSame(every, skipping);
}

}  // namespace
