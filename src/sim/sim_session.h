#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/clock.h"
#include "sim/sim_hand_history.h"
#include "sim/sim_lobby_census.h"
#include "sim/sim_report.h"
#include "sim/sim_strategies.h"

namespace engine {
class SettingsStore;
class World;
}  // namespace engine

namespace sim {

struct SimOptions {
  StrategyKind strategy = StrategyKind::CallingStation;
  int level = 0;  // 0..3, chosen with the lobby's arrows
  std::uint64_t seed = 1;
  bool freeMode = false;
  int fps = 60;  // virtual frames per second
  // Step every frame, also those in which nothing can happen (they are skipped otherwise,
  // with the same outcome): the check that skipping changes nothing.
  bool everyFrame = false;
  // The settings file lives here and persists between runs; empty: a first launch kept
  // in memory only.
  std::filesystem::path dataDir;
  // The wallet's balance before the game starts (chip units); unset: what the store holds.
  std::optional<int> wallet;
  engine::DateTime start{2026, 5, 1, 9, 0, 0};
  // Start the game again when the virtual calendar day moves on, as a player who plays
  // every day would: the day's missions come back.
  bool restartEachDay = true;
  // Leave the table (its leave button, at the player's turn) once this many hands were
  // played at it; 0: stay until the game ends the table.
  int leaveAfterHands = 0;
  // Open the skin shop once a lobby visit: unlock the next skin when the gems pay for it,
  // else select another unlocked one.
  bool visitShop = false;
  // Test-only: kill the process at this durable moment ("kind:n[:before]", see
  // sim_kill_switch.h), with notes for the test appended to killNotes: a "start" line each
  // launch, a "leak" line for each broken chip count, and a "kill" line at the kill.
  std::string killAt;
  std::filesystem::path killNotes;
  double maxHandSeconds = 300;  // a longer hand is a fault
  double stuckSeconds = 1800;   // no progress for this long (recovery waits aside) ends the run
};

// Plays the real game scene headless on a virtual clock: a scripted player presses the
// controls by name, sits down from the lobby again, watches the ticket video when the
// tickets run out and waits for the wallet's recovery when it cannot pay. Every frame it
// checks that no chips appear or vanish except by the game's own rules, that every hand
// has exactly one result within five virtual minutes, and, in the lobby between tables,
// that the scene is back to the lobby's objects and routines.
class Simulator {
 public:
  // `setup` runs before the game first starts, to install the hooks below.
  explicit Simulator(SimOptions options, const std::function<void(Simulator&)>& setup = {});
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Plays until `hands` more hands have ended or the run cannot go on (see
  // SimReport::stoppedEarly). Returns the hands this call played.
  std::int64_t Play(std::int64_t hands);
  bool Stopped() const;

  SimReport Report() const;

  // Every finished hand, as the hand history writes it.
  std::function<void(const HandRecord&)> onHand;
  // After every frame or press in which the settings store was flushed.
  std::function<void(const engine::SettingsStore&)> onFlush;
  // Each time the run starts the game (the first launch and every restart), once the
  // settings are loaded.
  std::function<void(const engine::SettingsStore&)> onLaunch;
  // Each time the lobby has settled between tables (and once after start-up), with what
  // it counted.
  std::function<void(const Census&)> onLobbySettled;

  engine::World& World();
  // The lobby's census when the game had settled after start-up, and at the last return
  // to the lobby; visits counts those returns.
  Census LobbyBaseline() const;
  Census LastLobbyCensus() const;
  std::int64_t LobbyVisits() const;
  // Objects in the scene at the most crowded frame so far.
  std::size_t PeakObjectCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sim
