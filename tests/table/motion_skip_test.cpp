// Skipping a card's frames leaves it, to the bit, where stepping them does: its place, its
// tilt, its speed and its state, for skips that end before, on and after its arrival.
#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "engine/world.h"
#include "rules/card.h"
#include "table/card_motion.h"

using namespace CorvalenGame::TexasHoldEm;

namespace {

struct Flight {
  std::string name;
  double dt;
  engine::Vec3 from;
  // Where the card hangs: at the root, under a moved parent, under a turned and scaled one.
  enum class Parent { None, Moved, Turned } parent = Parent::None;
  std::function<void(CardMotion&)> start;
  friend void PrintTo(const Flight& f, std::ostream* os) { *os << f.name; }
};

struct FlightWorld {
  engine::World world;
  CardMotion* motion = nullptr;
  engine::Handle<engine::GameObject> card;

  explicit FlightWorld(const Flight& f) {
    world.clock().UseVirtualTime(engine::DateTime{2026, 5, 1, 12, 0, 0});
    engine::GameObject* parent = nullptr;
    if (f.parent != Flight::Parent::None) {
      parent = world.Instantiate([](engine::GameObject&) {}, {0.75f, -1.3f, 0.1f}, "hand");
      if (f.parent == Flight::Parent::Turned) {
        parent->transform.localEulerAngles.z = 33;
        parent->transform.localScale = {0.8f, 1.25f, 1};
      }
    }
    engine::GameObject* o = world.Instantiate(
        [](engine::GameObject& root) {
          root.AddComponent<engine::SpriteRenderer>().sprite = engine::Sprite{"CardBack"};
          root.AddComponent<Card>();
          root.AddComponent<CardMotion>();
        },
        f.from, "card");
    if (parent) o->SetParent(parent);
    motion = o->GetComponent<CardMotion>();
    motion->cardSprite = engine::Sprite{"AS"};
    card = o;
    world.Step(f.dt);  // the card starts
    f.start(*motion);
  }
};

template <typename T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Everything of the card a frame can change, compared bit for bit.
void ExpectSameCard(FlightWorld& stepped, FlightWorld& skipped) {
  ASSERT_EQ(static_cast<bool>(stepped.card), static_cast<bool>(skipped.card));
  if (!stepped.card) return;
  const CardMotion& a = *stepped.motion;
  const CardMotion& b = *skipped.motion;
  EXPECT_TRUE(SameBits(a.transform().localPosition, b.transform().localPosition));
  EXPECT_TRUE(SameBits(a.transform().localEulerAngles, b.transform().localEulerAngles));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(a.moveSpeed), std::bit_cast<std::uint32_t>(b.moveSpeed));
  EXPECT_EQ(a.isMoving, b.isMoving);
  EXPECT_EQ(a.isRecycling, b.isRecycling);
  EXPECT_EQ(a.IsFaceUp(), b.IsFaceUp());
  EXPECT_EQ(a.spriteRenderer->sprite.name, b.spriteRenderer->sprite.name);
}

// Frames until the stepped card has stopped (or is gone), and a few more.
int FlightFrames(const Flight& f) {
  FlightWorld w(f);
  int frames = 0;
  while (w.card && (w.motion->isMoving || w.motion->isRecycling) && frames < 2000) {
    w.world.Step(f.dt);
    ++frames;
  }
  return frames + 3;
}

class MotionSkipping : public ::testing::TestWithParam<Flight> {};

// Each skip of n frames from frame `at` against stepping, and the frame stepped after it.
TEST_P(MotionSkipping, LeavesTheCardAsSteppingDoes) {
  const Flight& f = GetParam();
  const int frames = FlightFrames(f);
  ASSERT_LT(frames, 2000);
  for (const int at : {0, 1, 5}) {
    for (int n = 1; at + n <= frames; ++n) {
      SCOPED_TRACE(testing::Message() << "skip " << n << " frames from frame " << at);
      FlightWorld stepped(f), skipped(f);
      for (int i = 0; i < at; ++i) {
        stepped.world.Step(f.dt);
        skipped.world.Step(f.dt);
      }
      for (int i = 0; i < n; ++i) stepped.world.Step(f.dt);
      skipped.world.SkipFrames(n, f.dt);
      // A card recycled within the skip goes with the next step, as a skip never runs
      // past that frame.
      if (stepped.card) ExpectSameCard(stepped, skipped);
      stepped.world.Step(f.dt);
      skipped.world.Step(f.dt);
      ExpectSameCard(stepped, skipped);
      if (HasFailure()) return;
    }
  }
}

const Flight kFlights[] = {
    {"board move", 1.0 / 60, {0, 0, 0}, Flight::Parent::None, [](CardMotion& m) { m.MoveToPosition({1.7f, 0.4f, 0}); }},
    {"seat move with tilt", 1.0 / 60, {0.2f, -3, 0}, Flight::Parent::None,
     [](CardMotion& m) { m.MoveToPosition({-1.1f, 2.3f, 0}, {0, 0, -7}); }},
    {"slow-down close to the seat", 0.02, {0, 0, 0}, Flight::Parent::None,
     [](CardMotion& m) {
       m.moveSpeed = 6;
       m.closeDestMoveSpeed = 1.5f;
       m.closeDestDistance = 0.5f;
       m.MoveToPosition({2.1f, -0.3f, 0}, {0, 0, 12});
     }},
    {"under a moved parent", 1.0 / 60, {1, 1, 0}, Flight::Parent::Moved,
     [](CardMotion& m) { m.MoveToPosition({-0.6f, 0.9f, 0}, {0, 0, 5}); }},
    {"under a turned parent", 1.0 / 60, {1, 1, 0}, Flight::Parent::Turned,
     [](CardMotion& m) {
       m.closeDestMoveSpeed = 2;
       m.MoveToPosition({-0.6f, 0.9f, 0}, {0, 0, 5});
     }},
    {"recycle", 1.0 / 60, {0.5f, 0.5f, 0}, Flight::Parent::None, [](CardMotion& m) { m.Recycle({3, 4, 0}); }},
    {"recycle under a turned parent", 0.02, {0.5f, 0.5f, 0}, Flight::Parent::Turned,
     [](CardMotion& m) {
       m.recycleMoveSpeed = 7;
       m.Recycle({-2, 1, 0});
     }},
    {"a move begun during a recycle", 1.0 / 60, {0, 0, 0}, Flight::Parent::None,
     [](CardMotion& m) {
       m.recycleMoveSpeed = 9;
       m.Recycle({2, 0, 0});
       m.MoveToPosition({0, 1, 0}, {0, 0, -7});
     }},
    // Within the arrival margin a frame early: the card stops short of the target.
    {"arrival short of the target", 0.02, {0, 0, 0}, Flight::Parent::None,
     [](CardMotion& m) { m.MoveToPosition({0.30005f, 0, 0}); }},
    {"face shown on arrival", 1.0 / 60, {0, 0, 0}, Flight::Parent::None,
     [](CardMotion& m) {
       m.showCardWhenGetToTarget = true;
       m.MoveToPosition({0.3f, 0.2f, 0});
     }},
};
INSTANTIATE_TEST_SUITE_P(Flights, MotionSkipping, ::testing::ValuesIn(kFlights),
                         [](const auto& info) {
                           std::string name;
                           for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
