/*
 * Steps cards and chips through their flights at a fixed 0.02 s a frame and checks where they are
 * after a known number of steps. MotionWorld gives the card and chip tests a bare engine world on
 * a virtual clock, with no table or rules around it. Objects that destroy themselves on arrival
 * are watched through handles, since a plain pointer or reference would dangle. The last two tests
 * need the real table and use GameWorld instead.
 */
#include <gtest/gtest.h>

#include "engine/world.h"
#include "localization/localization.h"
#include "rules/card.h"
#include "support/world_fixture.h"
#include "table/card_dealer.h"
#include "table/card_motion.h"
#include "table/chip_anim_item.h"

using namespace CorvalenGame::TexasHoldEm;

namespace {

// Keeps the sums easy: a card at 5 units a second covers 0.1 units a step.
constexpr double kDt = 0.02;

struct MotionWorld {
  engine::World world;
  MotionWorld() { world.clock().UseVirtualTime(engine::DateTime{2026, 5, 1, 12, 0, 0}); }
  // The world owns the card; the returned reference is good only until the card is destroyed, for
  // example by arriving from a Recycle.
  CardMotion& NewCard(engine::Vec3 at, bool animated = false) {
    engine::GameObject* o = world.Instantiate(
        [&](engine::GameObject& root) {
          root.AddComponent<engine::SpriteRenderer>().sprite = engine::Sprite{"CardBack"};
          root.AddComponent<Card>();
          if (animated) {
            auto& a = root.AddComponent<engine::Animator>();
            a.AddState("Flip", {0.1f, "", {}});
          }
          root.AddComponent<CardMotion>();
        },
        at, "card");
    auto& m = *o->GetComponent<CardMotion>();
    // The callback needs m, which can be fetched only after Instantiate has returned, so the state
    // is given again here with showCard attached.
    if (animated) m.animator->AddState("Flip", {0.1f, "", [&m] { m.showCard(); }});
    m.cardSprite = engine::Sprite{"AS"};
    return m;
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
};

}  // namespace

TEST(CardMotion, FaceDownCardArrivesFaceDownUntilFlipped) {
  MotionWorld w;
  CardMotion& m = w.NewCard({0, 0, 0}, true);
  m.showCardWhenGetToTarget = false;
  m.MoveToPosition({1, 0, 0});
  w.Step(100);
  EXPECT_FALSE(m.isMoving);
  EXPECT_EQ(m.gameObject().position(), (engine::Vec3{1, 0, 0}));
  EXPECT_EQ(m.spriteRenderer->sprite.name, "CardBack");
  m.FlipCard();
  EXPECT_EQ(m.animator->LastTrigger(), "Flip");
  // 0.2 s, long enough for the 0.1 s flip to run its callback.
  w.Step(10);
  EXPECT_EQ(m.spriteRenderer->sprite.name, "AS");
}

TEST(CardMotion, SlowsDownCloseToTheTarget) {
  MotionWorld w;
  CardMotion& m = w.NewCard({0, 0, 0});
  m.moveSpeed = 5;
  m.closeDestMoveSpeed = 1;
  m.MoveToPosition({0.4f, 0, 0});
  w.Step();
  EXPECT_NEAR(m.gameObject().position().x, 5 * kDt, 1e-5);  // the first step at full speed
  w.Step();
  // From 0 the first step reaches 0.1, leaving 0.3 to go; the second adds only 1 × 0.02 and
  // reaches 0.12. Slowing down overwrites moveSpeed itself, as the last check shows.
  EXPECT_NEAR(m.gameObject().position().x, 5 * kDt + 1 * kDt, 1e-5);
  EXPECT_EQ(m.moveSpeed, 1);
}

TEST(CardMotion, TiltsToItsAngleAndRecyclesAway) {
  MotionWorld w;
  CardMotion& m = w.NewCard({0, 0, 0});
  m.MoveToPosition({2, 0, 0}, {0, 0, -7});
  w.Step(100);
  EXPECT_NEAR(m.transform().localEulerAngles.z, -7, 1e-4);
  // Taken while the card still exists: m must not be touched after arrival, but the handle can
  // still be asked.
  engine::Handle<engine::GameObject> card(&m.gameObject());
  m.Recycle({2, 1, 0});
  // 1 unit at 5 units a second: ten frames of 0.02 s.
  w.Step(9);
  EXPECT_TRUE(card);
  w.Step(1);
  EXPECT_FALSE(card);  // destroyed on arrival
}

TEST(CardMotion, RecycleWinsOverAMoveUnderWay) {
  MotionWorld w;
  CardMotion& m = w.NewCard({0, 0, 0});
  engine::Handle<engine::GameObject> card(&m.gameObject());
  m.MoveToPosition({5, 0, 0});
  w.Step(3);
  m.Recycle({-1, 0, 0});
  // 4 s is ample for the way back to -1. Had the old move won, the card would be resting at 5 and
  // the handle would still hold.
  w.Step(200);
  EXPECT_FALSE(card);
}

TEST(ChipAnim, WaitsThenFliesAndFades) {
  MotionWorld w;
  engine::GameObject* o = w.world.Instantiate(
      [](engine::GameObject& root) {
        root.AddComponent<engine::Image>();
        root.AddComponent<engine::CanvasGroup>();
        root.AddComponent<ChipAnimItem>();
      },
      engine::Vec3{}, "chip");
  engine::Handle<engine::GameObject> chip(o);
  o->GetComponent<ChipAnimItem>()->Setup({0, 0, 0}, {1, 0, 0}, 0.24f);
  w.Step(11);  // 0.22 s: still waiting at the start
  EXPECT_EQ(o->position().x, 0);
  w.Step(11);  // 0.44 s: a little way along
  EXPECT_GT(o->position().x, 0);
  EXPECT_LT(o->GetComponent<engine::CanvasGroup>()->alpha(), 1);
  w.Step(25);  // past 0.64 s
  // The chip waits 0.24 s and flies 0.4 s, so it is gone after 0.64 s. From here o dangles, and
  // only the handle may be used.
  EXPECT_FALSE(chip);
}

TEST(CardDealer, RecyclingAnEmptyTableDoesNothing) {
  table_support::GameWorld w;
  const std::size_t objects = w.world.ObjectCount();
  CardDealer::instance->RecycleBandAndPlayerCards();
  w.Step();
  EXPECT_EQ(w.world.ObjectCount(), objects);
}

TEST(Highlight, LabelsGoByNameNotNumber) {
  table_support::GameWorld w;
  EXPECT_EQ(w.game->GetTypeName(HandType::Flush), Localization::LocalizedString(Enums::StringMapping::Flush));
  EXPECT_EQ(w.game->GetTypeName(HandType::Straight), Localization::LocalizedString(Enums::StringMapping::Straight));
  EXPECT_EQ(w.game->GetTypeName(HandType::Unjudged), "");
  // 42 lies outside the enumerators and must give an empty text, as Unjudged does.
  EXPECT_EQ(w.game->GetTypeName(static_cast<HandType>(42)), "");
}
