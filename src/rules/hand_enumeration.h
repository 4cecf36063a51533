#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "rules/hand.h"

namespace CorvalenGame::TexasHoldEm {

// How many hands fell into each category, indexed by HandType.
struct CategoryCounts {
  std::array<std::uint64_t, HandTypeCount> byType{};
  std::uint64_t total = 0;
};

// Called on the calling thread about ten times a second while the workers run, and once
// at the end with done == total.
using EnumerationProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// The number of hands of `size` distinct cards: 52 choose size.
std::uint64_t HandsOfSize(int size);

// Evaluates every hand of `size` distinct cards (2 to 7) and counts the categories.
// `threads` 0 uses every core; more threads than units of work (1,326) are not started.
// Each hand is cleared, filled and evaluated on its own, as the table does it. Other
// sizes give no counts.
CategoryCounts EnumerateHands(int size, unsigned threads = 0, const EnumerationProgress& progress = {});

// The same counts without a Hand per hand. Up to seven cards, a hand's category follows
// from its ranks alone unless five or more share a suit, and then from the ranks of that
// suit alone (quads or a full house need eight cards beside a flush). So each multiset of
// ranks is evaluated once without a flush and once per set of ranks a flush suit may
// hold, by a Hand made of cards with those ranks, and counted as many times as suits can
// be given to its cards that way. Milliseconds on one core for every size.
CategoryCounts CountHandCategories(int size);

}  // namespace CorvalenGame::TexasHoldEm
