// Built without coverage instrumentation: a module the compiler instruments declares these
// bounds itself, and a second declaration there upsets how it reports its counters.
#include "coverage_counters.h"

#include <algorithm>

extern "C" __attribute__((weak)) std::uint8_t __start___sancov_cntrs[];
extern "C" __attribute__((weak)) std::uint8_t __stop___sancov_cntrs[];

namespace fuzz_support {

std::span<std::uint8_t> CoverageCounters() {
  if (!__start___sancov_cntrs || !__stop___sancov_cntrs) return {};
  return {__start___sancov_cntrs, __stop___sancov_cntrs};
}

}  // namespace fuzz_support
