#include "rules/hand_equity.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace CorvalenGame::TexasHoldEm {
namespace {

// Keys: category (high card 0 ... straight flush 8) at bit 26, then two 13-bit rank masks
// compared in turn: the ranks that make the category (the four, the three, the pairs),
// then the kickers or the flush's or high card's five ranks. A straight keeps its lowest
// value plus one in the second mask instead.
constexpr int kCategoryShift = 26;
constexpr std::uint32_t kRankMask = 0x1FFFu;

constexpr std::uint32_t Key(HandType type, std::uint32_t lead, std::uint32_t rest) {
  return static_cast<std::uint32_t>(static_cast<int>(HandType::HighCard) - static_cast<int>(type)) << kCategoryShift |
         lead << 13 | rest;
}

// A mask without its `drop` (at most two) lowest ranks. Of five to seven cards the five
// that play leave out as many ranks as there are cards beyond five, in every category
// that keeps kickers, so this is cheaper than picking the highest one by one.
std::uint32_t DropLowest(std::uint32_t ranks, int drop) {
  if (drop > 0) ranks &= ranks - 1;
  if (drop > 1) ranks &= ranks - 1;
  return ranks;
}

// The lowest value (the ace low as 0) plus one of the highest five in a row, or 0.
std::uint32_t StraightFrom(std::uint32_t ranks) {
  const std::uint32_t r = ranks << 1 | (ranks >> 12 & 1u);  // bit v for value v
  const std::uint32_t starts = r & r >> 1 & r >> 2 & r >> 3 & r >> 4;
  return starts ? static_cast<std::uint32_t>(std::bit_width(starts)) : 0;
}

std::uint64_t Choose(int n, int k) {
  if (k < 0 || k > n) return 0;
  std::uint64_t c = 1;
  for (int i = 0; i < k; ++i) c = c * static_cast<std::uint64_t>(n - i) / static_cast<std::uint64_t>(i + 1);
  return c;
}

}  // namespace

namespace {
inline std::uint32_t KeyOfRanks(std::uint32_t s0, std::uint32_t s1, std::uint32_t s2, std::uint32_t s3, int cards);
}  // namespace

std::uint64_t CardBit(CardFace face) {
  return std::uint64_t{1} << (16 * face.type + (face.points + 12) % 13);
}

