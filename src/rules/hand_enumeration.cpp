#include "rules/hand_enumeration.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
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
// above second.
void EnumerateUnit(Card* deck, int size, int first, int second, Hand& hand, CategoryCounts& counts) {
  const int rest = size - 2;
  int idx[5];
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

  const std::uint64_t total = HandsOfSize(size);
  std::atomic<std::size_t> nextUnit{0};
  std::atomic<std::uint64_t> done{0};
  std::mutex mutex;
  std::condition_variable finished;
  unsigned running = threads;

  std::vector<CategoryCounts> perThread(threads);
  std::vector<std::thread> workers;
  workers.reserve(threads);
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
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
    });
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

}  // namespace CorvalenGame::TexasHoldEm
