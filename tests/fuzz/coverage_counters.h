#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace fuzz_support {

// The fuzzer's edge counters for the whole program (empty when it has none): what the fuzzer
// reads after each input to see what it covered.
std::span<std::uint8_t> CoverageCounters();

// Built without instrumentation, so each is one memset or memcpy: an instrumented loop over
// every counter costs as much as a frame of the game.
void ClearCoverageCounters();
void SaveCoverageCounters(std::vector<std::uint8_t>& into);
void RestoreCoverageCounters(const std::vector<std::uint8_t>& from);

}  // namespace fuzz_support
