#include "engine/hit_test.h"
#include "platform/jni/hosted_scene.h"
#include "scene/game_scene.h"

namespace holdem_jni {

void BuildHostedScene(engine::World& world, const StartOptions& options) {
  scene::GameOptions game;
  game.seed = options.seed;  // the country comes from the host's "setCountry"
  scene::BuildGameScene(world, game);
}

// Only what a person could tap on the screen: shown, interactable, and on top where it is
// drawn.
bool PressHostedControl(engine::World& world, std::string_view name) { return bool(engine::TapControl(world, name)); }

}  // namespace holdem_jni
