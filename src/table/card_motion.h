#pragma once
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/widgets.h"

namespace CorvalenGame::TexasHoldEm {

class Card;

// The moving part of a card object: the flight from the shoe to a seat or the board,
// the flip that shows the face, and the flight to the recycle point where the card is
// destroyed. It sits beside the card's Card component, which holds rank and suit.
class CardMotion : public engine::Component {
 public:
  static constexpr float Epsilon = 0.0001f;
  static constexpr float kRecycleArrival = 0.01f;
  static constexpr const char* FlipTrigger = "Flip";

  engine::SpriteRenderer* spriteRenderer = nullptr;  // taken from the object when created
  float moveSpeed = 5;
  float recycleMoveSpeed = 5;
  float closeDestMoveSpeed = 5;
  float closeDestDistance = 0.5f;
  engine::Vec3 targetPosition;
  engine::Vec3 targetAngle;
  engine::Vec3 recyclePosition;
  engine::Sprite cardSprite;
  bool isMoving = false;
  bool isRecycling = false;
  bool showCardWhenGetToTarget = false;
  engine::Animator* animator = nullptr;  // taken from the object when created
  float rotateSpeed = 0;

  void Awake() override;
  void Update(float dt) override;
  // A flight follows the clock alone until the card arrives: headless runs skip its frames.
  FrameUse Use() const override { return FrameUse::Moving; }
  std::int64_t FramesUntilDue(const engine::Clock& clock, double dt, std::int64_t limit) const override;
  void SkipFrames(std::int64_t frames, float dt) override;

  // A move without rotation (the board) and one that tilts the card (the seats).
  void MoveToPosition(engine::Vec3 target);
  void MoveToPosition(engine::Vec3 target, engine::Vec3 angle);
  void MoveToPositionWithRotation(engine::Vec3 target, engine::Vec3 angle) { MoveToPosition(target, angle); }
  void Recycle(engine::Vec3 recyclePoint);
  void FlipCard();
  // Shows the face; the flip animation calls it when the card has turned.
  void showCard();
  void SetupCard(int points, int type, engine::Sprite sprite, bool showWhenArrived);
  int GetPoints() const;

  bool IsFaceUp() const { return faceUp_; }
  Card* card() const { return card_; }

 private:
  void StartMove(engine::Vec3 target, engine::Vec3 angle, bool tilt);
  // One frame's flight; the distance left to where the card goes.
  float FlyToTarget(float dt);
  float FlyToRecycle(float dt);
  void Tilt(float distance);
  Card* card_ = nullptr;
  // The parent's placement, asked every frame of a flight while the parents stay put.
  mutable engine::GameObject::PlacementMemo placement_;
  engine::Vec3 startAngle_;
  float startDistance_ = 0;
  bool tilting_ = false;
  bool faceUp_ = false;
};

// The motion part of a card, or nullptr for a bare Card.
CardMotion* MotionOf(const Card& card);

}  // namespace CorvalenGame::TexasHoldEm
