#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/scripted_player.h"

namespace sim {

// The simulator's players, by the names the command line takes.
enum class StrategyKind { CallingStation, Tight, Aggressive, Random };

std::optional<StrategyKind> ParseStrategy(std::string_view name);
std::string StrategyName(StrategyKind kind);
std::vector<std::string> StrategyNames();

// calling-station: checks or calls, whatever it holds.
// tight: folds weak starting hands to a bet, raises strong ones; after the flop raises two
//   pair or better, calls a pair when the price is fair, gives up with nothing.
// aggressive: raises most of the time, pushes with a straight or better, seldom folds.
// random: any of call, raise, all-in or fold, by fixed weights.
// Raises are the smallest allowed; the simulator has its scripted player turn a fourth
// raise in a street into an all-in, as nothing in the game ends a war of minimum raises.
sim::Strategy MakeStrategy(StrategyKind kind);

// The starting-hand classes the tight and aggressive players use (rank values, ace 13).
enum class StartingHand { Weak, Playable, Strong };
StartingHand ClassifyStartingHand(int high, int low, bool suited);

}  // namespace sim
