#pragma once
#include "table/player.h"

namespace CorvalenGame::TexasHoldEm {

// The bank's grade of its hand at one decision, weakest first.
enum class HandCondition { Bad = 0, SoSo = 1, Good = 2, VeryGood = 3, God = 4, Irrational = 5, NotEvaluateYet = 6 };

// The opponent's seat: grades its hand by street before every decision, and may play a
// weak grade irrationally with the table level's chance.
class Bank : public Player {
 public:
  HandCondition condition = HandCondition::Bad;

  void Think();
  void PreflopEvaluate();
  void FlopEvaluate();
  void TurnEvaluate();
  void RiverEvaluate();
  void FlipCards();

 private:
  // The facts every grading rule reads, taken from the hand as it stands.
  struct Facts {
    int c1 = 0, c2 = 0, hi = 0, lo = 0, gap = 0;
    bool pocketPair = false, suited = false;
    int boardHigh = 0;
    int determineValue = 0;
    bool usesHoleCard = false;
  };
  enum class Street { Flop, Turn, River };
  Facts ReadFacts() const;
  void PostflopEvaluate(Street street);
};

}  // namespace CorvalenGame::TexasHoldEm
