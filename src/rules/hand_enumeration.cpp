#include "rules/hand_enumeration.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace CorvalenGame::TexasHoldEm {

std::uint64_t HandsOfSize(int size) {
  if (size < 0 || size > 52) return 0;
  std::uint64_t n = 1;
  for (int k = 0; k < size; ++k) n = n * static_cast<std::uint64_t>(52 - k) / static_cast<std::uint64_t>(k + 1);
  return n;
}

namespace {

// Every hand whose two lowest cards are first and second: the rest chosen from the cards
// above second. A fixed count lets the adds run straight through, as the table's do.
template <int rest>
void EnumerateRest(Card* deck, int first, int second, Hand& hand, CategoryCounts& counts) {
  int idx[rest > 0 ? rest : 1];
  for (int k = 0; k < rest; ++k) idx[k] = second + 1 + k;
  if (rest > 0 && idx[rest - 1] > 51) return;
  for (;;) {
    hand.Clear();
    hand.Add(deck[first]);
    hand.Add(deck[second]);
    for (int k = 0; k < rest; ++k) hand.Add(deck[idx[k]]);
    hand.evaluate();
    ++counts.byType[static_cast<int>(hand.type)];
    ++counts.total;
    // Next combination in lexicographic order.
    int k = rest - 1;
    while (k >= 0 && idx[k] == 52 - rest + k) --k;
    if (k < 0) return;
    ++idx[k];
    for (int j = k + 1; j < rest; ++j) idx[j] = idx[j - 1] + 1;
  }
}

void EnumerateUnit(Card* deck, int size, int first, int second, Hand& hand, CategoryCounts& counts) {
  switch (size) {
    case 2: return EnumerateRest<0>(deck, first, second, hand, counts);
    case 3: return EnumerateRest<1>(deck, first, second, hand, counts);
    case 4: return EnumerateRest<2>(deck, first, second, hand, counts);
    case 5: return EnumerateRest<3>(deck, first, second, hand, counts);
    case 6: return EnumerateRest<4>(deck, first, second, hand, counts);
    default: return EnumerateRest<5>(deck, first, second, hand, counts);
  }
}

}  // namespace

CategoryCounts EnumerateHands(int size, unsigned threads, const EnumerationProgress& progress) {
  CategoryCounts result;
  if (size < 2 || size > 7) return result;
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());

  auto deck = std::make_unique<std::array<Card, 52>>();
  for (int i = 0; i < 52; ++i) {
    (*deck)[i].points = i % 13;
    (*deck)[i].type = i / 13;
  }

  // Units of work: the two lowest cards of a hand, handed out largest first so that the
  // threads finish together.
  std::vector<std::pair<int, int>> units;
  for (int a = 0; a < 52; ++a)
    for (int b = a + 1; b < 52; ++b) units.emplace_back(a, b);

  threads = static_cast<unsigned>(std::min<std::size_t>(threads, units.size()));

  const std::uint64_t total = HandsOfSize(size);
  std::atomic<std::size_t> nextUnit{0};
  std::atomic<std::uint64_t> done{0};
  std::mutex mutex;
  std::condition_variable finished;
  unsigned running = threads;

  std::vector<CategoryCounts> perThread(threads);
  std::vector<std::thread> workers;
  workers.reserve(threads);
  const auto work = [&](unsigned t) {
    Hand hand;
    CategoryCounts counts;  // the thread's own, so that counting shares no cache line
    for (std::size_t u; (u = nextUnit.fetch_add(1)) < units.size();) {
      const std::uint64_t before = counts.total;
      EnumerateUnit(deck->data(), size, units[u].first, units[u].second, hand, counts);
      done.fetch_add(counts.total - before, std::memory_order_relaxed);
    }
    std::lock_guard lock(mutex);
    perThread[t] = counts;
    if (--running == 0) finished.notify_all();
  };
  for (unsigned t = 0; t < threads; ++t) {
    try {
      workers.emplace_back(work, t);
    } catch (const std::system_error&) {
      // The system gives no more threads: those started share out every unit anyway.
      std::lock_guard lock(mutex);
      running -= threads - t;
      break;
    }
  }
  if (workers.empty()) {  // not even one: the calling thread does it all
    running = 1;
    work(0);
  }
  {
    std::unique_lock lock(mutex);
    while (!finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return running == 0; }))
      if (progress) {
        lock.unlock();
        progress(done.load(std::memory_order_relaxed), total);
        lock.lock();
      }
  }
  for (auto& w : workers) w.join();

  for (const auto& counts : perThread) {
    for (int i = 0; i < HandTypeCount; ++i) result.byType[i] += counts.byType[i];
    result.total += counts.total;
  }
  if (progress) progress(result.total, total);
  return result;
}

