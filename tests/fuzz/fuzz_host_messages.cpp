// Any sequence of host messages (names, arguments, the time between them and taps on the
// game's controls) given to the whole game scene: never a crash, no undefined behaviour,
// and every manager lets go of its instance when the scene goes.
//
// Every input gets a scene of its own, built the same way, so no input's outcome depends on
// the ones before it (host_messages_independence checks that). Time passes in frames of
// 0.1 s, the longest the desktop steps, unless the script asks for more ("%fps 60"): six
// times fewer frames for the same game, and a frame is most of an input's cost.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "coverage_counters.h"
#include "host_script.h"
#include "plain_schedule.h"

namespace {

// Every input builds the same scene from the same seed and takes it all down at the end, so
// what the build and the teardown cover says next to nothing about the input; leaving it out
// spares the fuzzer sorting thousands of features per run that never change (most of its
// time per input). Whatever they do wrong still stops the run under the sanitizers.
std::vector<std::uint8_t>& ScriptCoverage() {
  static std::vector<std::uint8_t> saved;
  return saved;
}
void ForgetSetUpCoverage() { fuzz_support::ClearCoverageCounters(); }
void KeepScriptCoverage() { fuzz_support::SaveCoverageCounters(ScriptCoverage()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  fuzz_support::ScriptLimits limits = fuzz_support::FuzzerLimits();
  limits.afterSetUp = ForgetSetUpCoverage;
  limits.beforeTearDown = KeepScriptCoverage;
  const fuzz_support::ScriptRun run = fuzz_support::RunHostScript(script, limits);
  fuzz_support::RestoreCoverageCounters(ScriptCoverage());
  if (run.singletonsLeft) std::abort();
  // A scene is a few hundred objects; thousands would be something piling up.
  if (run.objectsAtEnd > 5000) std::abort();
  return 0;
}
