// Any sequence of host messages (names, arguments, the time between them and taps on the
// game's controls) given to the whole game scene: never a crash, no undefined behaviour,
// and every manager lets go of its instance when the scene goes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  const fuzz_support::ScriptRun run = fuzz_support::RunHostScript(script);
  if (run.singletonsLeft) std::abort();
  // A scene is a few hundred objects; thousands would be something piling up.
  if (run.objectsAtEnd > 5000) std::abort();
  return 0;
}
