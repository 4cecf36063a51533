#include "rules/hand.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "engine/log.h"

namespace CorvalenGame::TexasHoldEm {
namespace {

constexpr const char* kHandTypeNames[HandTypeCount] = {"StraightFlush", "FourOfAKind",  "FullHouse", "Flush",
                                                       "Straight",      "ThreeOfAKind", "TwoPair",   "Pair",
                                                       "HighCard",      "Unjudged"};

// Everything the rules read from a set of ranks alone (bit v - 1: rank value v present),
// worked out once for all 8192 sets and packed in 32 bits to keep the table within the
// first level cache: the five highest values, four bits each stored as value + 1 (0 where
// fewer are present, so that a code shifted along brings its own blanks), then what the
// straight search meets.
class RankSet {
 public:
  constexpr explicit RankSet(std::uint32_t bits = 0) : bits_(bits) {}
  int Top(int i) const { return static_cast<int>(bits_ >> (4 * i) & 15u) - 1; }
  int Longest() const { return static_cast<int>(bits_ >> 20 & 15u); }     // longest run the search meets
  int Bottom() const { return static_cast<int>(bits_ >> 24 & 15u) - 1; }  // of the run of five or more, or -1
  int Length() const { return static_cast<int>(bits_ >> 28); }            // that run's length
  std::uint32_t Straight() const { return bits_ & 0x0F000000u; }          // not 0 for a run of five or more
  std::uint32_t Bits() const { return bits_; }  // the values in the low 20

  static constexpr RankSet Of(unsigned ranks) {
    std::uint32_t bits = 0;
    int n = 0;
    for (int v = 13; v >= 1; --v)
      if (n < 5 && (ranks & (1u << (v - 1)))) bits |= static_cast<std::uint32_t>(v + 1) << (4 * n++);
    int run = 0, longest = 0, bottom = -1, length = 0;
    for (int v = 13; v >= 0; --v) {
      if (ranks & (1u << (v == 0 ? 12 : v - 1))) {
        ++run;
        if (run > longest) longest = run;
        if (run >= 5) {
          length = run;
          bottom = v;
        }
      } else {
        run = 0;
        if (v <= 3) break;  // no run of five can start below
      }
    }
    return RankSet(bits | static_cast<std::uint32_t>(longest) << 20 | static_cast<std::uint32_t>(bottom + 1) << 24 |
                   static_cast<std::uint32_t>(length) << 28);
  }

