/*
 * Grades the bank's hand and stores the result in condition. Think is the entry point: it picks
 * the rules by street, and these read one set of facts taken fresh from the hand, whose first two
 * cards are the hole cards and the rest the board. A weak grade may then turn into Irrational by a
 * random roll.
 */
#include "table/bank.h"

#include <algorithm>
#include <cstdlib>

#include "engine/world.h"
#include "host/java_activity.h"
#include "table/card_motion.h"
#include "table/table_manager.h"

namespace CorvalenGame::TexasHoldEm {

namespace {
// The grading scale: the ace above the king.
int Value(const Card& c) { return c.points == 0 ? 13 : c.points; }
}  // namespace

Bank::Facts Bank::ReadFacts() const {
  Facts f;
  const auto& hc = hand.cards;
  if (hc.size() >= 2 && hc[0] && hc[1]) {
    f.c1 = Value(*hc[0]);
    f.c2 = Value(*hc[1]);
    f.suited = hc[0]->type == hc[1]->type;
  }
  f.hi = std::max(f.c1, f.c2);
  f.lo = std::min(f.c1, f.c2);
  f.gap = std::abs(f.c1 - f.c2);
  f.pocketPair = f.c1 == f.c2;
  // The board starts at index 2; before the flop the loop finds nothing and boardHigh stays 0.
  for (std::size_t i = 2; i < hc.size(); ++i)
    if (hc[i]) f.boardHigh = std::max(f.boardHigh, Value(*hc[i]));
  f.determineValue = hand.getDetermineValue();
  f.usesHoleCard = f.pocketPair || f.c1 == f.determineValue || f.c2 == f.determineValue;
  return f;
}

void Bank::PreflopEvaluate() {
  const Facts f = ReadFacts();
  using C = HandCondition;
  // The tests run from strongest to weakest, so each branch only sees what the earlier ones left.
  // On this scale a ten is 9 and a queen 11: pocket queens are God, pocket tens VeryGood, pocket
  // eights (7) Good and pocket sevens (6) SoSo.
  if ((f.pocketPair && f.hi > 10) || (f.suited && f.lo > 11)) {
    condition = C::God;
  } else if (f.lo > 11 || (f.suited && f.lo > 9) || (f.hi == 13 && f.lo > 10) || (f.pocketPair && f.lo > 8)) {
    condition = C::VeryGood;
  } else if ((f.suited && f.hi == 13) || f.lo > 9 || (f.pocketPair && f.lo > 6) ||
             (f.suited && f.gap == 1 && f.lo > 6)) {
    condition = C::Good;
  } else if ((f.suited && f.lo > 7) || (f.suited && f.gap == 1) || f.pocketPair) {
    condition = C::SoSo;
  } else {
    condition = C::Bad;
  }
}

void Bank::PostflopEvaluate(Street street) {
  const Facts f = ReadFacts();
  using C = HandCondition;
  const int dv = f.determineValue;
  const int bh = f.boardHigh;
  // Narrower than usesHoleCard, which is also true for a pocket pair of another rank.
  const bool holeIsDv = f.c1 == dv || f.c2 == dv;
  switch (hand.type) {
    case HandType::StraightFlush:
    case HandType::FourOfAKind:
    case HandType::FullHouse:
    case HandType::Flush:
      condition = C::God;
      return;
    case HandType::Straight:
      condition = C::VeryGood;
      return;
    case HandType::ThreeOfAKind:
      if (f.pocketPair && f.c1 == dv) {
        condition = C::God;  // a set
      } else if (holeIsDv) {
        condition = C::VeryGood;
      } else {
        // Trips on the board: the hole cards decide; the flop asks for more than a tie.
        const bool good = street == Street::Flop ? (f.hi > 9 || f.hi > bh) : (f.hi > 9 || f.hi >= bh);
        condition = good ? C::Good : C::SoSo;
      }
      return;
    case HandType::TwoPair:
      if (f.pocketPair && f.c1 == dv && f.c1 >= bh) {
        condition = C::God;
        return;
      }
      if (holeIsDv) {
        if (street == Street::Flop && dv >= bh) {
          condition = C::VeryGood;
          return;
        }
        // Jacks (10) matched by a hole card are VeryGood on the turn; tens (9) fall through to the
        // Good below.
        if (street == Street::Turn && dv > 9) {
          condition = C::VeryGood;
          return;
        }
        if (street == Street::River && dv > 9) {
          condition = C::Good;
          return;
        }
      }
      if (street == Street::River) {
        condition = (f.hi > bh || f.pocketPair || holeIsDv) ? C::Good : C::SoSo;
      } else {
        condition = (f.pocketPair || holeIsDv) ? C::Good : C::SoSo;
      }
      return;
    case HandType::Pair:
      // With the board's highest card a king (12), a hole card pairing it gives VeryGood on the
      // flop and turn, but only Good on the river.
      if (f.usesHoleCard && dv >= bh) {
        condition = street == Street::River ? C::Good : C::VeryGood;
      } else if (f.usesHoleCard && f.hi > 9) {
        condition = C::Good;
      } else if (f.usesHoleCard) {
        condition = C::SoSo;
      } else {
        condition = C::Bad;  // the pair lies on the board
      }
      return;
    case HandType::HighCard:
      // Counts above three help only while board cards are still to come: two after the flop give
      // Good, one after the turn gives SoSo.
      if (street != Street::River && (hand.typeCount > 3 || hand.straightCount > 3)) {
        condition = street == Street::Flop ? C::Good : C::SoSo;
      } else if (f.hi == 13 || f.lo > 9) {
        condition = C::SoSo;
      } else {
        condition = C::Bad;
      }
      return;
    // Leaves condition as it was; Think sends an Unjudged hand to PreflopEvaluate instead.
    case HandType::Unjudged:
      return;
  }
}

void Bank::FlopEvaluate() { PostflopEvaluate(Street::Flop); }
void Bank::TurnEvaluate() { PostflopEvaluate(Street::Turn); }
void Bank::RiverEvaluate() { PostflopEvaluate(Street::River); }

void Bank::Think() {
  // Cleared first, so that a card count no street handles is noticed below instead of passing with
  // the last decision's grade.
  condition = HandCondition::NotEvaluateYet;
  if (hand.type == HandType::Unjudged) {
    PreflopEvaluate();
  } else {
    switch (hand.cards.size()) {
      case 5: FlopEvaluate(); break;
      case 6: TurnEvaluate(); break;
      case 7: RiverEvaluate(); break;
      default: break;
    }
  }
  if (condition == HandCondition::NotEvaluateYet) {
    if (Core::JavaActivity::Instance) Core::JavaActivity::Instance->SendFirebaseLogEvent("ai_hand_evaluate_error");
    condition = HandCondition::Bad;
  }
  // Rolled at every decision, not just for weak grades, so the number of draws here doesn't depend
  // on the hand.
  const int r = world().random().Range(0, 100);
  const int percentage = TableManager::Instance ? TableManager::Instance->GetIrraPercentage() : 0;
  // A percentage of 0 never triggers this. ChooseBankAction lets an Irrational hand call at any
  // price, where Bad or SoSo might fold.
  if (r < percentage && (condition == HandCondition::Bad || condition == HandCondition::SoSo))
    condition = HandCondition::Irrational;
}

void Bank::FlipCards() {
  for (auto& c : cards)
    if (c)
      if (CardMotion* motion = MotionOf(*c)) motion->FlipCard();
}

}  // namespace CorvalenGame::TexasHoldEm
