#pragma once
#include "host/jni/hosted_game.h"

namespace holdem_jni {

// The scene the library runs: the whole game in the shipped library. Defined apart from
// the bridge so that the bridge's own tests can link it with a small scene of theirs.
void BuildHostedScene(engine::World& world, const StartOptions& options);

}  // namespace holdem_jni
