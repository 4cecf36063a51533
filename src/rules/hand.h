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

  // Cards counted per key, rank (by points) or suit, since the clear. It reads as the most
  // cards counted for one key, the figure callers compare, and finds that maximum when
  // read, so that counting a card is one addition: up to seven cards the counts are lanes
  // of Bits bits in one word, and from the eighth plain integers, exact whatever the count.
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
    // `one` is 1 << (Bits * key), or 0 to count nothing; only up to seven cards.
    void Count(std::uint64_t one) { lanes_ += one; }
    void CountPlain(int key) {
      if (!(lanes_ & kPlain)) {
        for (int k = 0; k < Keys; ++k) counts_[k] = Of(k);
        lanes_ = kPlain;
      }
      ++counts_[key];
    }

   protected:
    std::uint64_t lanes_ = 0;  // or kPlain when counts_ holds the counts

   private:
    static constexpr std::uint64_t kLane = (std::uint64_t{1} << Bits) - 1;
    static constexpr std::uint64_t kPlain = std::uint64_t{1} << 63;
    std::array<int, Keys> counts_{};
  };

  // Cards per rank, and up to the seventh card also their set, which the evaluation reads:
  // sixteen bits per suit, bit v - 1 for the card of rank value v (two = 1 ... ace = 13).
  class RankTally : public Tally<13, 4> {
   public:
    void Clear() {
      Tally::Clear();
      cards_ = 0;
      sum_ = 0;
    }
    void Hold(std::uint64_t bit, std::uint64_t one) {
      cards_ |= bit;
      sum_ += bit;
      Count(one);
    }
    std::uint64_t Cards() const { return cards_; }
    bool Repeated() const { return sum_ != cards_; }  // some card came twice

   private:
    std::uint64_t cards_ = 0;
    // The bits added, repeats included: it parts from cards_ once a card comes twice, and
    // seven cards cannot carry it past bit 63.
    std::uint64_t sum_ = 0;
  };

  // Cards per suit.
  class SuitTally : public Tally<4, 8> {
   public:
    // Not 0 when a suit holds five cards or more; only up to seven cards.
    std::uint64_t Fives() const { return (lanes_ + 0x7B7B7B7Bu) & 0x80808080u; }
  };

  // The cards of a hand in the order added, with the vector operations callers use. A
  // showdown's seven stay in place, so adding one never calls out and the counts around
  // it can stay in registers; an eighth moves them all to the heap.
  class CardList {
    friend class Hand;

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
    void Place(Card* card) { places_[size_++] = card; }  // while size_ < kPlaces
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

  // Counts a card; the evaluation's hot path, so up to the seventh card it runs straight
  // through, and the counts can stay in registers from one card to the next.
  void Add(Card& card) {
    if (cards.size() >= CardList::kPlaces) [[unlikely]] {
      AddBeyondSeven(card);
      return;
    }
    cards.Place(&card);
    const std::size_t p = static_cast<std::uint32_t>(card.points);
    const std::size_t t = static_cast<std::uint32_t>(card.type);
    // A rank or suit no deck holds is counted nowhere: its entries add nothing.
    const std::size_t i = ((p < 13) & (t < 4)) ? 4 * p + t : kStray;
    pointCount.Hold(kCardBits.held[i], kCardBits.rank[i]);
    typeCount.Count(kCardBits.suit[i]);
  }

  // Finds the best category of the cards added so far and its tie-break values.
  void evaluate() {
    if (cards.size() <= CardList::kPlaces && !pointCount.Repeated())
      EvaluateByCounts(pointCount.Cards(), typeCount.Fives());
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
  // small tables; it serves hands of up to seven cards, none twice, and takes the card set
  // and SuitTally::Fives in registers. The scan follows the rules step by step and serves
  // every hand.
  void EvaluateByCounts(std::uint64_t held52, std::uint64_t fives);
  // Every category but high card, pair and two pair without a straight or a flush.
  void EvaluateUncommon(unsigned ones, unsigned twos, unsigned four, int bottom, bool flush);
  void EvaluateByScan();
  void CollectFlush();
  bool Holds(int points, int suit) const;

  void AddBeyondSeven(Card& card);

  // What each card adds to the tallies, by 4 * points + type; kStray adds nothing.
  static constexpr std::size_t kStray = 52;
  struct CardBits {
    std::array<std::uint64_t, kStray + 1> held, rank, suit;
  };
  static constexpr CardBits kCardBits = [] {
    CardBits bits{};
    for (int p = 0; p < 13; ++p)
      for (int t = 0; t < 4; ++t) {
        bits.held[4 * p + t] = std::uint64_t{1} << (16 * t + (p + 12) % 13);
        bits.rank[4 * p + t] = std::uint64_t{1} << (4 * p);
        bits.suit[4 * p + t] = std::uint64_t{1} << (8 * t);
      }
    return bits;
  }();
};

bool operator>(const Hand& hand1, const Hand& hand2);
bool operator<(const Hand& hand1, const Hand& hand2);

}  // namespace CorvalenGame::TexasHoldEm