namespace {

std::uint64_t Choose(int n, int k) {
  if (k < 0 || k > n) return 0;
  std::uint64_t c = 1;
  for (int i = 0; i < k; ++i) c = c * static_cast<std::uint64_t>(n - i) / static_cast<std::uint64_t>(i + 1);
  return c;
}

// Walks every multiset of ranks of one size; at each, counts its hands by category.
class PatternCounter {
 public:
  explicit PatternCounter(int size) : size_(size) {
    for (int i = 0; i < 52; ++i) {
      deck_[i].points = i % 13;
      deck_[i].type = i / 13;
    }
  }

  CategoryCounts Run() {
    Walk(0, size_);
    return counts_;
  }

 private:
  void Walk(int points, int left) {
    if (left == 0) {
      Count();
      return;
    }
    if (points == 13) return;
    for (int c = std::min(4, left); c >= 0; --c) {
      copies_[points] = c;
      Walk(points + 1, left - c);
    }
    copies_[points] = 0;
  }

  HandType Evaluate() {
    hand_.evaluate();
    return hand_.type;
  }

  void Tally(HandType type, std::uint64_t ways) {
    counts_.byType[static_cast<int>(type)] += ways;
    counts_.total += ways;
  }

  void Count() {
    std::uint64_t all = 1;
    int present[7];
    int n = 0;
    for (int p = 0; p < 13; ++p) {
      all *= Choose(4, copies_[p]);
      if (copies_[p] > 0) present[n++] = p;
    }

    // Flushes: the suit (any of four, by symmetry suit 0) holds exactly the ranks in
    // `suited`; each of them has its other copies among three suits, each other rank all.
    std::uint64_t flushes = 0;
    for (unsigned suited = 0; suited < (1u << n); ++suited) {
      if (std::popcount(suited) < 5) continue;
      std::uint64_t ways = 4;
      for (int i = 0; i < n; ++i) ways *= Choose(3, copies_[present[i]] - (suited >> i & 1u));
      if (ways == 0) continue;
      hand_.Clear();
      for (int i = 0; i < n; ++i) {
        const int p = present[i];
        const bool inSuit = suited >> i & 1u;
        if (inSuit) hand_.Add(deck_[p]);
        for (int k = 0; k < copies_[p] - static_cast<int>(inSuit); ++k) hand_.Add(deck_[13 * (1 + k) + p]);
      }
      Tally(Evaluate(), ways);
      flushes += ways;
    }

    // The rest: suits dealt round, so that no suit holds more than two of seven cards.
    hand_.Clear();
    int next = 0;
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < copies_[present[i]]; ++k) hand_.Add(deck_[13 * (next++ % 4) + present[i]]);
    if (all > flushes) Tally(Evaluate(), all - flushes);
  }

  int size_;
  std::array<int, 13> copies_{};
  std::array<Card, 52> deck_;
  Hand hand_;
  CategoryCounts counts_;
};

}  // namespace

CategoryCounts CountHandCategories(int size) {
  if (size < 2 || size > 7) return {};
  return PatternCounter(size).Run();
}

}  // namespace CorvalenGame::TexasHoldEm
