#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "rules/hand.h"
#include "rules/hand_enumeration.h"
#include "rules/hand_equity.h"
#include "rules/hand_eval_line.h"
#include "rules/card_code.h"

namespace {

using CorvalenGame::TexasHoldEm::Card;
using CorvalenGame::TexasHoldEm::Hand;

struct Deck {
  std::array<Card, 52> cards;
  Deck() {
    for (int i = 0; i < 52; ++i) {
      cards[i].points = i % 13;
      cards[i].type = i / 13;
    }
  }
};

// Seven distinct cards per hand, drawn beforehand. The list is kept small enough that
// reading it does not push the evaluator's tables out of the caches.
std::vector<std::array<Card*, 7>> RandomHands(Deck& deck, std::size_t count) {
  std::vector<std::array<Card*, 7>> hands(count);
  std::mt19937_64 rng(12345);
  for (auto& h : hands) {
    std::array<std::uint8_t, 52> order;
    for (int i = 0; i < 52; ++i) order[i] = static_cast<std::uint8_t>(i);
    for (int i = 0; i < 7; ++i) std::swap(order[i], order[i + rng() % (52 - i)]);
    for (int k = 0; k < 7; ++k) h[k] = &deck.cards[order[k]];
  }
  return hands;
}

// Random seven-card hands as the table evaluates them on the river: clear, seven adds,
// evaluate (category, tie-break values, counts, runs and flush suit).
void BM_EvaluateRandomSevenCards(benchmark::State& state) {
  static Deck deck;
  constexpr std::size_t kHands = 1 << 12;
  const auto hands = RandomHands(deck, kHands);
  Hand hand;
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& h = hands[i++ & (kHands - 1)];
    hand.Clear();
    hand.Add(*h[0]);
    hand.Add(*h[1]);
    hand.Add(*h[2]);
    hand.Add(*h[3]);
    hand.Add(*h[4]);
    hand.Add(*h[5]);
    hand.Add(*h[6]);
    hand.evaluate();
    benchmark::DoNotOptimize(hand.type);
    benchmark::DoNotOptimize(hand.getDetermineValue());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_EvaluateRandomSevenCards);

// Every seven-card hand (133,784,560) on every core; wall time.
void BM_EnumerateSevenCardsAllCores(benchmark::State& state) {
  for (auto _ : state) {
    const auto counts = CorvalenGame::TexasHoldEm::EnumerateHands(7);
    benchmark::DoNotOptimize(counts.total);
    state.SetItemsProcessed(static_cast<std::int64_t>(counts.total));
  }
}
BENCHMARK(BM_EnumerateSevenCardsAllCores)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The same counts by rank pattern, one core.
void BM_CountSevenCardCategories(benchmark::State& state) {
  for (auto _ : state) {
    const auto counts = CorvalenGame::TexasHoldEm::CountHandCategories(7);
    benchmark::DoNotOptimize(counts.total);
  }
}
BENCHMARK(BM_CountSevenCardCategories)->Unit(benchmark::kMillisecond);

// holdem-eval --batch over lines held in memory: a quarter hands of five, a quarter of
// seven, half showdowns of nine codes, as random deals.
void BM_BatchLines(benchmark::State& state) {
  using namespace CorvalenGame::TexasHoldEm;
  const auto codes = DeckCodes();
  std::mt19937_64 rng(99);
  std::string text;
  constexpr int kLines = 200000;
  for (int line = 0; line < kLines; ++line) {
    std::array<int, 52> order;
    for (int i = 0; i < 52; ++i) order[i] = i;
    const int n = line % 4 == 0 ? 5 : line % 4 == 1 ? 7 : 9;
    for (int i = 0; i < n; ++i) {
      std::swap(order[i], order[i + rng() % (52 - i)]);
      text += codes[order[i]];
      text += i + 1 < n ? ' ' : '\n';
    }
  }
  for (auto _ : state) {
    std::istringstream in(text);
    std::ostringstream out;
    benchmark::DoNotOptimize(RunBatch(in, out));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kLines);
}
BENCHMARK(BM_BatchLines)->Unit(benchmark::kMillisecond);

// Exact preflop equity on every core, wall time: two hands (1,712,304 boards), and one
// hand against every hand the opponent could hold.
void BM_EquityPreflop(benchmark::State& state) {
  using namespace CorvalenGame::TexasHoldEm;
  EquityQuestion question;
  question.holes[0] = std::array<CardFace, 2>{CardFace{0, 0}, CardFace{12, 2}};  // AS KD
  if (state.range(0) == 0) question.holes[1] = std::array<CardFace, 2>{CardFace{11, 1}, CardFace{11, 3}};  // QH QC
  for (auto _ : state) {
    const EquityResult result = ComputeEquity(question);
    benchmark::DoNotOptimize(result.sides[0].win);
    state.SetItemsProcessed(static_cast<std::int64_t>(result.deals()));
  }
}
BENCHMARK(BM_EquityPreflop)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EquityPreflop)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
