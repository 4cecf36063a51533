#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rules/card.h"
#include "rules/enums.h"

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
    statistics_ = 0;
    typeCount = 0;
    pointCount = 0;
    straightCount = 0;
    type = HandType::Unjudged;
    cards.clear();
    comparisonOrder.fill(-1);
    selectedCards.clear();
    order_ = 0;
    held_ = 0;
    faces_.clear();
  }

  // Counts a card. The hand keeps the card's rank and suit as they are now and never
  // reads the card object again, so a card destroyed before the clear does no harm.
  void Add(Card& card) {
    cards.push_back(&card);
    const unsigned p = static_cast<unsigned>(card.points);
    const unsigned t = static_cast<unsigned>(card.type);
    // Outside the deck, or already irregular or an eighth card.
    if (p >= 13 || t >= 4 || (order_ >> 36)) {
      AddIrregular(card.points, card.type);
      return;
    }
    const unsigned face = 16 * t + p;
    order_ = order_ << 6 | (face + 1);
    held_ |= std::uint64_t{1} << face;
    statistics_ += kCountOne[face];
    const int n = static_cast<int>((statistics_ >> (4 * p)) & 15u);
    pointCount = n > pointCount ? n : pointCount;
    const int m = static_cast<int>((statistics_ >> (52 + 3 * t)) & 7u);
    typeCount = m > typeCount ? m : typeCount;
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
  // The cards per points value and per suit, packed into one word so that counting a
  // card is one addition: four bits per points value 0..12 (bits 0-51), three bits per
  // suit 0..3 (bits 52-63). They hold for a regular hand; an irregular one is recounted
  // from its faces.
  std::uint64_t statistics_ = 0;

 public:
  int typeCount = 0;      // most cards held in one suit
  int pointCount = 0;     // most cards held of one rank
  int straightCount = 0;  // longest run met by the straight searches since the clear
  HandType type = HandType::Unjudged;
  // Hole cards, then the board in the order dealt. The seat owns the card objects.
  std::vector<Card*> cards;

 private:
  std::array<int, 5> comparisonOrder{-1, -1, -1, -1, -1};
  std::vector<int> selectedCards;
  int straightLength = 0;  // length of the run of five or more the search found

 public:
  int flushType = -1;  // the suit held five or more times, or -1

 private:
  friend struct HandInternals;  // lets the tests run either evaluation path

  // A card's rank and suit as 16 * type + points; None for a card outside the deck's
  // ranks and suits, which is counted nowhere and matches no pattern.
  enum class Face : std::uint8_t { None = 0xFF };

  // Both paths give the same result for every hand. The counts path reads the bit masks of
  // a regular hand; the scan is the rules followed step by step, and serves every hand.
  void EvaluateByCounts();
  void EvaluateByScan();
  void CollectFlush(const std::array<int, 13>& pointStatistics);
  void AddIrregular(int points, int suit);
  bool Irregular() const { return (order_ & kIrregular) != 0; }
  std::size_t FaceCount() const;
  Face FaceAt(std::size_t i) const;
  static bool Matches(Face face, const SimpleCard& pattern) {
    if (face == Face::None) return false;
    const int code = static_cast<int>(face);
    return SimpleCard(code & 15, code >> 4) == pattern;
  }

  static constexpr std::uint64_t kIrregular = 1ull << 63;  // in order_
  // What one card adds to statistics_, by face.
  static constexpr std::array<std::uint64_t, 64> kCountOne = [] {
    std::array<std::uint64_t, 64> one{};
    for (unsigned t = 0; t < 4; ++t)
      for (unsigned p = 0; p < 13; ++p) one[16 * t + p] = std::uint64_t{1} << (4 * p) | std::uint64_t{1} << (52 + 3 * t);
    return one;
  }();

  // A regular hand, at most seven deck cards, is described by statistics_ and:
  std::uint64_t order_ = 0;  // six bits per card, the latest lowest: its face plus one
  std::uint64_t held_ = 0;   // sixteen bits per suit, bit p: the card of points p is held
  // An irregular hand (kIrregular set in order_: an eighth card, or one outside the deck)
  // keeps its faces here, and every evaluation scans. So does a hand holding a card twice.
  std::vector<Face> faces_;
};

bool operator>(const Hand& hand1, const Hand& hand2);
bool operator<(const Hand& hand1, const Hand& hand2);

}  // namespace CorvalenGame::TexasHoldEm
