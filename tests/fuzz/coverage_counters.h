#pragma once
#include <cstdint>
#include <span>

namespace fuzz_support {

// The fuzzer's edge counters for the whole program (empty when it has none): what the fuzzer
// reads after each input to see what it covered.
std::span<std::uint8_t> CoverageCounters();

}  // namespace fuzz_support
