#include "host/parameters.h"

#include "host/signals.h"

namespace {
// The shipped game is embedded in the Java host; the desktop game and the simulator are
// built with HOLDEM_STANDALONE=1. Both constants are set here, in one object, so whichever
// host objects a program links decide the mode for all of it.
#if defined(HOLDEM_STANDALONE) && HOLDEM_STANDALONE
constexpr bool kStandAloneBuild = true;
#else
constexpr bool kStandAloneBuild = false;
#endif
}  // namespace

const bool Parameters::EMBEDDED_IN_JAVA = !kStandAloneBuild;
const bool Signals::IsVeltoStandAlone = kStandAloneBuild;
