#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rules/card_code.h"
#include "rules/hand.h"

namespace CorvalenGame::TexasHoldEm {

// Cards as bits of one word: bit 16 * type + value - 1, with two = 1 ... king = 12 and
// the ace 13, as a hand's held mask lays them out.
std::uint64_t CardBit(CardFace face);

// Orders hands of five to seven distinct cards as Hand does: the larger key wins, equal
// keys tie. Works on the bits alone, without a Hand, for the millions of hands an equity
// question takes.
std::uint32_t ShowdownKey(std::uint64_t cards);
// The key of `cards` (five to seven) cards without a flush from their ranks in four masks,
// a rank in any k of them when it is held k times: what ShowdownKey gives when no suit
// holds five.
std::uint32_t RankKey(std::uint32_t s0, std::uint32_t s1, std::uint32_t s2, std::uint32_t s3, int cards);
// The category and tie-break values a key stands for, as Hand::ComparisonOrder gives them.
HandType KeyCategory(std::uint32_t key);
std::array<int, 5> KeyOrder(std::uint32_t key);

// Two sides of a showdown: each two hole cards, or every hand the opponent could hold.
struct EquityQuestion {
  std::array<std::optional<std::array<CardFace, 2>>, 2> holes;  // nullopt: random
  std::vector<CardFace> board;                                 // 0 to 5 cards
  std::vector<CardFace> dead;                                  // in no hand and on no board
};

struct EquityCounts {
  std::uint64_t win = 0, tie = 0, loss = 0;
};

struct EquityResult {
  std::string error;  // empty when the question could be answered
  std::array<EquityCounts, 2> sides;
  std::uint64_t boards = 0;          // boards per pair of hands
  std::uint64_t opposingHands = 1;   // hands a random side was given, else 1
  std::uint64_t deals() const { return boards * opposingHands; }
};

// Called on the calling thread about ten times a second while the workers run, and once
// at the end with done == total, both in deals.
using EquityProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Every remaining board, and with a random side every hand it could hold, exactly.
// `threads` 0 uses every core.
EquityResult ComputeEquity(const EquityQuestion& question, unsigned threads = 0, const EquityProgress& progress = {});

}  // namespace CorvalenGame::TexasHoldEm
