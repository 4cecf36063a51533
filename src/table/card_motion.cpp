#include "table/card_motion.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"
#include "rules/card.h"
#include "ui/sound_manager.h"

namespace CorvalenGame::TexasHoldEm {

namespace {
void PlayDealSound() {
  if (SoundManager::instance) SoundManager::instance->PlayDealCardSound();
}
}  // namespace

CardMotion* MotionOf(const Card& card) { return card.GetComponent<CardMotion>(); }

void CardMotion::Awake() {
  spriteRenderer = GetComponent<engine::SpriteRenderer>();
  animator = GetComponent<engine::Animator>();
  card_ = GetComponent<Card>();
  SetWantsUpdate(false);  // idle until a move starts
}

void CardMotion::StartMove(engine::Vec3 target, engine::Vec3 angle, bool tilt) {
  targetPosition = target;
  targetAngle = angle;
  tilting_ = tilt;
  startAngle_ = transform().localEulerAngles;
  startDistance_ = (gameObject().position() - target).Length();
  rotateSpeed = tilt && startDistance_ > 0 ? std::fabs(angle.z) * moveSpeed / (7 * startDistance_) : 0;
  isMoving = true;
  SetWantsUpdate(true);
  PlayDealSound();
}

void CardMotion::MoveToPosition(engine::Vec3 target) { StartMove(target, {}, false); }

void CardMotion::MoveToPosition(engine::Vec3 target, engine::Vec3 angle) { StartMove(target, angle, true); }

void CardMotion::Recycle(engine::Vec3 recyclePoint) {
  recyclePosition = recyclePoint;
  isRecycling = true;
  // A card still on its way to a seat would be pulled both ways; the recycle flight wins.
  isMoving = false;
  SetWantsUpdate(true);
  PlayDealSound();
}

void CardMotion::Update(float dt) {
  if (isMoving) {
    engine::Vec3 pos;
    gameObject().MovePosition([&](engine::Vec3 from) {
      return pos = engine::Vec3::MoveTowards(from, targetPosition, moveSpeed * dt);
    });
    const float d = (pos - targetPosition).Length();
    if (tilting_) {
      // The tilt grows with the distance covered and is complete on arrival.
      const float progress = startDistance_ > 0 ? std::clamp(1 - d / startDistance_, 0.0f, 1.0f) : 1.0f;
      transform().localEulerAngles = startAngle_ + (targetAngle - startAngle_) * progress;
    }
    if (d < closeDestDistance) moveSpeed = closeDestMoveSpeed;
    if (d <= Epsilon) {
      isMoving = false;
      if (showCardWhenGetToTarget) FlipCard();
    }
  }
  if (isRecycling) {
    engine::Vec3 pos;
    gameObject().MovePosition([&](engine::Vec3 from) {
      return pos = engine::Vec3::MoveTowards(from, recyclePosition, recycleMoveSpeed * dt);
    });
    if ((pos - recyclePosition).Length() < kRecycleArrival) {
      isRecycling = false;
      world().Destroy(&gameObject());
    }
  }
  if (!isMoving && !isRecycling) SetWantsUpdate(false);
}

void CardMotion::FlipCard() {
  if (animator) {
    animator->SetTrigger(FlipTrigger);
  } else {
    showCard();
  }
}

void CardMotion::showCard() {
  if (spriteRenderer) spriteRenderer->sprite = cardSprite;
  faceUp_ = true;
  if (SoundManager::instance) SoundManager::instance->PlayFlipCardSound();
}

void CardMotion::SetupCard(int points, int type, engine::Sprite sprite, bool showWhenArrived) {
  if (card_) {
    card_->points = points;
    card_->type = type;
  }
  cardSprite = std::move(sprite);
  showCardWhenGetToTarget = showWhenArrived;
}

int CardMotion::GetPoints() const { return card_ ? card_->points : 0; }

}  // namespace CorvalenGame::TexasHoldEm
