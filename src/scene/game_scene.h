#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class World;
}

namespace scene {

// What a program that drives the game chooses before the scene is built.
struct GameOptions {
  // Seeds the world's random source (deck, bank decisions) for repeatable demos and tests.
  std::optional<std::uint64_t> seed;
  // Country the stand-alone host emulator reports ("JP" or "US"); ignored when embedded.
  std::string country = "US";
};

// Builds the whole game scene (lobby, table, result panel, popups, managers) into the
// world. The world's settings store, clock and host bridge must be set up before.
void BuildGameScene(engine::World& world, const GameOptions& options);

}  // namespace scene
