#include "host/jni/hosted_scene.h"
#include "scene/game_scene.h"

namespace holdem_jni {

void BuildHostedScene(engine::World& world, const StartOptions& options) {
  scene::GameOptions game;
  game.seed = options.seed;  // the country comes from the host's "setCountry"
  scene::BuildGameScene(world, game);
}

}  // namespace holdem_jni
