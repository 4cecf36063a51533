#include <gtest/gtest.h>

#include "engine/log.h"
#include "rules_fixture.h"

namespace rules_test {
namespace {

struct SelectionCase {
  const char* cards;  // hole cards, then the board in the order dealt
  const char* hand;
  std::vector<int> selected;
};

TEST(SelectCardTest, ChoosesTheFiveCardsOfTheCategory) {
  const SelectionCase cases[] = {
      {"7H KC 7S 7D KH 2C 9S", "FullHouse 6 12 ", {0, 1, 2, 3, 4}},
      // The wheel takes the ace as its lowest card, wherever it lies.
      {"2S 3H 9D KC AD 4C 5S", "Straight 0 ", {0, 1, 4, 5, 6}},
      {"10S JH 9D KC AD QC 5S", "Straight 9 ", {0, 1, 3, 4, 5}},
      // Of two sevens in a straight, the earlier position (a hole card) is chosen.
      {"7H 8D 7C 9S 10H 6D 2C", "Straight 5 ", {0, 1, 3, 4, 5}},
      // An ace pattern (value 13) matches points 0.
      {"2C 9H AS KC AD 7S 4D", "Pair 13 12 8 6 ", {1, 2, 3, 4, 5}},
      // Suited patterns: the ace of spades does not fill the flush's ace.
      {"AH 2C KH 9H 5H 3H AS", "Flush 13 12 8 4 2 ", {0, 2, 3, 4, 5}},
      {"9S 10S JS QS KS AS 8H", "StraightFlush 9 ", {1, 2, 3, 4, 5}},
      {"5C 5D 5H 5S KC QD 2H", "FourOfAKind 4 12 ", {0, 1, 2, 3, 4}},
      {"KS KH QD QC 5S 5H 2D", "TwoPair 12 11 4 ", {0, 1, 2, 3, 4}},
      {"9S 2H 9H 9D KC 4H 7D", "ThreeOfAKind 8 12 6 ", {0, 2, 3, 4, 6}},
      {"AS 3D KH 9C 7S 5D 2H", "HighCard 13 12 8 6 4 ", {0, 2, 3, 4, 5}},
  };
  for (const auto& c : cases) {
    engine::LogCapture log;
    Hand hand = Evaluated(c.cards);
    EXPECT_EQ(hand.ToString(), c.hand) << c.cards;
    EXPECT_EQ(hand.selectCard(), c.selected) << c.cards;
    EXPECT_EQ(hand.SelectedCards(), c.selected) << c.cards;
    EXPECT_EQ(log.Count("CardSelectBug"), 0u) << c.cards;
  }
}

// Fewer than seven cards, or an unevaluated hand: the selection reads only the cards the
// hand holds and says when it found fewer than five.
TEST(SelectCardTest, ShortOrUnjudgedHandsNeverReadPastTheirCards) {
  const std::tuple<const char*, bool, std::vector<int>, std::size_t> cases[] = {
      {"AS KD 10H 10C 2S", true, {0, 1, 2, 3, 4}, 0},
      {"AS KD", true, {0, 1}, 1},
      {"", true, {}, 1},
      {"7H KC 7S 7D KH 2C 9S", false, {}, 1},  // Unjudged: no patterns
  };
  for (const auto& [codes, evaluate, selected, bugs] : cases) {
    engine::LogCapture log;
    Hand hand;
    for (const auto& c : Split(codes)) hand.Add(SharedDeck().Get(c));
    if (evaluate) hand.evaluate();
    EXPECT_EQ(hand.selectCard(), selected) << codes;
    EXPECT_EQ(log.Count("CardSelectBug"), bugs) << codes;
  }
}

// The selection is made once per hand and kept until the clear; a second call appends.
TEST(SelectCardTest, SelectionLastsUntilTheClear) {
  engine::LogCapture log;
  Hand hand = Evaluated("7H KC 7S 7D KH 2C 9S");
  hand.selectCard();
  EXPECT_EQ(hand.selectCard().size(), 10u);
  EXPECT_EQ(log.Count("CardSelectBug"), 1u);
  hand.Clear();
  EXPECT_TRUE(hand.SelectedCards().empty());
}

}  // namespace
}  // namespace rules_test
