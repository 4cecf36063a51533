// Built without coverage instrumentation: a module the compiler instruments declares these
// bounds itself, and a second declaration there upsets how it reports its counters.
#include "coverage_counters.h"

#include <cstring>

extern "C" __attribute__((weak)) std::uint8_t __start___sancov_cntrs[];
extern "C" __attribute__((weak)) std::uint8_t __stop___sancov_cntrs[];

namespace fuzz_support {

std::span<std::uint8_t> CoverageCounters() {
  if (!__start___sancov_cntrs || !__stop___sancov_cntrs) return {};
  return {__start___sancov_cntrs, __stop___sancov_cntrs};
}

void ClearCoverageCounters() {
  const auto counters = CoverageCounters();
  if (!counters.empty()) std::memset(counters.data(), 0, counters.size());
}

void SaveCoverageCounters(std::vector<std::uint8_t>& into) {
  const auto counters = CoverageCounters();
  into.resize(counters.size());
  if (!counters.empty()) std::memcpy(into.data(), counters.data(), counters.size());
}

void RestoreCoverageCounters(const std::vector<std::uint8_t>& from) {
  const auto counters = CoverageCounters();
  if (!counters.empty() && from.size() == counters.size()) std::memcpy(counters.data(), from.data(), from.size());
}

}  // namespace fuzz_support
