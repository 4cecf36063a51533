#pragma once
#include <vector>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/widgets.h"
#include "rules/card.h"
#include "rules/hand.h"

namespace CorvalenGame::TexasHoldEm {

// One seat at the table: its hole cards, its hand (hole cards, then the board cards as
// dealt) and its stack. The human's seat is a Player; the bank's seat derives from it.
class Player : public engine::Component {
 public:
  static constexpr float kChipCountTime = 0.2f;

  engine::GameObject* cardsTransform = nullptr;  // the hole cards become its children
  float shiftLeftOffset = 0.1f;
  engine::Text* txCarriedChipAmount = nullptr;
  std::vector<engine::Handle<Card>> cards;
  Hand hand;
  int carriedChipAmount = 0;

  void ReceiveCard(Card& card);
  void AddCard(Card& card);
  void AddHandCard(Card& card) { hand.Add(card); }
  void ClearCards();
  void EvaluateHand() { hand.evaluate(); }
  HandType GetHandType() const { return hand.type; }
  int GetCardAmount() const { return static_cast<int>(cards.size()); }

  void InitChip();
  int GetCarriedChipAmount() const { return carriedChipAmount; }
  int Bet(int betAmount);
  void EarnChips(int earnAmount);
  engine::Routine AnimChipAmount(int currentValue, int targetValue, float time);

 protected:
  void ShowChips(int amount);
};

// The shared board cards, in the order dealt.
class Board : public engine::Component {
 public:
  engine::GameObject* cardsTransform = nullptr;
  float shiftLeftOffset = 0.1f;
  std::vector<engine::Handle<Card>> boardCards;

  void ReceiveCard(Card& card);
  void FlipInitCards();
  void ClearCards() { boardCards.clear(); }
  int GetCardAmount() const { return cardsTransform ? static_cast<int>(cardsTransform->childCount()) : 0; }
};

// An older seat class that the table no longer uses: hole cards in playerCards, stack
// in chip, shown as a plain grouped number.
class Playerr : public engine::Component {
 public:
  engine::GameObject* cardsTransform = nullptr;
  float shiftLeftOffset = 0.1f;
  engine::Text* txCarriedChipAmount = nullptr;
  std::vector<engine::Handle<Card>> playerCards;
  Hand hand;
  int chip = 0;

  void ReceiveCard(Card& card);
  void AddHandCard(Card& card) { hand.Add(card); }
  void ClearCards();
  void EvaluateHand();
  HandType GetHandType() const { return hand.type; }
  int GetCardAmount() const { return static_cast<int>(playerCards.size()); }
  void InitChip();
  int Bet(int betAmount);
  void EarnChips(int earnAmount);
  engine::Routine AnimChipAmount(int currentValue, int targetValue, float time);
};

}  // namespace CorvalenGame::TexasHoldEm
