#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/clock.h"
#include "engine/settings_store.h"

namespace engine {
class World;
}

namespace sim {

struct SimOptions;

// Starts the game in a fresh world on the virtual clock and ends it again, as the platform
// would: a kept folder or the in-memory store carries the settings from one launch to the
// next, and the first launch resumes where a kept folder's last run got to.
class GameLauncher {
 public:
  explicit GameLauncher(const SimOptions& options) : options_(options) {}

  // Builds the game scene; `onLaunch` sees the settings once they are loaded.
  engine::World& Launch(engine::DateTime start, const std::function<void(const engine::SettingsStore&)>& onLaunch);
  // Ends the game; leaving flushes the store, and `onFlush` sees a kept folder's write.
  void Shutdown(const std::function<void(const engine::SettingsStore&)>& onFlush);

  engine::World* World() const { return world_.get(); }
  // World time of the next midnight on the virtual wall clock.
  double NextDayAt() const { return nextDayAt_; }
  // Virtual time of the games that have ended.
  double FinishedSeconds() const { return finishedWorldsSeconds_; }

  // Calls `onFlush` when the store was written since the last call.
  void CheckFlush(const std::function<void(const engine::SettingsStore&)>& onFlush);

 private:
  const SimOptions& options_;
  std::unique_ptr<engine::World> world_;
  std::map<std::string, engine::SettingsStore::Value> carriedStore_;  // the in-memory store across restarts
  bool firstLaunch_ = true;
  std::uint64_t launches_ = 0;
  double finishedWorldsSeconds_ = 0;
  double nextDayAt_ = 0;
  std::size_t flushCount_ = 0;
  const engine::SettingsStore* flushedStore_ = nullptr;
};

}  // namespace sim
