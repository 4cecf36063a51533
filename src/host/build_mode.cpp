#include "game/parameters.h"

#include "host/signals.h"

namespace {
// The shipped game is embedded in the Java host; the desktop game and the simulator are
// built with HOLDEM_STANDALONE=1. Both constants live here and nothing else does, so a
// program can take this one object compiled in the other mode ahead of the shared core
// (the JNI library does) and every folder of the core reads that program's mode.
#if defined(HOLDEM_STANDALONE) && HOLDEM_STANDALONE
constexpr bool kStandAloneBuild = true;
#else
constexpr bool kStandAloneBuild = false;
#endif
}  // namespace

const bool Parameters::EMBEDDED_IN_JAVA = !kStandAloneBuild;
const bool Signals::IsVeltoStandAlone = kStandAloneBuild;
