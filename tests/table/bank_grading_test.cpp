#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "rules/card_code.h"
#include "table/bank.h"

using namespace CorvalenGame::TexasHoldEm;

namespace {

const char* Name(HandCondition c) {
  static const char* names[] = {"Bad", "SoSo", "Good", "VeryGood", "God", "Irrational", "NotEvaluateYet"};
  return names[static_cast<int>(c)];
}

// A bank seat holding the cards given as codes: the two hole cards, then the board.
struct Seat {
  std::deque<Card> cards;
  Bank bank;
  explicit Seat(const std::string& codes) {
    std::istringstream in(codes);
    std::string code;
    while (in >> code) {
      auto face = ParseCardCode(code);
      EXPECT_TRUE(face) << code;
      Card& c = cards.emplace_back();
      c.points = face->points;
      c.type = face->type;
      if (cards.size() <= 2) bank.AddCard(c);
      else bank.AddHandCard(c);
    }
  }
  HandCondition Grade() {
    if (cards.size() == 2) {
      bank.PreflopEvaluate();
      return bank.condition;
    }
    bank.EvaluateHand();
    switch (cards.size()) {
      case 5: bank.FlopEvaluate(); break;
      case 6: bank.TurnEvaluate(); break;
      case 7: bank.RiverEvaluate(); break;
      default: ADD_FAILURE() << "no street has " << cards.size() << " cards";
    }
    return bank.condition;
  }
};

struct Case {
  const char* cards;
  HandCondition grade;
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Seat seat(c.cards);
    EXPECT_STREQ(Name(seat.Grade()), Name(c.grade)) << c.cards;
  }
}

}  // namespace

using C = HandCondition;

TEST(BankGrading, Preflop) {
  RunCases({
      {"QC QD", C::God},  {"KC KD", C::God},      {"AS AH", C::God},     {"AS KS", C::God},
      {"AS KH", C::VeryGood}, {"JH QH", C::VeryGood}, {"AC QD", C::VeryGood}, {"10C 10D", C::VeryGood},
      {"JC JD", C::VeryGood}, {"AH 2H", C::Good},     {"JC QD", C::Good},     {"8C 8D", C::Good},
      {"9C 9D", C::Good},     {"8H 9H", C::Good},     {"9S KS", C::SoSo},     {"4D 5D", C::SoSo},
      {"2C 2D", C::SoSo},     {"7C 2D", C::Bad},      {"AC 2D", C::Bad},      {"AD 10C", C::Bad},
      {"6H 8H", C::Bad},      {"KS 10H", C::Bad},
  });
}

TEST(BankGrading, MadeHandsOnEveryStreet) {
  RunCases({
      // Flush and better, straights.
      {"AH KH 2H 7H 9H", C::God},
      {"5C 6D 7H 8S 9C", C::VeryGood},
      {"5C 6D 7H 8S 9C KD", C::VeryGood},
      // Three of a kind: a set, trips with a hole card, trips on the board.
      {"7C 7D 7H KS 2C", C::God},
      {"7C 7D 7H KS 2C 4D 9H", C::God},
      {"7C KD 7H 7S 2C", C::VeryGood},
      {"QC 3D 5H 5S 5C", C::Good},
      {"6C 3D 5H 5S 5C", C::Good},
      {"4C 3D 5H 5S 5C", C::SoSo},
      {"4C 3D 5H 5S 5C 2H", C::SoSo},
      {"JC 3D 5H 5S 5C 2H 9D", C::Good},
      // Two pair.
      {"KC KD 9H 9S 2C", C::God},
      {"AC 9D AH 9S 2C", C::VeryGood},
      {"9C 2D AH 9S 2C", C::Good},
      {"QC JD QH JH 2C 3D", C::VeryGood},
      {"QC JD QH JH 2C 3D 4S", C::Good},
      {"9C 2D AH 9S 2C 6D", C::Good},
      {"AC 5D 9H 9S 5C", C::SoSo},
      {"AC 5D 9H 9S 5C 2D 3H", C::Good},
      {"4C 5D 9H 9S 5C 2D KH", C::SoSo},
      // One pair: top pair, a pair below an ace on the board, small pairs, the board's pair.
      {"AC KD AH 7S 2C", C::VeryGood},
      {"AC KD AH 7S 2C 4D 9H", C::Good},
      {"KC QD AH KS 2C", C::Good},
      {"6C 4D AH 6S 9C", C::SoSo},
      {"8C 3D KH KS 2C", C::Bad},
      {"8C 3D KH KS 2C 5D 9H", C::Bad},
      // Nothing yet: draws on the flop and turn, then the high cards.
      {"9H 2H KH 7H 3C", C::Good},
      {"9H 2H KH 7H 3C JD", C::SoSo},
      {"9H 2H KH 7H 3C JD 4S", C::Bad},
      {"8C 7D 6H 5S KC", C::Good},
      {"AC 8D KH 7S 3C", C::SoSo},
      {"JC QD 2H 5S 8C", C::SoSo},
      {"9C 7D 2H 4S KC", C::Bad},
  });
}
