#pragma once
#include <memory>
#include <string>

#include "frontend/sdl/game_app.h"
#include "scene/game_scene.h"

// The desktop game on its real scene, offscreen, as the demo runs it (seed 7, US), built and
// shown for its first frame; null with `error` set when it cannot open.
inline std::unique_ptr<frontend::GameApp> OpenGameScene(frontend::AppOptions o, std::string& error) {
  o.offscreen = true;
  auto app = std::make_unique<frontend::GameApp>(o);
  if (!app->Open(error)) return nullptr;
  scene::GameOptions game;
  game.seed = 7;
  game.country = "US";
  app->Build([&](engine::World& w) { scene::BuildGameScene(w, game); });
  app->Frame(0);
  return app;
}
