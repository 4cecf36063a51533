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

  // The cards held since the clear, read as the most cards held of one rank, the figure
  // callers compare; it finds that maximum when read, so that adding a card is one bit.
  // While no card came twice it is their set, sixteen bits per suit, bit v - 1 for the card
  // of rank value v (two = 1 ... ace = 13), which the evaluation reads as it is; a card
  // added again turns it into plain counts per rank, exact whatever the count.
  class RankTally {
   public:
    operator int() const {
      int most = 0;
      for (int points = 0; points < 13; ++points) most = Of(points) > most ? Of(points) : most;
      return most;
    }
    // Cards held of one rank, by points.
    int Of(int points) const {
      if (Repeated()) return counts_[points];
      const std::uint64_t suits = cards_ >> (points + 12) % 13 & kEverySuit;
      return static_cast<int>(suits * kEverySuit >> 48);
    }
    bool Repeated() const { return cards_ == kRepeated; }
    std::uint64_t Cards() const { return cards_; }  // while not Repeated()

    void Clear() { cards_ = 0; }
    // Whether the card of this bit (see kHeldBit) can be added as a new one, and adding it.
    bool IsNew(std::uint64_t bit) const { return !(cards_ & bit); }
    void AddNew(std::uint64_t bit) { cards_ |= bit; }
    // Any card of these points, also one held before.
    void AddAgain(unsigned points) {
      if (!Repeated()) {
        for (int k = 0; k < 13; ++k) counts_[k] = Of(k);
        cards_ = kRepeated;
      }
      ++counts_[points];
    }

   private:
    static constexpr std::uint64_t kEverySuit = 0x0001000100010001u;
    static constexpr std::uint64_t kRepeated = ~std::uint64_t{0};  // every later card is added again
    std::uint64_t cards_ = 0;
    std::array<int, 13> counts_{};
  };

  // Cards held per suit since the clear, read as the most cards held in one suit: eight
  // bits per suit while no card came twice (no deck holds more than 13 of a suit), plain
  // counts after.
  class SuitTally {
   public:
    operator int() const {
      int most = 0;
      for (int suit = 0; suit < 4; ++suit) most = Of(suit) > most ? Of(suit) : most;
      return most;
    }
    int Of(int suit) const { return lanes_ & kPlain ? counts_[suit] : static_cast<int>(lanes_ >> (8 * suit) & 0xFFu); }

    void Clear() { lanes_ = 0; }
    void AddNew(std::size_t suit) { lanes_ += kOne[suit]; }
    void AddAgain(unsigned suit) {
      if (!(lanes_ & kPlain)) {
        for (int s = 0; s < 4; ++s) counts_[s] = Of(s);
        lanes_ = kPlain;
      }
      ++counts_[suit];
    }
    // Whether a suit holds five cards or more; only while no card came twice.
    bool HasFive() const { return ((lanes_ + 0x7B7B7B7Bu) & 0x80808080u) != 0; }

   private:
    static constexpr std::uint64_t kPlain = std::uint64_t{1} << 63;
    static constexpr std::array<std::uint64_t, 4> kOne = {1, 1u << 8, 1u << 16, 1u << 24};
    std::uint64_t lanes_ = 0;  // or kPlain when counts_ holds the counts
    std::array<int, 4> counts_{};
  };

  // The cards of a hand in the order added, with the vector operations callers use. A
  // showdown's seven stay in place, so adding one never calls out and the counts around
  // it can stay in registers; an eighth moves them all to the heap.
  class CardList {
   public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Card** begin() { return size_ > kPlaces ? more_.data() : places_.data(); }
    Card** end() { return begin() + size_; }
    Card* const* begin() const { return size_ > kPlaces ? more_.data() : places_.data(); }
    Card* const* end() const { return begin() + size_; }
    Card*& operator[](std::size_t i) { return begin()[i]; }
    Card* const& operator[](std::size_t i) const { return begin()[i]; }

    void push_back(Card* card) {
      if (size_ < kPlaces)
        places_[size_++] = card;
      else
        Spill(card);
    }
    void clear() { size_ = 0; }

   private:
    static constexpr std::size_t kPlaces = 7;
    void Spill(Card* card);
    std::array<Card*, kPlaces> places_{};
    std::vector<Card*> more_;  // every card once there are more than kPlaces
    std::size_t size_ = 0;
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
  }

  // Counts a card; the evaluation's hot path, so a card met for the first time only sets
  // its bit and adds one to its suit.
  void Add(Card& card) {
    cards.push_back(&card);
    const std::size_t p = static_cast<std::uint32_t>(card.points);
    const std::size_t t = static_cast<std::uint32_t>(card.type);
    if (p >= 13 || t >= 4) return;  // a rank or suit no deck holds is counted nowhere
    const std::uint64_t bit = kHeldBit[t][p];
    if (!pointCount.IsNew(bit)) [[unlikely]] {
      // From now on every card comes here, and evaluations take the scan.
      pointCount.AddAgain(p);
      typeCount.AddAgain(t);
      return;
    }
    pointCount.AddNew(bit);
    typeCount.AddNew(t);
  }

  // Finds the best category of the cards added so far and its tie-break values.
  void evaluate() {
    if (cards.size() <= 7 && !pointCount.Repeated())
      EvaluateByCounts();
    else
      EvaluateByScan();
  }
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
  RankTally pointCount;  // most cards held of one rank
  SuitTally typeCount;   // most cards held in one suit
  int straightCount = 0;  // longest run met by the straight searches since the clear
  HandType type = HandType::Unjudged;
  // Hole cards, then the board in the order dealt. The seat owns the card objects; the
  // selection of the winning cards reads them, so they must outlive their place here
  // (the seat clears its hand when the cards leave the table). Empty entries are skipped.
  CardList cards;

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
  void EvaluateUncommon(unsigned ones, unsigned twos, unsigned four, int bottom, bool flush);
  void EvaluateByScan();
  void CollectFlush();
  bool Holds(int points, int suit) const;

  // The bit of each card in the set pointCount keeps, by type and points.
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
