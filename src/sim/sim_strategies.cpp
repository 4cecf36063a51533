/*
 * Gives the simulator its players as functions from a Situation to a Choice. A name becomes a kind
 * through one table, and MakeStrategy turns the kind into the function that decides. The tight and
 * aggressive players grade their two cards before the flop and go by the made hand's type
 * afterwards, where a smaller HandType value means a stronger hand.
 */
#include "sim/sim_strategies.h"

#include <array>

namespace sim {

using CorvalenGame::TexasHoldEm::GamePlayManager;
using CorvalenGame::TexasHoldEm::HandType;
using sim::Choice;
using sim::Situation;

namespace {

// Parsing, printing and listing all read this table, so a new kind needs a row here and a larger
// array size.
constexpr std::array<std::pair<StrategyKind, const char*>, 4> kNames{{
    {StrategyKind::CallingStation, "calling-station"},
    {StrategyKind::Tight, "tight"},
    {StrategyKind::Aggressive, "aggressive"},
    {StrategyKind::Random, "random"},
}};

bool Preflop(const Situation& s) { return s.street == GamePlayManager::State::Preflop; }

Choice Tight(const Situation& s, engine::Random&) {
  if (Preflop(s)) {
    switch (ClassifyStartingHand(s.high, s.low, s.suited)) {
      case StartingHand::Strong: return Choice::Raise;
      case StartingHand::Playable: return s.toCall > 4 * s.bigBlind ? Choice::Fold : Choice::CheckCall;
      case StartingHand::Weak: return Choice::Fold;  // a free check stays a check
    }
  }
  if (s.handType <= HandType::TwoPair) return Choice::Raise;
  // With 100 in the pot a pair calls 50 and gives up at 51; a free check passes the test as a
  // price of 0.
  if (s.handType == HandType::Pair && s.toCall * 2 <= s.pot) return Choice::CheckCall;
  return Choice::Fold;
}

Choice Aggressive(const Situation& s, engine::Random& random) {
  // Drawn before any branch, so each decision takes one number from the random source whatever the
  // hand is.
  const int roll = random.Range(0, 100);
  if (Preflop(s)) {
    const StartingHand hand = ClassifyStartingHand(s.high, s.low, s.suited);
    if (hand == StartingHand::Strong) return roll < 20 ? Choice::AllIn : Choice::Raise;
    if (hand == StartingHand::Weak && s.toCall > 8 * s.bigBlind) return Choice::Fold;
    return roll < 70 ? Choice::Raise : Choice::CheckCall;
  }
  if (s.handType <= HandType::Straight) return Choice::AllIn;
  if (s.handType <= HandType::Pair) return roll < 80 ? Choice::Raise : Choice::CheckCall;
  if (roll < 40) return Choice::Raise;  // the bluff
  // The bluff has used up the rolls below 40, so a price above two big blinds is folded on 40 to
  // 69 and called from 70.
  if (s.toCall > 2 * s.bigBlind && roll < 70) return Choice::Fold;
  return Choice::CheckCall;
}

}  // namespace

std::optional<StrategyKind> ParseStrategy(std::string_view name) {
  for (const auto& [kind, text] : kNames)
    if (name == text) return kind;
  return std::nullopt;
}

std::string StrategyName(StrategyKind kind) {
  for (const auto& [k, text] : kNames)
    if (k == kind) return text;
  return "?";
}

std::vector<std::string> StrategyNames() {
  std::vector<std::string> out;
  for (const auto& entry : kNames) out.emplace_back(entry.second);
  return out;
}

// The higher rank must come first: ace-king as (13, 12) is Strong, but (12, 13) would only reach
// Playable.
StartingHand ClassifyStartingHand(int high, int low, bool suited) {
  const bool pair = high == low;
  // Tens or better paired, ace with queen or better, king-queen suited.
  if ((pair && high >= 9) || (high == 13 && low >= 11) || (high == 12 && low == 11 && suited)) return StartingHand::Strong;
  // Any pair, two cards ten or better, a suited ace, suited connectors from five-six up.
  if (pair || low >= 9 || (suited && high == 13) || (suited && high - low == 1 && low >= 4)) return StartingHand::Playable;
  return StartingHand::Weak;
}

sim::Strategy MakeStrategy(StrategyKind kind) {
  switch (kind) {
    case StrategyKind::CallingStation: return sim::strategies::CheckCall();
    case StrategyKind::Tight: return Tight;
    case StrategyKind::Aggressive: return Aggressive;
    case StrategyKind::Random: return sim::strategies::Mixed(40, 30, 5, 25);
  }
  return sim::strategies::CheckCall();
}

}  // namespace sim
