#pragma once
#include <array>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "rules/card.h"
#include "rules/card_code.h"
#include "rules/hand.h"

namespace CorvalenGame::TexasHoldEm {

// Reaches the parts of a hand the tests compare: the plain step-by-step evaluation and
// the run length it keeps.
struct HandInternals {
  static void EvaluateByScan(Hand& hand) { hand.EvaluateByScan(); }
  static int StraightLength(const Hand& hand) { return hand.straightLength; }
};

}  // namespace CorvalenGame::TexasHoldEm

namespace rules_test {

using namespace CorvalenGame::TexasHoldEm;

// One card object per face; index 13 * type + points.
struct Deck {
  std::array<Card, 52> cards;
  Deck() {
    for (int i = 0; i < 52; ++i) {
      cards[i].points = i % 13;
      cards[i].type = i / 13;
    }
  }
  Card& operator[](int i) { return cards[i]; }
  Card& Get(const std::string& code) {
    const auto face = ParseCardCode(code);
    if (!face) throw std::invalid_argument("bad code in test: " + code);
    return cards[face->type * 13 + face->points];
  }
};

inline Deck& SharedDeck() {
  static Deck deck;
  return deck;
}

inline std::vector<std::string> Split(const std::string& codes) {
  std::istringstream in(codes);
  std::vector<std::string> out;
  for (std::string c; in >> c;) out.push_back(c);
  return out;
}

// A hand of the given codes ("AS KD 10H"), cleared, filled in order and evaluated.
inline Hand Evaluated(const std::string& codes) {
  Hand hand;
  for (const auto& c : Split(codes)) hand.Add(SharedDeck().Get(c));
  hand.evaluate();
  return hand;
}

inline std::vector<int> Order(const Hand& hand) {
  return {hand.ComparisonOrder().begin(), hand.ComparisonOrder().end()};
}

}  // namespace rules_test
