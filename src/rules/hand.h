#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rules/card.h"
#include "game/enums.h"

namespace CorvalenGame::TexasHoldEm {

// Categories, best first: a smaller value beats a larger one.
enum class HandType {
  StraightFlush = 0,
  FourOfAKind = 1,
  FullHouse = 2,
  Flush = 3,
  Straight = 4,
  ThreeOfAKind = 5,
  TwoPair = 6,
  Pair = 7,
  HighCard = 8,
  Unjudged = 9,  // nothing evaluated since the hand was cleared
};
inline constexpr int HandTypeCount = 10;

// The enumeration name ("TwoPair"); a value outside the enumeration gives its number.
std::string HandTypeName(HandType type);

// Which localized label names a category. The string table orders Straight and Flush the
// other way round, so this goes by name. Unjudged and stray values have no label.
std::optional<Enums::StringMapping> HandTypeLabel(HandType type);

// The cards one seat can use and what they make. Counts are kept as cards arrive, so the
// evaluation reads counts rather than sorting cards. Tie-break values are rank values:
// two = 1 ... king = 12, ace = 13 (the ace is also 0, below the two, for straights only).
class Hand {
 public:
  // A (rank, suit) search pattern; suit -1 matches any suit, but only as the right-hand
  // operand of ==.
  class SimpleCard {
   public:
    // A rank value of 13 (the ace above the king) becomes 0 again.
    SimpleCard(int point, int type) : point_(point % 13), type_(type) {}
    explicit SimpleCard(const Card& card) : point_(card.points), type_(card.type) {}

    int Point() const { return point_; }
    int Type() const { return type_; }

    friend bool operator==(const SimpleCard& card, const SimpleCard& target) {
      return card.point_ == target.point_ && (target.type_ == -1 || card.type_ == target.type_);
    }
    friend bool operator!=(const SimpleCard& card, const SimpleCard& target) { return !(card == target); }

    // "3 0" for the ace of clubs: the suit, then the rank.
    std::string ToString() const;

   private:
    int point_;
    int type_;
  };

  Hand();

  // Forgets every card and the last evaluation. straightLength and flushType stay.
  void Clear() {
    pointStatistic.fill(0);
    typeStatistic.fill(0);
    typeCount = 0;
    pointCount = 0;
    straightCount = 0;
    type = HandType::Unjudged;
    cards.clear();
    comparisonOrder.fill(-1);
    selectedCards.clear();
    held_ = 0;
    twice_ = false;
  }

  // Counts a card; the evaluation's hot path, so it only updates counts and one mask.
  void Add(Card& card) {
    cards.push_back(&card);
    const auto p = static_cast<std::uint32_t>(card.points);
    const auto t = static_cast<std::uint32_t>(card.type);
    if (p >= 13 || t >= 4) return;  // a rank or suit no deck holds is counted nowhere
    const int n = ++pointStatistic[std::size_t{p}];
    pointCount = n > pointCount ? n : pointCount;
    const int m = ++typeStatistic[std::size_t{t}];
    typeCount = m > typeCount ? m : typeCount;
    const std::uint64_t bit = kHeldBit[std::size_t{16 * t + p}];
    if (held_ & bit) twice_ = true;
    held_ |= bit;
  }

  // Finds the best category of the cards added so far and its tie-break values.
  void evaluate();
  void decideHand(HandType handType, int d0, int d1, int d2, int d3, int d4) {
    type = handType;
    comparisonOrder = {d0, d1, d2, d3, d4};
  }
  // The value that decides the category: the four, the three, the higher pair, the pair,
  // the highest card, or a straight's lowest card.
  int getDetermineValue() const { return comparisonOrder[0]; }
  // Positions in `cards` of the five cards that make the evaluated category, ascending.
  const std::vector<int>& selectCard();
  // The category name, then each tie-break value in use followed by a space.
  std::string ToString() const;

  const std::array<int, 5>& ComparisonOrder() const { return comparisonOrder; }
  const std::vector<int>& SelectedCards() const { return selectedCards; }

  friend bool operator>(const Hand& hand1, const Hand& hand2);
  friend bool operator<(const Hand& hand1, const Hand& hand2);

 private:
  std::array<int, 13> pointStatistic{};  // cards per points 0..12
  std::array<int, 4> typeStatistic{};    // cards per suit

 public:
  int typeCount = 0;      // most cards held in one suit
  int pointCount = 0;     // most cards held of one rank
  int straightCount = 0;  // longest run met by the straight searches since the clear
  HandType type = HandType::Unjudged;
  // Hole cards, then the board in the order dealt. The seat owns the card objects; the
  // selection of the winning cards reads them, so they must outlive their place here
  // (the seat clears its hand when the cards leave the table). Empty entries are skipped.
  std::vector<Card*> cards;

 private:
  std::array<int, 5> comparisonOrder{-1, -1, -1, -1, -1};
  std::vector<int> selectedCards;
  int straightLength = 0;  // length of the run of five or more the search found

 public:
  int flushType = -1;  // the suit held five or more times, or -1

 private:
  friend struct HandInternals;  // lets the tests run either evaluation path

  // Both paths give the same result for every hand. The counts path reads bit masks and
  // small tables; it serves hands of up to seven cards, none twice. The scan follows the
  // rules step by step and serves every hand.
  void EvaluateByCounts();
  // Every category but high card, pair and two pair without a straight or a flush.
  void EvaluateUncommon(unsigned ones, unsigned twos, unsigned four, unsigned held, int bottom);
  void EvaluateByScan();
  void CollectFlush();
  bool Holds(int points, int suit) const;

  // Sixteen bits per suit, bit v - 1: the card of rank value v (two = 1 ... ace = 13) and
  // that suit is held. With the statistics above it describes the hand unless twice_.
  std::uint64_t held_ = 0;
  bool twice_ = false;  // some card was added twice
  // The bit of held_ for each card, by 16 * type + points.
  static constexpr std::array<std::uint64_t, 64> kHeldBit = [] {
    std::array<std::uint64_t, 64> bit{};
    for (unsigned t = 0; t < 4; ++t)
      for (unsigned p = 0; p < 13; ++p) bit[16 * t + p] = std::uint64_t{1} << (16 * t + (p + 12) % 13);
    return bit;
  }();
};

bool operator>(const Hand& hand1, const Hand& hand2);
bool operator<(const Hand& hand1, const Hand& hand2);

}  // namespace CorvalenGame::TexasHoldEm
