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

  // Cards counted per rank (Keys 13) or per suit (Keys 4) since the clear. It reads as the
  // most cards counted for one of them, the figure callers compare, and finds that maximum
  // when read, so that counting a card is one addition. Counts live in lanes of Bits bits
  // while no card came twice (no deck holds more than 13 of a kind); a repeated card moves
  // them to plain integers, exact whatever the count.
  template <int Keys, int Bits>
  class Tally {
    static_assert(Keys * Bits < 64, "the top bit marks plain counts");

   public:
    operator int() const {
      int most = 0;
      for (int key = 0; key < Keys; ++key) most = Of(key) > most ? Of(key) : most;
      return most;
    }
    int Of(int key) const {
      return lanes_ & kPlain ? counts_[key] : static_cast<int>(lanes_ >> (Bits * key) & kLane);
    }

    void Clear() { lanes_ = 0; }
    // A card of this key that was not counted before.
    void CountNew(std::size_t key) { lanes_ += kOne[key]; }
    // Any card, also one counted before.
    void CountAgain(unsigned key) {
      if (!(lanes_ & kPlain)) {
        for (int k = 0; k < Keys; ++k) counts_[k] = Of(k);
        lanes_ = kPlain;
      }
      ++counts_[key];
    }
    // Whether some key has n cards or more (n < 2^(Bits-1)); only while every card is new.
    bool Reaches(unsigned n) const {
      constexpr std::uint64_t low = Lanes(1), high = Lanes(std::uint64_t{1} << (Bits - 1));
      return ((lanes_ + (high - n * low)) & high) != 0;
    }

   private:
    static constexpr std::uint64_t kLane = (std::uint64_t{1} << Bits) - 1;
    static constexpr std::uint64_t kPlain = std::uint64_t{1} << 63;
    static constexpr std::array<std::uint64_t, Keys> kOne = [] {
      std::array<std::uint64_t, Keys> one{};
      for (int key = 0; key < Keys; ++key) one[key] = std::uint64_t{1} << (Bits * key);
      return one;
    }();
    // v in every lane.
    static constexpr std::uint64_t Lanes(std::uint64_t v) {
      std::uint64_t all = 0;
      for (int key = 0; key < Keys; ++key) all |= v << (Bits * key);
      return all;
    }
    std::uint64_t lanes_ = 0;  // or kPlain when counts_ holds the counts
    std::array<int, Keys> counts_{};
  };

  Hand();

  // Forgets every card and the last evaluation. straightLength and flushType stay.
  void Clear() {
    pointCount.Clear();
    typeCount.Clear();
    straightCount = 0;
    type = HandType::Unjudged;
    cards.clear();
    comparisonOrder.fill(-1);
    selectedCards.clear();
    held_ = 0;
  }

  // Counts a card; the evaluation's hot path, so a card met for the first time only sets
  // its bit and adds to two tallies.
  void Add(Card& card) {
    cards.push_back(&card);
    const std::size_t p = static_cast<std::uint32_t>(card.points);
    const std::size_t t = static_cast<std::uint32_t>(card.type);
    if (p >= 13 || t >= 4) return;  // a rank or suit no deck holds is counted nowhere
    const std::uint64_t bit = kHeldBit[t][p];
    if (held_ & bit) [[unlikely]] {
      // From now on every card comes here, and evaluations take the scan.
      held_ = kRepeated;
      pointCount.CountAgain(p);
      typeCount.CountAgain(t);
      return;
    }
    held_ |= bit;
    pointCount.CountNew(p);
    typeCount.CountNew(t);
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

 public:
  Tally<13, 4> pointCount;  // most cards held of one rank
  Tally<4, 8> typeCount;    // most cards held in one suit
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

  bool Repeated() const { return held_ == kRepeated; }

  // Sixteen bits per suit, bit v - 1: the card of rank value v (two = 1 ... ace = 13) and
  // that suit is held. Once a card comes twice it is kRepeated until the clear.
  std::uint64_t held_ = 0;
  static constexpr std::uint64_t kRepeated = ~std::uint64_t{0};
  // The bit of held_ for each card, by type and points.
  static constexpr std::array<std::array<std::uint64_t, 16>, 4> kHeldBit = [] {
    std::array<std::array<std::uint64_t, 16>, 4> bit{};
    for (unsigned t = 0; t < 4; ++t)
      for (unsigned p = 0; p < 13; ++p) bit[t][p] = std::uint64_t{1} << (16 * t + (p + 12) % 13);
    return bit;
  }();
};

bool operator>(const Hand& hand1, const Hand& hand2);
bool operator<(const Hand& hand1, const Hand& hand2);

}  // namespace CorvalenGame::TexasHoldEm
