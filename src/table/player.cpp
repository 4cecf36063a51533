/*
 * Moves chips and cards for a seat and for the shared board. A dealt card is parented to its
 * anchor, sent towards a target worked out from how many cards came before it, and then recorded,
 * so the count has to be read before the card is added. Betting and earning change the stack at
 * once, while a short routine makes the displayed number catch up. Player and Playerr follow the
 * same scheme with separate fields.
 */
#include "table/player.h"

#include "game/utilities.h"
#include "engine/format.h"
#include "engine/log.h"
#include "engine/world.h"
#include "table/card_motion.h"
#include "table/table_manager.h"

namespace CorvalenGame::TexasHoldEm {

namespace {
constexpr float kFirstCardTilt = 7;
constexpr float kDepthStep = 0.1f;

// Gives 0 when no table manager exists, so a seat set up without one starts with an empty stack.
int BuyIn() { return TableManager::Instance ? TableManager::Instance->BuyInAmount : 0; }

// Truncates toward zero, like the integer cast of the count.
int Lerp(int from, int to, float t) {
  // The subtraction is done in double, so two distant int values cannot overflow. From 500 to 450
  // at t = 0.5 this gives 475.
  return static_cast<int>(static_cast<double>(from) + (static_cast<double>(to) - from) * t);
}

// Card n sits n shifts to the left of the anchor and n depth steps along negative z, so
// overlapping cards keep distinct depths. With shift 0.1 and n = 2, x drops by 0.2 and z is -0.2;
// the anchor's own z is not used.
engine::Vec3 SeatTarget(const engine::GameObject* anchor, float shift, std::size_t n) {
  const engine::Vec3 p = anchor ? anchor->position() : engine::Vec3{};
  const float k = static_cast<float>(n);
  return {p.x - shift * k, p.y, -kDepthStep * k};
}
}  // namespace

void Player::ShowChips(int amount) {
  if (txCarriedChipAmount) txCarriedChipAmount->text = Utilities::GetChipStringFormat(amount);
}

void Player::ReceiveCard(Card& card) {
  const std::size_t n = cards.size();
  if (cardsTransform) card.gameObject().SetParent(cardsTransform);
  // The first card leans 7 one way and later ones 7 the other, which fans a pair.
  const float tilt = n == 0 ? kFirstCardTilt : -kFirstCardTilt;
  if (CardMotion* motion = MotionOf(card)) motion->MoveToPosition(SeatTarget(cardsTransform, shiftLeftOffset, n), {0, 0, tilt});
  AddCard(card);
}

// Puts the card in both lists. AddHandCard touches the hand alone, so board cards count towards
// the evaluation but not towards GetCardAmount.
void Player::AddCard(Card& card) {
  cards.emplace_back(&card);
  hand.Add(card);
}

void Player::ClearCards() {
  cards.clear();
  hand.Clear();
}

void Player::InitChip() {
  carriedChipAmount = BuyIn();
  ShowChips(carriedChipAmount);
}

// Returns the chips really taken, which callers must use instead of the amount asked for: a stack
// of 300 facing a bet of 500 gives 300 and drops to 0.
int Player::Bet(int betAmount) {
  if (carriedChipAmount < betAmount) {
    const int all = carriedChipAmount;
    carriedChipAmount = 0;
    ShowChips(0);
    return all;
  }
  // The routine gets its start and end values before the stack changes, so code reading
  // carriedChipAmount right after Bet sees the new stack, not the number still counting down.
  StartRoutine(AnimChipAmount(carriedChipAmount, carriedChipAmount - betAmount, kChipCountTime));
  carriedChipAmount -= betAmount;
  return betAmount;
}

void Player::EarnChips(int earnAmount) {
  StartRoutine(AnimChipAmount(carriedChipAmount, carriedChipAmount + earnAmount, kChipCountTime));
  carriedChipAmount += earnAmount;
}

engine::Routine Player::AnimChipAmount(int currentValue, int targetValue, float time) {
  float elapsed = 0;
  while (elapsed < time) {
    ShowChips(Lerp(currentValue, targetValue, elapsed / time));
    co_await engine::TweenFrame(elapsed, time);
  }
  // The loop stops before drawing the end point, so the exact target is written here; a zero time
  // goes straight to it.
  ShowChips(targetValue);
}

void Board::ReceiveCard(Card& card) {
  // Counted before SetParent, otherwise the new card would be included and land one place too far
  // left.
  const std::size_t n = cardsTransform ? cardsTransform->childCount() : boardCards.size();
  const engine::Vec3 target = SeatTarget(cardsTransform, shiftLeftOffset, n);
  if (cardsTransform) card.gameObject().SetParent(cardsTransform);
  if (CardMotion* motion = MotionOf(card)) motion->MoveToPosition(target);
  boardCards.emplace_back(&card);
}

void Board::FlipInitCards() {
  for (auto& c : boardCards)
    if (c)
      if (CardMotion* motion = MotionOf(*c)) motion->FlipCard();
}

void Playerr::ReceiveCard(Card& card) {
  const std::size_t n = playerCards.size();
  if (cardsTransform) card.gameObject().SetParent(cardsTransform);
  const float tilt = n == 0 ? kFirstCardTilt : -kFirstCardTilt;
  if (CardMotion* motion = MotionOf(card))
    motion->MoveToPositionWithRotation(SeatTarget(cardsTransform, shiftLeftOffset, n), {0, 0, tilt});
  playerCards.emplace_back(&card);
  hand.Add(card);
}

void Playerr::ClearCards() {
  playerCards.clear();
  hand.Clear();
}

void Playerr::EvaluateHand() {
  hand.evaluate();
  engine::Log::Write(HandTypeName(hand.type));
}

void Playerr::InitChip() {
  chip = BuyIn();
  if (txCarriedChipAmount) txCarriedChipAmount->text = std::to_string(chip);
}

// Same short-stack rule as Player::Bet: the whole stack goes in, and the smaller sum is returned.
int Playerr::Bet(int betAmount) {
  if (chip < betAmount) {
    const int all = chip;
    chip = 0;
    if (txCarriedChipAmount) txCarriedChipAmount->text = std::to_string(chip);
    return all;
  }
  StartRoutine(AnimChipAmount(chip, chip - betAmount, Player::kChipCountTime));
  chip -= betAmount;
  return betAmount;
}

void Playerr::EarnChips(int earnAmount) {
  StartRoutine(AnimChipAmount(chip, chip + earnAmount, Player::kChipCountTime));
  chip += earnAmount;
}

engine::Routine Playerr::AnimChipAmount(int currentValue, int targetValue, float time) {
  float elapsed = 0;
  while (elapsed < time) {
    if (txCarriedChipAmount) txCarriedChipAmount->text = engine::FormatN0(Lerp(currentValue, targetValue, elapsed / time));
    co_await engine::TweenFrame(elapsed, time);
  }
  if (txCarriedChipAmount) txCarriedChipAmount->text = std::to_string(targetValue);
}

}  // namespace CorvalenGame::TexasHoldEm
