#pragma once
#include <string_view>

#include "platform/jni/hosted_game.h"

namespace holdem_jni {

// The scene the library runs: the whole game in the shipped library. Defined apart from
// the bridge so that the bridge's own tests can link it with a small scene of theirs.
void BuildHostedScene(engine::World& world, const StartOptions& options);
// A host's press of a control by name: taken only where a player's tap would be.
bool PressHostedControl(engine::World& world, std::string_view name);

}  // namespace holdem_jni