std::uint32_t ShowdownKey(std::uint64_t cards) {
  // Cards per suit, for all four suits at once in 16-bit lanes.
  std::uint64_t n = cards - (cards >> 1 & 0x5555555555555555u);
  n = (n & 0x3333333333333333u) + (n >> 2 & 0x3333333333333333u);
  n = (n + (n >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  n = (n + (n >> 8)) & 0x001F001F001F001Fu;
  const std::uint64_t flushLane = (n + 0x000B000B000B000Bu) & 0x0010001000100010u;  // five or more
  if (flushLane) {
    // Seven cards hold one flush at most, and no four or full house beside it.
    const auto suited = static_cast<std::uint32_t>(cards >> (std::countr_zero(flushLane) & ~15) & kRankMask);
    if (const std::uint32_t straight = StraightFrom(suited)) return Key(HandType::StraightFlush, 0, straight);
    return Key(HandType::Flush, 0, DropLowest(suited, static_cast<int>(n >> (std::countr_zero(flushLane) & ~15) & 31u) - 5));
  }

  const int held = static_cast<int>((n * 0x0001000100010001u) >> 48 & 0xFFu);
  return KeyOfRanks(static_cast<std::uint32_t>(cards & kRankMask), static_cast<std::uint32_t>(cards >> 16 & kRankMask),
                    static_cast<std::uint32_t>(cards >> 32 & kRankMask), static_cast<std::uint32_t>(cards >> 48), held);
}

namespace {

inline std::uint32_t KeyOfRanks(std::uint32_t s0, std::uint32_t s1, std::uint32_t s2, std::uint32_t s3, int cards) {
  const int drop = cards - 5;
  const std::uint32_t a = s0 ^ s1, b = s0 & s1, c = s2 ^ s3, d = s2 & s3;
  const std::uint32_t ones = a ^ c, twos = b ^ d ^ (a & c), four = b & d;
  const std::uint32_t ranks = s0 | s1 | s2 | s3;
  if (four) {
    const std::uint32_t quad = std::bit_floor(four);
    return Key(HandType::FourOfAKind, quad, std::bit_floor(ranks & ~quad));
  }
  const std::uint32_t exactly3 = ones & twos, exactly2 = twos & ~ones, exactly1 = ones & ~twos;
  const std::uint32_t three = std::bit_floor(exactly3);
  if (three) {
    if (const std::uint32_t pair = std::bit_floor((exactly3 | exactly2) & ~three))
      return Key(HandType::FullHouse, three, pair);
  }
  if (const std::uint32_t straight = StraightFrom(ranks)) return Key(HandType::Straight, 0, straight);
  if (three) return Key(HandType::ThreeOfAKind, three, DropLowest(exactly1, drop));
  if (const std::uint32_t below = exactly2 & (exactly2 - 1)) {
    const std::uint32_t pairs = below & (below - 1) ? below : exactly2;  // of three pairs, the lowest is no pair
    return Key(HandType::TwoPair, pairs, std::bit_floor(ranks & ~pairs));
  }
  if (exactly2) return Key(HandType::Pair, exactly2, DropLowest(exactly1, drop));
  return Key(HandType::HighCard, 0, DropLowest(ranks, drop));
}

}  // namespace

std::uint32_t RankKey(std::uint32_t s0, std::uint32_t s1, std::uint32_t s2, std::uint32_t s3, int cards) {
  return KeyOfRanks(s0, s1, s2, s3, cards);
}

HandType KeyCategory(std::uint32_t key) {
  return static_cast<HandType>(static_cast<int>(HandType::HighCard) - static_cast<int>(key >> kCategoryShift));
}

std::array<int, 5> KeyOrder(std::uint32_t key) {
  std::array<int, 5> order{-1, -1, -1, -1, -1};
  const HandType type = KeyCategory(key);
  if (type == HandType::StraightFlush || type == HandType::Straight) {
    order[0] = static_cast<int>(key & kRankMask) - 1;
    return order;
  }
  std::size_t n = 0;
  for (const std::uint32_t mask : {key >> 13 & kRankMask, key & kRankMask})
    for (int v = 13; v >= 1 && n < 5; --v)
      if (mask >> (v - 1) & 1u) order[n++] = v;
  return order;
}

namespace {

// One equity question made into bits, and the counting of one unit of its work.
struct EquityWork {
  std::array<std::uint64_t, 2> holes{};  // 0 for the random side
  int randomSide = -1;
  std::uint64_t board = 0;
  std::vector<std::uint64_t> live;  // cards that may still come, lowest bit first
  std::uint64_t liveMask = 0;
  int missing = 0;                  // board cards still to come

  // Counts from side 0's view.
  struct Tally {
    std::uint64_t win = 0, tie = 0, loss = 0;
  };

  void Showdown(std::uint64_t full, Tally& tally) const {
    if (randomSide < 0) {
      const std::uint32_t k0 = ShowdownKey(holes[0] | full), k1 = ShowdownKey(holes[1] | full);
      tally.win += k0 > k1;
      tally.tie += k0 == k1;
      tally.loss += k0 < k1;
      return;
    }
    const int known = 1 - randomSide;
    const std::uint32_t mine = ShowdownKey(holes[known] | full);
    Tally against;  // the known side against every hand the random one could hold
    AgainstEveryHand(mine, full, against);
    tally.tie += against.tie;
    tally.win += known == 0 ? against.win : against.loss;
    tally.loss += known == 0 ? against.loss : against.win;
  }

  // Without a flush a hand's key follows from its ranks, and a flush needs five of the
  // board's suit that holds three or more. So the opposing hands that cannot make one are
  // taken by their two ranks (91 pairs, counted by how many hands have them), and only
  // those that can are keyed card by card.
  void AgainstEveryHand(std::uint32_t mine, std::uint64_t board, Tally& tally) const {
    const std::uint64_t left = liveMask & ~board;
    int flushSuit = -1, onBoard = 0;
    for (int t = 0; t < 4; ++t) {
      const int n = std::popcount(board >> (16 * t) & kRankMask);
      if (n >= 3) {
        flushSuit = t;
        onBoard = n;
      }
    }
    const auto count = [&](std::uint32_t theirs, std::uint64_t times) {
      tally.win += mine > theirs ? times : 0;
      tally.tie += mine == theirs ? times : 0;
      tally.loss += mine < theirs ? times : 0;
    };
    // Each pair of cards from `first` and `second` (within one mask when they are the same).
    const auto byCards = [&](std::uint64_t first, std::uint64_t second) {
      for (std::uint64_t m = first; m; m &= m - 1) {
        const std::uint64_t one = m & -m;
        const std::uint64_t with = board | one;
        for (std::uint64_t o = first == second ? m & (m - 1) : second; o; o &= o - 1)
          count(ShowdownKey(with | (o & -o)), 1);
      }
    };
    if (onBoard == 5) {  // every hand plays at least the board's flush: all by cards
      byCards(left, left);
      return;
    }

    // The hands that can make a flush: both cards of the suit beside three on the board,
    // at least one beside four.
    const std::uint64_t suitMask = flushSuit >= 0 ? std::uint64_t{kRankMask} << (16 * flushSuit) : 0;
    if (onBoard >= 3) byCards(left & suitMask, left & suitMask);
    if (onBoard == 4) byCards(left & suitMask, left & ~suitMask);

    // The rest by ranks: how many cards of each rank are left, and whether one is suited.
    int cards[13], suited[13];
    for (int r = 0; r < 13; ++r) {
      cards[r] = static_cast<int>(((left >> r & 0x0001000100010001u) * 0x0001000100010001u) >> 48);
      suited[r] = flushSuit >= 0 ? static_cast<int>(left >> (16 * flushSuit + r) & 1u) : 0;
    }
    // The board's ranks as four masks, a rank in the first k when held k times.
    std::uint32_t lanes[5] = {0, 0, 0, 0, 0};
    int held[13];
    for (int r = 0; r < 13; ++r) {
      held[r] = static_cast<int>(((board >> r & 0x0001000100010001u) * 0x0001000100010001u) >> 48);
      for (int k = 0; k < held[r]; ++k) lanes[k] |= 1u << r;
    }
    for (int r1 = 0; r1 < 13; ++r1) {
      std::uint32_t with[5] = {lanes[0], lanes[1], lanes[2], lanes[3], lanes[4]};
      with[held[r1]] |= 1u << r1;
      for (int r2 = r1; r2 < 13; ++r2) {
        std::uint64_t times;
        if (r1 == r2) {
          const int c = onBoard == 4 ? cards[r1] - suited[r1] : cards[r1];
          times = static_cast<std::uint64_t>(c * (c - 1) / 2);
        } else if (onBoard == 4) {
          times = static_cast<std::uint64_t>((cards[r1] - suited[r1]) * (cards[r2] - suited[r2]));
        } else {
          times = static_cast<std::uint64_t>(cards[r1] * cards[r2] - (onBoard == 3 ? suited[r1] * suited[r2] : 0));
        }
        if (times == 0) continue;
        std::uint32_t l[5] = {with[0], with[1], with[2], with[3], with[4]};
        l[held[r2] + (r1 == r2)] |= 1u << r2;
        count(KeyOfRanks(l[0], l[1], l[2], l[3], 7), times);
      }
    }
  }

  // Every way to complete the board with `left` more cards from live[from...].
  void Complete(std::size_t from, int left, std::uint64_t full, Tally& tally) const {
    if (left == 0) {
      Showdown(full, tally);
      return;
    }
    for (std::size_t i = from; i + static_cast<std::size_t>(left) <= live.size(); ++i)
      Complete(i + 1, left - 1, full | live[i], tally);
  }
};

}  // namespace

EquityResult ComputeEquity(const EquityQuestion& question, unsigned threads, const EquityProgress& progress) {
  EquityResult result;
  EquityWork work;
  std::uint64_t used = 0;
  const auto take = [&](CardFace face) {
    const std::uint64_t bit = CardBit(face);
    if (used & bit) {
      if (result.error.empty()) result.error = "card " + CardCode(face) + " appears twice";
      return std::uint64_t{0};
    }
    used |= bit;
    return bit;
  };
  for (int side = 0; side < 2; ++side) {
    if (!question.holes[side]) {
      if (work.randomSide >= 0) result.error = "at most one side may be random";
      work.randomSide = side;
      continue;
    }
    for (const CardFace& face : *question.holes[side]) work.holes[side] |= take(face);
  }
  if (question.board.size() > 5) result.error = "a board has at most 5 cards";
  for (const CardFace& face : question.board) work.board |= take(face);
  for (const CardFace& face : question.dead) take(face);
  if (!result.error.empty()) return result;

  for (int i = 0; i < 64; ++i)
    if ((0x1FFF1FFF1FFF1FFFu >> i & 1u) && !(used >> i & 1u)) {
      work.live.push_back(std::uint64_t{1} << i);
      work.liveMask |= std::uint64_t{1} << i;
    }
  work.missing = 5 - static_cast<int>(question.board.size());
  const int liveCount = static_cast<int>(work.live.size());
  result.boards = Choose(liveCount, work.missing);
  if (work.randomSide >= 0) result.opposingHands = Choose(liveCount - work.missing, 2);
  if (result.deals() == 0) {
    result.error = "no cards are left to deal";
    return result;
  }

  // Units: the first two cards still to come (or fewer when fewer are missing).
  struct Unit {
    int first = -1, second = -1;
  };
  std::vector<Unit> units;
  if (work.missing >= 2) {
    for (int i = 0; i < liveCount; ++i)
      for (int j = i + 1; j < liveCount; ++j) units.push_back({i, j});
  } else if (work.missing == 1) {
    for (int i = 0; i < liveCount; ++i) units.push_back({i, -1});
  } else {
    units.push_back({});
  }
  const auto runUnit = [&](const Unit& unit, EquityWork::Tally& tally) {
    if (unit.first < 0) return work.Showdown(work.board, tally);
    std::uint64_t full = work.board | work.live[static_cast<std::size_t>(unit.first)];
    if (unit.second < 0) return work.Showdown(full, tally);
    full |= work.live[static_cast<std::size_t>(unit.second)];
    work.Complete(static_cast<std::size_t>(unit.second) + 1, work.missing - 2, full, tally);
  };

  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, units.size()));
  std::atomic<std::size_t> nextUnit{0};
  std::atomic<std::uint64_t> done{0};
  std::mutex mutex;
  std::condition_variable finished;
  unsigned running = threads;
  EquityWork::Tally total;
  const auto worker = [&] {
    EquityWork::Tally tally;
    for (std::size_t u; (u = nextUnit.fetch_add(1, std::memory_order_relaxed)) < units.size();) {
      const std::uint64_t before = tally.win + tally.tie + tally.loss;
      runUnit(units[u], tally);
      done.fetch_add(tally.win + tally.tie + tally.loss - before, std::memory_order_relaxed);
    }
    std::lock_guard lock(mutex);
    total.win += tally.win;
    total.tie += tally.tie;
    total.loss += tally.loss;
    if (--running == 0) finished.notify_all();
  };
  std::vector<std::thread> workers;
  workers.reserve(threads);
  for (unsigned t = 0; t < threads; ++t) {
    try {
      workers.emplace_back(worker);
    } catch (const std::system_error&) {
      std::lock_guard lock(mutex);  // those started share out every unit anyway
      running -= threads - t;
      break;
    }
  }
  if (workers.empty()) {
    running = 1;
    worker();
  }
  {
    std::unique_lock lock(mutex);
    while (!finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return running == 0; }))
      if (progress) {
        lock.unlock();
        progress(done.load(std::memory_order_relaxed), result.deals());
        lock.lock();
      }
  }
  for (auto& w : workers) w.join();
  if (progress) progress(result.deals(), result.deals());

  result.sides[0] = {total.win, total.tie, total.loss};
  result.sides[1] = {total.loss, total.tie, total.win};
  return result;
}

}  // namespace CorvalenGame::TexasHoldEm
