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
  // Stand-alone (the emulator plays the host) or embedded (host calls go through the
  // world's host bridge). Unset: the build's setting.
  std::optional<bool> standAlone;
  // What the stand-alone emulator announces at start-up.
  bool emulatorHasRewardedVideo = false;
  bool emulatorDoubleReward = false;
  int emulatorGems = 512;
  int emulatorTickets = 20;
  // Seconds the emulated server takes to answer gem and video requests.
  float emulatorServerDelay = 0.5f;
};

// Builds the whole game scene (lobby, table, result panel, popups, managers) into the
// world. The world's settings store, clock and host bridge must be set up before.
void BuildGameScene(engine::World& world, const GameOptions& options);

}  // namespace scene
