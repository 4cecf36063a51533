#include "platform/jni/hosted_scene.h"
#include "scene/game_scene.h"
#include "scene/tap.h"

namespace holdem_jni {

void BuildHostedScene(engine::World& world, const StartOptions& options) {
  scene::GameOptions game;
  game.seed = options.seed;  // the country comes from the host's "setCountry"
  scene::BuildGameScene(world, game);
}

// An interactable control on an active object, not under a popup or the gem waiting
// panel: what a person could tap on the screen.
bool PressHostedControl(engine::World& world, std::string_view name) { return scene::Tap(world, name); }

}  // namespace holdem_jni
