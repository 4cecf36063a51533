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

// The first frame (1: the next) on which a flight `distance` away, covering at most `step`
// a frame, could come within `arrival` of its end; limit + 1 when it cannot within `limit`.
// It errs early, never late: the rounding of the positions over a flight stays far below
// the margin, and an early answer only steps a frame that moves the card as skipping would.
std::int64_t FirstPossibleArrival(float distance, float arrival, float step, std::int64_t limit) {
  const double room = static_cast<double>(distance) - arrival - 1e-3 - 1e-3 * distance;
  if (!(room > 0)) return 1;
  if (!(step > 0)) return limit + 1;
  const double clear = std::floor(room / (static_cast<double>(step) * 1.001));
  return clear >= static_cast<double>(limit) ? limit + 1 : static_cast<std::int64_t>(clear) + 1;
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

[[gnu::always_inline]] inline float CardMotion::FlyToTarget(float dt) {
  engine::Vec3 pos;
  gameObject().MovePosition(placement_, [&](engine::Vec3 from) {
    return pos = engine::Vec3::MoveTowards(from, targetPosition, moveSpeed * dt);
  });
  return (pos - targetPosition).Length();
}

[[gnu::always_inline]] inline float CardMotion::FlyToRecycle(float dt) {
  engine::Vec3 pos;
  gameObject().MovePosition(placement_, [&](engine::Vec3 from) {
    return pos = engine::Vec3::MoveTowards(from, recyclePosition, recycleMoveSpeed * dt);
  });
  return (pos - recyclePosition).Length();
}

void CardMotion::Tilt(float distance) {
  // The tilt grows with the distance covered and is complete on arrival.
  const float progress = startDistance_ > 0 ? std::clamp(1 - distance / startDistance_, 0.0f, 1.0f) : 1.0f;
  transform().localEulerAngles = startAngle_ + (targetAngle - startAngle_) * progress;
}

void CardMotion::Update(float dt) {
  if (isMoving) {
    const float d = FlyToTarget(dt);
    if (tilting_) Tilt(d);
    if (d < closeDestDistance) moveSpeed = closeDestMoveSpeed;
    if (d <= Epsilon) {
      isMoving = false;
      if (showCardWhenGetToTarget) FlipCard();
    }
  }
  if (isRecycling && FlyToRecycle(dt) < kRecycleArrival) {
    isRecycling = false;
    world().Destroy(&gameObject());
  }
  if (!isMoving && !isRecycling) SetWantsUpdate(false);
}

std::int64_t CardMotion::FramesUntilDue(const engine::Clock& /*clock*/, double dt, std::int64_t limit) const {
  const float step = dt >= 0 ? static_cast<float>(dt) : 0.0f;  // the clock's delta for it
  const engine::Vec3 at = gameObject().Position(placement_);
  std::int64_t due = limit + 1;
  if (isMoving)
    due = std::min(due, FirstPossibleArrival((at - targetPosition).Length(), Epsilon,
                                             std::max(moveSpeed, closeDestMoveSpeed) * step, limit));
  if (isRecycling)
    due = std::min(due, FirstPossibleArrival((at - recyclePosition).Length(), kRecycleArrival,
                                             recycleMoveSpeed * step, limit));
  return due;
}

// Frames before an arrival only move the card, and turn it by the distance left: the skip
// moves it frame by frame as Update does and turns it once, as the last frame would. A
// frame on which the card would arrive is put back and left to Update.
void CardMotion::SkipFrames(std::int64_t frames, float dt) {
  // Nothing else steps meanwhile and a flight moves only its card: the objects above stay
  // put for all of them.
  const engine::GameObject::PlacementMemo::Pin pin(placement_);
  engine::Vec3& local = gameObject().transform.localPosition;
  std::int64_t done = 0;
  if (isMoving || isRecycling) {
    bool moved = false;
    float left = 0;  // the distance to the target after the last frame skipped
    for (; done < frames; ++done) {
      const engine::Vec3 before = local;
      const float d = isMoving ? FlyToTarget(dt) : 0;
      if ((isMoving && d <= Epsilon) || (isRecycling && FlyToRecycle(dt) < kRecycleArrival)) {
        local = before;
        break;
      }
      if (isMoving) {
        if (d < closeDestDistance) moveSpeed = closeDestMoveSpeed;
        left = d;
        moved = true;
      }
    }
    if (moved && tilting_) Tilt(left);
  }
  for (; done < frames; ++done) Update(dt);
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
