#include "rules/hand.h"

#include <bit>

#include "engine/log.h"

namespace CorvalenGame::TexasHoldEm {
namespace {

constexpr const char* kHandTypeNames[HandTypeCount] = {"StraightFlush", "FourOfAKind", "FullHouse", "Flush",
                                                       "Straight",      "ThreeOfAKind", "TwoPair",  "Pair",
                                                       "HighCard",      "Unjudged"};

// Everything the rules read from a set of ranks alone (bit p: points p present), worked
// out once for all 8192 sets: the five highest rank values, -1 where fewer are present,
// and what the straight search meets.
struct RankSet {
  std::int8_t top[5];
  std::int8_t longest;  // the longest run the search meets
  std::int8_t bottom;   // lowest value of the run of five or more, or -1
  std::int8_t length;   // that run's length
};

constexpr RankSet Describe(unsigned ranks) {
  RankSet r{{-1, -1, -1, -1, -1}, 0, -1, 0};
  int n = 0;
  for (int v = 13; v >= 1 && n < 5; --v)
    if (ranks & (1u << (v % 13))) r.top[n++] = static_cast<std::int8_t>(v);
  int run = 0;
  for (int v = 13; v >= 0; --v) {
    if (ranks & (1u << (v % 13))) {
      ++run;
      if (run > r.longest) r.longest = static_cast<std::int8_t>(run);
      if (run >= 5) {
        r.length = static_cast<std::int8_t>(run);
        r.bottom = static_cast<std::int8_t>(v);
      }
    } else {
      run = 0;
      if (v <= 3) break;  // no run of five can start below
    }
  }
  return r;
}

struct RankTable {
  RankSet set[1 << 13];
  constexpr RankTable() : set{} {
    for (unsigned ranks = 0; ranks < (1u << 13); ++ranks) set[ranks] = Describe(ranks);
  }
};
constexpr RankTable kRanks;

// Set bits of a word (the build targets no popcount instruction).
inline std::uint64_t BitCount(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555ull;
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return (x * 0x0101010101010101ull) >> 56;
}

// The points bit of a rank value (the ace, 13, is points 0).
inline unsigned PointsBit(int value) { return 1u << (value % 13); }

}  // namespace

std::string HandTypeName(HandType type) {
  const int i = static_cast<int>(type);
  if (i < 0 || i >= HandTypeCount) return std::to_string(i);
  return kHandTypeNames[i];
}

std::optional<Enums::StringMapping> HandTypeLabel(HandType type) {
  using SM = Enums::StringMapping;
  switch (type) {
    case HandType::StraightFlush: return SM::StraightFlush;
    case HandType::FourOfAKind: return SM::FourOfAKind;
    case HandType::FullHouse: return SM::FullHouse;
    case HandType::Flush: return SM::Flush;
    case HandType::Straight: return SM::Straight;
    case HandType::ThreeOfAKind: return SM::ThreeOfAKind;
    case HandType::TwoPair: return SM::TwoPair;
    case HandType::Pair: return SM::Pair;
    case HandType::HighCard: return SM::HighCard;
    default: return std::nullopt;
  }
}

std::string Hand::SimpleCard::ToString() const { return std::to_string(type_) + " " + std::to_string(point_); }

Hand::Hand() {
  cards.reserve(7);
  selectedCards.reserve(5);
  Clear();
}

void Hand::evaluate() {
  if (Irregular())
    EvaluateByScan();
  else
    EvaluateByCounts();
}

std::size_t Hand::FaceCount() const {
  if (Irregular()) return faces_.size();
  return static_cast<std::size_t>(std::bit_width(order_) + 5) / 6;
}

Hand::Face Hand::FaceAt(std::size_t i) const {
  if (Irregular()) return faces_[i];
  const std::size_t newer = FaceCount() - 1 - i;  // faces added after this one
  return static_cast<Face>(((order_ >> (6 * newer)) & 63u) - 1);
}

void Hand::AddIrregular(int points, int suit) {
  if (!Irregular()) {
    const std::size_t n = FaceCount();
    for (std::size_t i = 0; i < n; ++i) faces_.push_back(FaceAt(i));
    order_ |= kIrregular;
  }
  if (static_cast<unsigned>(points) >= 13 || static_cast<unsigned>(suit) >= 4) {
    faces_.push_back(Face::None);
    return;
  }
  faces_.push_back(static_cast<Face>(16 * suit + points));
  int sameRank = 0, sameSuit = 0;
  for (Face f : faces_) {
    if (f == Face::None) continue;
    sameRank += (static_cast<int>(f) & 15) == points;
    sameSuit += (static_cast<int>(f) >> 4) == suit;
  }
  if (sameRank > pointCount) pointCount = sameRank;
  if (sameSuit > typeCount) typeCount = sameSuit;
}

void Hand::EvaluateByCounts() {
  // A card added twice shows as fewer held cards than counted ones; the masks cannot
  // describe that hand.
  const std::uint64_t counted = (statistics_ >> 52 & 7u) + (statistics_ >> 55 & 7u) + (statistics_ >> 58 & 7u) +
                                (statistics_ >> 61);
  if (BitCount(held_) != counted) {
    EvaluateByScan();
    return;
  }
  // Per rank, the number of suits holding it, summed bitwise across the four suit masks.
  const unsigned s0 = held_ & 0x1FFFu, s1 = (held_ >> 16) & 0x1FFFu, s2 = (held_ >> 32) & 0x1FFFu, s3 = held_ >> 48;
  const unsigned a = s0 ^ s1, b = s0 & s1, c = s2 ^ s3, d = s2 & s3;
  const unsigned ones = a ^ c;            // bit 0 of the count
  const unsigned twos = b ^ d ^ (a & c);  // bit 1
  const unsigned four = b & d;            // count 4
  const unsigned held = s0 | s1 | s2 | s3;
  const unsigned exactly1 = ones & ~twos;
  const unsigned exactly2 = twos & ~ones;
  const unsigned exactly3 = ones & twos;

  const RankSet& all = kRanks.set[held];
  if (all.longest > straightCount) straightCount = all.longest;
  const int bottom = all.bottom;
  const bool straight = bottom >= 0;
  if (straight) straightLength = all.length;

  flushType = -1;
  const bool flush = typeCount >= 5;
  if (flush)
    for (int s = 0; s < 4; ++s)
      if (((statistics_ >> (52 + 3 * s)) & 7u) >= 5) flushType = s;
  const unsigned flushSuit = flush ? (held_ >> (16 * flushType)) & 0x1FFFu : 0;

  if (flush && straight) {
    // Window starts w whose five values w..w+4 are all held in the flush suit, limited to
    // the run the straight search found.
    const unsigned suited = flushSuit | ((flushSuit & 1u) << 13);
    unsigned starts = suited & suited >> 1 & suited >> 2 & suited >> 3 & suited >> 4;
    const int top = bottom + straightLength - 5;
    starts &= ((2u << top) - 1) & ~((1u << bottom) - 1);
    if (starts) {
      decideHand(HandType::StraightFlush, 31 - std::countl_zero(starts), -1, -1, -1, -1);
      return;
    }
  }

  if (pointCount == 2 && !flush && !straight) {
    const RankSet& pairs = kRanks.set[exactly2];
    if (pairs.top[1] < 0) {
      const RankSet& singles = kRanks.set[exactly1];
      decideHand(HandType::Pair, pairs.top[0], singles.top[0], singles.top[1], singles.top[2], -1);
    } else {
      // The kicker: the highest value held other than the two pairs (a third pair counts).
      const RankSet& rest = kRanks.set[held & ~PointsBit(pairs.top[0]) & ~PointsBit(pairs.top[1])];
      decideHand(HandType::TwoPair, pairs.top[0], pairs.top[1], rest.top[0], -1, -1);
    }
    return;
  }
  if (pointCount <= 1 && !flush && !straight) {
    decideHand(HandType::HighCard, all.top[0], all.top[1], all.top[2], all.top[3], all.top[4]);
    return;
  }

  const auto decideFlush = [&] {
    const RankSet& f = kRanks.set[flushSuit];
    decideHand(HandType::Flush, f.top[0], f.top[1], f.top[2], f.top[3], f.top[4]);
  };
  if (pointCount == 4) {
    const int quad = kRanks.set[four].top[0];
    decideHand(HandType::FourOfAKind, quad, kRanks.set[held & ~PointsBit(quad)].top[0], -1, -1, -1);
  } else if (pointCount == 3) {
    const RankSet& trips = kRanks.set[exactly3];
    const int three = trips.top[0];
    const int pair = kRanks.set[(exactly3 | exactly2) & ~PointsBit(three)].top[0];
    if (pair >= 0) {
      decideHand(HandType::FullHouse, three, pair, -1, -1, -1);
    } else if (flush) {
      decideFlush();
    } else if (straight) {
      decideHand(HandType::Straight, bottom + straightLength - 5, -1, -1, -1, -1);
    } else {
      const RankSet& singles = kRanks.set[exactly1];
      decideHand(HandType::ThreeOfAKind, three, singles.top[0], singles.top[1], -1, -1);
    }
  } else if (flush) {
    decideFlush();
  } else {
    decideHand(HandType::Straight, bottom + straightLength - 5, -1, -1, -1, -1);
  }
}

void Hand::EvaluateByScan() {
  const std::size_t faces = FaceCount();
  std::array<int, 13> pointStatistic{};
  std::array<int, 4> typeStatistic{};
  for (std::size_t i = 0; i < faces; ++i) {
    const Face f = FaceAt(i);
    if (f == Face::None) continue;
    ++pointStatistic[static_cast<int>(f) & 15];
    ++typeStatistic[static_cast<int>(f) >> 4];
  }
  // count(v) for rank values 0..13, the ace being both 0 and 13.
  const auto count = [&](int v) { return pointStatistic[v % 13]; };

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
      if (typeStatistic[s] >= 5) flushType = s;
    flush = true;
  }

