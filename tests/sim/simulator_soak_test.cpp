// Long simulator runs of the whole scene with the invariants checked after every frame
// and hand, and proof that the checks do catch what they are for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <string>

#include "game/keys.h"
#include "engine/settings_store.h"
#include "engine/world.h"
#include "sim/sim_session.h"
#include "soak_support.h"
#include "table/bank.h"
#include "table/game_play_manager.h"

namespace {

using CorvalenGame::TexasHoldEm::GamePlayManager;
using testing::HasSubstr;

std::string Violations(const sim::SimReport& r) {
  return std::accumulate(r.violations.begin(), r.violations.end(), std::string(),
                         [](std::string a, const std::string& b) { return a + "\n  " + b; });
}

GamePlayManager& Table(sim::Simulator& s) {
  return *s.World().Find("GamePlayManager")->GetComponent<GamePlayManager>();
}

struct SoakCase {
  const char* what;
  sim::StrategyKind strategy;
  int level;
  bool freeMode;
  std::optional<int> wallet;
  int leaveAfter;
  int share;  // of the suite's hands
};

// Chips conserved, one result per hand, no hand over five virtual minutes, and between
// tables the lobby back to its own count of objects and routines; across every level,
// both modes, the wallet's recovery, the ticket video, leaving and the opponent leaving.
TEST(SimulatorSoak, InvariantsHoldHandAfterHand) {
  const std::int64_t total = soak_support::Size("HOLDEM_SOAK_HANDS", 3000, 100000);
  const SoakCase cases[] = {
      {"calling station at level 0 on a first launch's wallet", sim::StrategyKind::CallingStation, 0, false, {}, 0, 4},
      {"tight player at level 1, leaving every 15 hands", sim::StrategyKind::Tight, 1, false, 5'000'000, 15, 2},
      {"aggressive player at level 2 in free mode", sim::StrategyKind::Aggressive, 2, true, 5'000'000, 40, 2},
      {"random player at level 3", sim::StrategyKind::Random, 3, false, 50'000'000, 25, 2},
  };
  const int shares = 10;
  std::uint64_t seed = 1;
  for (const SoakCase& c : cases) {
    SCOPED_TRACE(c.what);
    sim::SimOptions o;
    o.strategy = c.strategy;
    o.level = c.level;
    o.freeMode = c.freeMode;
    o.wallet = c.wallet;
    o.leaveAfterHands = c.leaveAfter;
    o.seed = seed++;
    sim::Simulator s(o);
    std::int64_t recorded = 0, abandoned = 0, net = 0;
    s.onHand = [&](const sim::HandRecord& h) {
      ++recorded;
      abandoned += h.abandoned;
      net += h.PlayerNet();
    };
    const std::int64_t hands = std::max<std::int64_t>(1, total * c.share / shares);
    s.Play(hands);
    const sim::SimReport r = s.Report();
    EXPECT_EQ(r.stoppedEarly, "");
    EXPECT_EQ(r.handsPlayed, hands);
    EXPECT_EQ(r.invariantViolations, 0) << Violations(r);
    // Every hand dealt is counted once, by how it ended, and handed on to the history.
    EXPECT_EQ(r.showdownWins + r.showdownLosses + r.showdownTies + r.playerFolds + r.bankFolds, r.handsPlayed);
    EXPECT_EQ(r.showdownWins + r.showdownLosses + r.showdownTies, r.showdowns);
    EXPECT_EQ(r.bankFoldsToBets + r.bankFoldsToRaises, r.bankFolds);
    EXPECT_EQ(recorded, r.HandsDealt());
    EXPECT_EQ(abandoned, r.handsAbandoned);
    EXPECT_EQ(net, r.chipsWonK);
    if (c.leaveAfter > 0) {
      EXPECT_GT(r.handsAbandoned, 0) << "no leave ended a hand";
    }
    if (c.strategy == sim::StrategyKind::Aggressive) {
      EXPECT_GT(r.bankFoldsToBets, 0);
      EXPECT_GT(r.bankFoldsToRaises, 0);
    }
    EXPECT_GT(s.LobbyVisits(), 0) << "no return to the lobby was compared with it";
  }
}

TEST(SimulatorChecks, ChipsFromNowhereAreCaught) {
  sim::SimOptions o;
  o.seed = 3;
  sim::Simulator s(o);
  s.Play(3);
  ASSERT_TRUE(Table(s).IsTableOpen());
  Table(s).bank->carriedChipAmount += 7;
  s.Play(1);
  const sim::SimReport r = s.Report();
  ASSERT_EQ(r.invariantViolations, 1) << Violations(r);
  EXPECT_THAT(r.violations[0], HasSubstr("chips not conserved"));
}

TEST(SimulatorChecks, AnObjectLeftBehindByATableIsCaught) {
  sim::SimOptions o;
  o.seed = 4;
  o.leaveAfterHands = 2;
  sim::Simulator s(o);
  s.Play(1);
  ASSERT_TRUE(Table(s).IsTableOpen());
  s.World().Instantiate({}, engine::Vec3{}, "straySprite");
  s.Play(3);
  const sim::SimReport r = s.Report();
  ASSERT_GE(r.invariantViolations, 1) << Violations(r);
  EXPECT_THAT(r.violations[0], HasSubstr("the lobby holds"));
}

TEST(SimulatorChecks, AHandThatNeverEndsIsCaughtAndStopsTheRun) {
  sim::SimOptions o;
  o.seed = 5;
  o.stuckSeconds = 400;
  sim::Simulator s(o);
  s.Play(2);
  // Deal the next hand, then take away everything that would carry it on.
  while (Table(s).state != GamePlayManager::State::Preflop) s.World().Step(1.0 / 60);
  Table(s).StopAllRoutines();
  s.Play(1);
  const sim::SimReport r = s.Report();
  EXPECT_EQ(r.handsPlayed, 2);
  ASSERT_GE(r.invariantViolations, 1) << Violations(r);
  EXPECT_THAT(r.violations[0], HasSubstr("still running after 300 virtual seconds"));
  EXPECT_THAT(r.stoppedEarly, HasSubstr("nothing happened for 400 virtual seconds"));
}

TEST(SimulatorChecks, AWalletThatCannotRecoverEndsTheRunWithTheReason) {
  sim::SimOptions o;
  o.level = 3;  // a buy-in of 10000 against a first launch's 1000
  sim::Simulator s(o);
  EXPECT_EQ(s.Play(10), 0);
  EXPECT_THAT(s.Report().stoppedEarly, HasSubstr("cannot pay the buy-in (10000K)"));
}

// Past midnight the game starts again, as a player who plays every day: the wallet it left
// is the wallet it finds, and the day's missions come back.
TEST(SimulatorChecks, ARestartOnANewDayKeepsTheWalletAndRenewsTheMissions) {
  sim::SimOptions o;
  o.seed = 6;
  o.start = engine::DateTime{2026, 5, 1, 23, 40, 0};
  sim::Simulator s(o);
  s.Play(200);
  const sim::SimReport r = s.Report();
  EXPECT_GE(r.relaunches, 1);
  EXPECT_EQ(r.invariantViolations, 0) << Violations(r);
  EXPECT_GE(r.missionChipsK, 2 * 1000) << "the hands mission paid once a day";
}

TEST(SimulatorChecks, ARestartThatLosesChipsIsCaught) {
  sim::SimOptions o;
  o.seed = 6;
  o.start = engine::DateTime{2026, 5, 1, 23, 40, 0};
  int launches = 0;
  sim::Simulator s(o, [&](sim::Simulator& sim) {
    sim.onLaunch = [&](const engine::SettingsStore& store) {
      // The restarted game finds less in its store than the last one left there.
      if (++launches == 2)
        const_cast<engine::SettingsStore&>(store).SetInt(Keys::INT_NUM_CHIP, store.GetInt(Keys::INT_NUM_CHIP) - 100);
    };
  });
  s.Play(200);
  const sim::SimReport r = s.Report();
  ASSERT_EQ(launches, 2);
  ASSERT_GE(r.invariantViolations, 1) << Violations(r);
  EXPECT_THAT(r.violations[0], HasSubstr("chips not conserved"));
}

// The same seed plays the same game: designers compare runs by it.
TEST(SimulatorChecks, TheSameSeedPlaysTheSameHands) {
  auto run = [](std::uint64_t seed) {
    sim::SimOptions o;
    o.strategy = sim::StrategyKind::Random;
    o.seed = seed;
    sim::Simulator s(o);
    std::string history;
    s.onHand = [&](const sim::HandRecord& h) { history += sim::HandHistoryWriter::Format(h); };
    s.Play(40);
    return history;
  };
  const std::string first = run(77);
  EXPECT_EQ(run(77), first);
  EXPECT_NE(run(78), first);
}

}  // namespace
