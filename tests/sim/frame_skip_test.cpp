// Skipping the frames in which nothing can happen changes nothing: a run that steps every
// frame and one that skips give the same report (timing aside) and the same hand history,
// byte for byte.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <optional>
#include <string>

#include "engine/world.h"
#include "sim/sim_hand_history.h"
#include "sim/sim_session.h"
#include "rules/card.h"
#include "table/card_motion.h"
#include "table/game_play_manager.h"

namespace {

using CorvalenGame::TexasHoldEm::CardMotion;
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
      {"rich calling station at level 0", sim::StrategyKind::CallingStation, 0, false, 1'000'000'000, 21, 0},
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

// A card's flight skipped lands on the frame it lands on when stepped, at the same spot to
// the bit, under a moved and scaled parent too; the recycle flight ends the card on the
// same frame.
TEST(FrameSkipping, FliesACardToTheSameSpotOnTheSameFrame) {
  struct Case {
    const char* what;
    engine::Vec3 from, to;
    float speed, closeSpeed, closeDistance;
    float parentScale;
    bool recycle;
    double dt;
  };
  const Case cases[] = {
      {"a seat's card", {0, 4, 0}, {-1.5f, -3, 0}, 12, 3, 0.5f, 1, false, 1.0 / 60},
      {"a short hop at the close speed", {1, 1, 0}, {1.2f, 1.1f, 0}, 12, 3, 0.5f, 1, false, 1.0 / 60},
      {"under a scaled parent", {0, 4, 0}, {2, -3, 0}, 9, 9, 0, 0.75f, false, 1.0 / 60},
      {"a slow frame rate", {-3, 2, 0}, {3, -2, 0}, 5, 2, 1, 1, false, 1.0 / 20},
      {"already there", {1, 1, 0}, {1, 1, 0}, 5, 5, 0, 1, false, 1.0 / 60},
      {"to the recycle point", {-1, -3, 0}, {6, 5, 0}, 10, 10, 0, 1, true, 1.0 / 60},
  };
  struct Flight {
    std::int64_t landed = -1;  // frame count when the flight ended
    engine::Vec3 at;
    std::int64_t stepped = 0;
  };
  auto fly = [](const Case& c, bool everyFrame) {
    engine::World world;
    engine::GameObject* parent = world.Instantiate({}, engine::Vec3{0.5f, -0.25f, 0}, "Seat");
    parent->transform.localScale = {c.parentScale, c.parentScale, 1};
    engine::GameObject* card = world.Instantiate(
        [](engine::GameObject& o) {
          o.AddComponent<engine::SpriteRenderer>();
          o.AddComponent<CorvalenGame::TexasHoldEm::Card>();
          o.AddComponent<CardMotion>();
        },
        parent, "Card");
    auto* motion = card->GetComponent<CardMotion>();
    motion->moveSpeed = c.speed;
    motion->recycleMoveSpeed = c.speed;
    motion->closeDestMoveSpeed = c.closeSpeed;
    motion->closeDestDistance = c.closeDistance;
    card->SetPosition(c.from);
    world.Step(c.dt);
    if (c.recycle) motion->Recycle(c.to);
    else motion->MoveToPosition(c.to, {0, 0, 10});
    engine::Handle<engine::GameObject> alive(card);
    Flight f;
    while (world.clock().FrameCount() < 600) {
      world.Step(c.dt);
      ++f.stepped;
      if (!alive.Get() || !motion->isMoving) {
        f.landed = world.clock().FrameCount();
        if (alive.Get()) f.at = card->position();
        break;
      }
      if (!everyFrame) world.SkipFrames(world.FramesToSkip(c.dt, 600 - world.clock().FrameCount()), c.dt);
    }
    return f;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Flight every = fly(c, true), skipping = fly(c, false);
    ASSERT_GT(every.landed, 0);
    EXPECT_EQ(every.landed, skipping.landed);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(every.at.x), std::bit_cast<std::uint32_t>(skipping.at.x));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(every.at.y), std::bit_cast<std::uint32_t>(skipping.at.y));
    if (every.landed > 4) {
      EXPECT_LT(skipping.stepped, every.stepped) << "no frame was skipped";
    }
  }
}

}  // namespace