  if (flush && straight) {
    int best = -1;
    for (int w = bottom; w <= bottom + straightLength - 5; ++w) {
      bool suited = true;
      for (int u = w; u < w + 5 && suited; ++u) {
        bool found = false;
        for (std::size_t i = 0; i < faces; ++i) found = found || Matches(FaceAt(i), SimpleCard(u, flushType));
        suited = found;
      }
      if (suited) best = w;
    }
    if (best >= 0) {
      decideHand(HandType::StraightFlush, best, -1, -1, -1, -1);
      return;
    }
  }

  if (pointCount == 4) {
    int four = -1, kicker = -1;
    for (int v = 13; v >= 1; --v) {
      const int c = count(v);
      if (c == 4 && four < 0)
        four = v;
      else if (c >= 1 && c <= 3 && kicker < 0)
        kicker = v;
    }
    decideHand(HandType::FourOfAKind, four, kicker, -1, -1, -1);
  } else if (pointCount == 3) {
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
      CollectFlush(pointStatistic);
    else if (straight)
      decideHand(HandType::Straight, bottom + straightLength - 5, -1, -1, -1, -1);
    else
      decideHand(HandType::ThreeOfAKind, three, single1, single2, -1, -1);
  } else if (flush) {
    CollectFlush(pointStatistic);
  } else if (straight) {
    decideHand(HandType::Straight, bottom + straightLength - 5, -1, -1, -1, -1);
  } else if (pointCount == 2) {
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
  } else if (pointCount <= 1) {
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

void Hand::CollectFlush(const std::array<int, 13>& pointStatistic) {
  const std::size_t faces = FaceCount();
  int list[5];
  int n = 0;
  for (int v = 13; v >= 1; --v) {
    if (pointStatistic[v % 13] == 0) continue;
    for (std::size_t i = 0; i < faces; ++i) {
      if (!Matches(FaceAt(i), SimpleCard(v, flushType))) continue;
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
  const std::size_t faces = FaceCount();
  const std::size_t held = faces < 7 ? faces : 7;
  for (std::size_t i = 0; i < held && count > 0; ++i) {
    for (int k = 0; k < count; ++k) {
      if (!Matches(FaceAt(i), patterns[k])) continue;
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
    if (hand1.comparisonOrder[i] != hand2.comparisonOrder[i]) return hand1.comparisonOrder[i] > hand2.comparisonOrder[i];
  return false;
}

bool operator<(const Hand& hand1, const Hand& hand2) {
  if (hand1.type != hand2.type) return hand1.type > hand2.type;
  for (int i = 0; i < 5; ++i)
    if (hand1.comparisonOrder[i] != hand2.comparisonOrder[i]) return hand1.comparisonOrder[i] < hand2.comparisonOrder[i];
  return false;
}

}  // namespace CorvalenGame::TexasHoldEm