 private:
  std::uint32_t bits_;
};

struct RankTable {
  RankSet set[1 << 13];
  constexpr RankTable() {
    for (unsigned ranks = 0; ranks < (1u << 13); ++ranks) set[ranks] = RankSet::Of(ranks);
  }
};
constexpr RankTable kRanks;

// Two value codes of a RankSet (eight bits) as the two values they stand for, so that five
// values are written in three steps.
struct ValuePairs {
  std::array<int, 2> pair[256];
  constexpr ValuePairs() : pair{} {
    for (int code = 0; code < 256; ++code) pair[code] = {(code & 15) - 1, (code >> 4) - 1};
  }
};
constexpr ValuePairs kValuePairs;

// The mask bit of a rank value 1..13.
inline unsigned ValueBit(int value) {
  return 1u << (value - 1);
}

}  // namespace

std::string HandTypeName(HandType type) {
  const int i = static_cast<int>(type);
  if (i < 0 || i >= HandTypeCount) return std::to_string(i);
  return kHandTypeNames[i];
}

std::optional<Enums::StringMapping> HandTypeLabel(HandType type) {
  using SM = Enums::StringMapping;
  switch (type) {
    case HandType::StraightFlush:
      return SM::StraightFlush;
    case HandType::FourOfAKind:
      return SM::FourOfAKind;
    case HandType::FullHouse:
      return SM::FullHouse;
    case HandType::Flush:
      return SM::Flush;
    case HandType::Straight:
      return SM::Straight;
    case HandType::ThreeOfAKind:
      return SM::ThreeOfAKind;
    case HandType::TwoPair:
      return SM::TwoPair;
    case HandType::Pair:
      return SM::Pair;
    case HandType::HighCard:
      return SM::HighCard;
    default:
      return std::nullopt;
  }
}

std::string Hand::SimpleCard::ToString() const {
  return std::to_string(type_) + " " + std::to_string(point_);
}

void Hand::CardList::Spill(Card* card) {
  if (size_ == kPlaces) more_.assign(places_.begin(), places_.end());
  more_.push_back(card);
  ++size_;
}

void Hand::AddBeyondSeven(Card& card) {
  cards.push_back(&card);
  const auto p = static_cast<std::uint32_t>(card.points);
  const auto t = static_cast<std::uint32_t>(card.type);
  if (p >= 13 || t >= 4) return;
  pointCount.CountPlain(static_cast<int>(p));
  typeCount.CountPlain(static_cast<int>(t));
}

Hand::Hand() {
  selectedCards.reserve(5);
  Clear();
}

bool Hand::Holds(int points, int suit) const {
  for (const Card* card : cards)
    if (card && card->points == points && card->type == suit) return true;
  return false;
}

void Hand::EvaluateByCounts(std::uint64_t held52, std::uint64_t flush) {
  // Per rank, the number of suits holding it, summed bitwise across the four suit masks:
  // suit 0 with suit 1 and suit 2 with suit 3 side by side in one word, then the two sums.
  const std::uint64_t a = held52 ^ (held52 >> 16), b = held52 & (held52 >> 16);
  const auto low = [](std::uint64_t lanes) { return static_cast<unsigned>(lanes) & 0x1FFFu; };
  const unsigned ones = low(a ^ (a >> 32));                    // bit 0 of the count
  const unsigned twos = low(b ^ (b >> 32) ^ (a & (a >> 32)));  // bit 1
  const unsigned four = low(b & (b >> 32));                    // bit 2: all four suits
  const unsigned held = ones | twos | four;

  const RankSet all = kRanks.set[held];
  straightCount = std::max(straightCount, all.Longest());
  flushType = -1;

  // Neither a rank three or four times, nor a flush, nor a straight.
  if (!((ones & twos) | four | flush | all.Straight())) {
    // High card, pair and two pair, most hands, without a branch: up to two pairs lead (a
    // third, the lowest, competes only as the kicker), the highest other values follow, and
    // n pairs fill 5 - n places. Values stay four-bit codes until they are written.
    const unsigned below = twos & (twos - 1);
    const unsigned pairBits = below & (below - 1) ? below : twos;
    const unsigned shift = 4 * ((twos != 0) + (below != 0));  // 4 n
    // The mask also drops what the table keeps above the values.
    const std::uint32_t order =
        (kRanks.set[pairBits].Bits() | kRanks.set[held & ~pairBits].Bits() << shift) & (0xFFFFFu >> shift);
    type = static_cast<HandType>(static_cast<int>(HandType::HighCard) - static_cast<int>(shift / 4));
    std::memcpy(&comparisonOrder[0], &kValuePairs.pair[order & 0xFFu], sizeof(int) * 2);
    std::memcpy(&comparisonOrder[2], &kValuePairs.pair[order >> 8 & 0xFFu], sizeof(int) * 2);
    comparisonOrder[4] = static_cast<int>(order >> 16) - 1;
    return;
  }
  const int bottom = all.Bottom();
  if (bottom >= 0) straightLength = all.Length();
  EvaluateUncommon(ones, twos, four, bottom, flush != 0);
}

void Hand::EvaluateUncommon(unsigned ones, unsigned twos, unsigned four, int bottom, bool flush) {
  const unsigned held = ones | twos | four;
  const unsigned exactly1 = ones & ~twos;
  const unsigned exactly2 = twos & ~ones;
  const unsigned exactly3 = ones & twos;
  const bool straight = bottom >= 0;
  if (flush)
    for (int s = 0; s < 4; ++s)
      if (typeCount.Of(s) >= 5) flushType = s;
  const unsigned flushSuit = flush ? (pointCount.Cards() >> (16 * flushType)) & 0x1FFFu : 0;

  if (flush && straight) {
    // Window starts w whose five values w..w+4 are all held in the flush suit, limited to
    // the run the straight search found.
    const unsigned suited = flushSuit << 1 | (flushSuit >> 12 & 1u);  // bit v for value v, the ace also 0
    unsigned starts = suited & suited >> 1 & suited >> 2 & suited >> 3 & suited >> 4;
    const int top = bottom + straightLength - 5;
    starts &= ((2u << top) - 1) & ~((1u << bottom) - 1);
    if (starts) {
      decideHand(HandType::StraightFlush, 31 - std::countl_zero(starts), -1, -1, -1, -1);
      return;
    }
  }

  const auto decideFlush = [&] {
    const RankSet f = kRanks.set[flushSuit];
    decideHand(HandType::Flush, f.Top(0), f.Top(1), f.Top(2), f.Top(3), f.Top(4));
  };
  if (four) {
    const int quad = kRanks.set[four].Top(0);
    decideHand(HandType::FourOfAKind, quad, kRanks.set[held & ~ValueBit(quad)].Top(0), -1, -1, -1);
  } else if (exactly3) {
    const int three = kRanks.set[exactly3].Top(0);
    const int pair = kRanks.set[(exactly3 | exactly2) & ~ValueBit(three)].Top(0);
    if (pair >= 0) {
      decideHand(HandType::FullHouse, three, pair, -1, -1, -1);
    } else if (flush) {
      decideFlush();
    } else if (straight) {
      decideHand(HandType::Straight, bottom + straightLength - 5, -1, -1, -1, -1);
    } else {
      const RankSet singles = kRanks.set[exactly1];
      decideHand(HandType::ThreeOfAKind, three, singles.Top(0), singles.Top(1), -1, -1);
    }
  } else if (flush) {
    decideFlush();
  } else {
    decideHand(HandType::Straight, bottom + straightLength - 5, -1, -1, -1, -1);
  }
}

void Hand::EvaluateByScan() {
  // count(v) for rank values 0..13, the ace being both 0 and 13.
  const auto count = [&](int v) { return pointCount.Of(v % 13); };
  const int most = pointCount;

  int run = 0, bottom = -1;
  bool straight = false;
  for (int v = 13; v >= 0; --v) {
    if (count(v) > 0) {
      ++run;
      if (run > straightCount) straightCount = run;
      if (run >= 5) {
        straight = true;
        straightLength = run;
        bottom = v;
      }
    } else {
      run = 0;
      if (v <= 3) break;
    }
  }

  flushType = -1;
  bool flush = false;
  if (typeCount >= 5) {
    for (int s = 0; s < 4; ++s)
      if (typeCount.Of(s) >= 5) flushType = s;
    flush = true;
  }

  if (flush && straight) {
    int best = -1;
    for (int w = bottom; w <= bottom + straightLength - 5; ++w) {
      bool suited = true;
      for (int u = w; u < w + 5 && suited; ++u) suited = Holds(u % 13, flushType);
      if (suited) best = w;
    }
    if (best >= 0) {
      decideHand(HandType::StraightFlush, best, -1, -1, -1, -1);
      return;
    }
  }

  if (most == 4) {
    int four = -1, kicker = -1;
    for (int v = 13; v >= 1; --v) {
      const int c = count(v);
      if (c == 4 && four < 0)
        four = v;
      else if (c >= 1 && c <= 3 && kicker < 0)
        kicker = v;
    }
    decideHand(HandType::FourOfAKind, four, kicker, -1, -1, -1);
  } else if (most == 3) {
    int three = -1, pair = -1, single1 = -1, single2 = -1;
    for (int v = 13; v >= 1; --v) {
      const int c = count(v);
      if (c == 3) {
        if (three >= 0) {
          decideHand(HandType::FullHouse, three, v, -1, -1, -1);
          return;
        }
        three = v;
        if (pair >= 0) {
          decideHand(HandType::FullHouse, three, pair, -1, -1, -1);
          return;
        }
      } else if (c == 2) {
        if (three >= 0) {
          decideHand(HandType::FullHouse, three, v, -1, -1, -1);
          return;
        }
        if (pair < 0) pair = v;
      } else if (c == 1) {
        if (single1 < 0)
          single1 = v;
        else if (single2 < 0)
          single2 = v;
      }
    }
    if (flush)
      CollectFlush();
    else if (straight)
      decideHand(HandType::Straight, bottom + straightLength - 5, -1, -1, -1, -1);
    else
      decideHand(HandType::ThreeOfAKind, three, single1, single2, -1, -1);
  } else if (flush) {
    CollectFlush();
  } else if (straight) {
    decideHand(HandType::Straight, bottom + straightLength - 5, -1, -1, -1, -1);
  } else if (most == 2) {
    int pairs[3] = {-1, -1, -1}, singles[3] = {-1, -1, -1};
    int np = 0, ns = 0;
    for (int v = 13; v >= 1; --v) {
      if (count(v) == 2 && np < 3) pairs[np++] = v;
      if (count(v) == 1 && ns < 3) singles[ns++] = v;
    }
    if (np >= 2) {
      int kicker = -1;
      for (int v = 13; v >= 1 && kicker < 0; --v)
        if (count(v) > 0 && v != pairs[0] && v != pairs[1]) kicker = v;
      decideHand(HandType::TwoPair, pairs[0], pairs[1], kicker, -1, -1);
    } else {
      decideHand(HandType::Pair, pairs[0], singles[0], singles[1], singles[2], -1);
    }
  } else if (most <= 1) {
    // Fewer than five values leave the last places at -1 rather than reading past them.
    int values[5] = {-1, -1, -1, -1, -1};
    int n = 0;
    for (int v = 13; v >= 1 && n < 5; --v)
      if (count(v) > 0) values[n++] = v;
    decideHand(HandType::HighCard, values[0], values[1], values[2], values[3], values[4]);
  }
  // More than four of one rank (the same card added again) matches no category: the last
  // result stays.
}

void Hand::CollectFlush() {
  int list[5];
  int n = 0;
  for (int v = 13; v >= 1; --v) {
    if (pointCount.Of(v % 13) == 0) continue;
    for (const Card* card : cards) {
      if (!card || card->points != v % 13 || card->type != flushType) continue;
      list[n++] = v;
      if (n == 5) {
        decideHand(HandType::Flush, list[0], list[1], list[2], list[3], list[4]);
        return;
      }
    }
  }
  engine::Log::Write("Flush evaluate bug");
}

const std::vector<int>& Hand::selectCard() {
  const auto& c = comparisonOrder;
  SimpleCard patterns[5] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
  int count = 0;
  const auto add = [&](int value, int suit) { patterns[count++] = SimpleCard(value, suit); };
  switch (type) {
    case HandType::StraightFlush:
      for (int i = 0; i < 5; ++i) add(c[0] + i, flushType);
      break;
    case HandType::FourOfAKind:
      for (int i = 0; i < 4; ++i) add(c[0], -1);
      add(c[1], -1);
      break;
    case HandType::FullHouse:
      for (int i = 0; i < 3; ++i) add(c[0], -1);
      add(c[1], -1);
      add(c[1], -1);
      break;
    case HandType::Flush:
      for (int i = 0; i < 5; ++i) add(c[i], flushType);
      break;
    case HandType::Straight:
      for (int i = 0; i < 5; ++i) add(c[0] + i, -1);
      break;
    case HandType::ThreeOfAKind:
      for (int i = 0; i < 3; ++i) add(c[0], -1);
      add(c[1], -1);
      add(c[2], -1);
      break;
    case HandType::TwoPair:
      add(c[0], -1);
      add(c[0], -1);
      add(c[1], -1);
      add(c[1], -1);
      add(c[2], -1);
      break;
    case HandType::Pair:
      add(c[0], -1);
      add(c[0], -1);
      for (int i = 1; i < 4; ++i) add(c[i], -1);
      break;
    case HandType::HighCard:
      for (int i = 0; i < 5; ++i) add(c[i], -1);
      break;
    default:
      break;
  }

  // Only the cards the hand holds, and at most the seven of a showdown, are looked at.
  const std::size_t held = cards.size() < 7 ? cards.size() : 7;
  for (std::size_t i = 0; i < held && count > 0; ++i) {
    for (int k = 0; k < count; ++k) {
      if (!cards[i] || SimpleCard(*cards[i]) != patterns[k]) continue;
      selectedCards.push_back(static_cast<int>(i));
      for (int j = k + 1; j < count; ++j) patterns[j - 1] = patterns[j];
      --count;
      break;
    }
  }
  if (selectedCards.size() != 5) engine::Log::Write("CardSelectBug");
  return selectedCards;
}

std::string Hand::ToString() const {
  std::string text = HandTypeName(type) + " ";
  for (int v : comparisonOrder)
    if (v != -1) text += std::to_string(v) + " ";
  return text;
}

bool operator>(const Hand& hand1, const Hand& hand2) {
  if (hand1.type != hand2.type) return hand1.type < hand2.type;
  for (int i = 0; i < 5; ++i)
    if (hand1.comparisonOrder[i] != hand2.comparisonOrder[i])
      return hand1.comparisonOrder[i] > hand2.comparisonOrder[i];
  return false;
}

bool operator<(const Hand& hand1, const Hand& hand2) {
  if (hand1.type != hand2.type) return hand1.type > hand2.type;
  for (int i = 0; i < 5; ++i)
    if (hand1.comparisonOrder[i] != hand2.comparisonOrder[i])
      return hand1.comparisonOrder[i] < hand2.comparisonOrder[i];
  return false;
}

}  // namespace CorvalenGame::TexasHoldEm
