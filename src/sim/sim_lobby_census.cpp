/*
 * Looks for objects and routines left behind by a table, by comparing the lobby with its own state
 * after start-up. Restart begins a new baseline, TableClosed asks for a new comparison, and Settle
 * is then polled frame by frame until it returns true. A lobby that does not come back to the
 * baseline in time is reported as a violation, and the run goes on.
 */
#include "sim/sim_lobby_census.h"

#include <string>

#include "economy/life_manager.h"
#include "engine/world.h"
#include "host/ad_manager.h"
#include "host/java_activity_emulator.h"

namespace sim {
namespace {
constexpr double kLobbySettleSeconds = 10;  // transients (popups, fades, flights) end well within this
constexpr int kStableFrames = 60;
constexpr int kCensusEveryFrames = 6;
constexpr double kStartupSettleSeconds = 10;  // the level info panel shows for 8 s
}  // namespace

Census LobbyCensus::Count(const engine::World& world) {
  Census c;
  c.objects = world.ObjectCount();
  std::size_t timers = 0;
  if (LifeManager::Instance && LifeManager::Instance->IsCountingDown()) ++timers;
  if (auto* host = CorvalenGame::Core::JavaActivityEmulator::Instance; host && host->IsCountingDown()) ++timers;
  if (auto* ads = CorvalenGame::Core::AdManager::Instance; ads && ads->timer > 0) ++timers;
  const std::size_t routines = world.RoutineCount();
  // The guard keeps the unsigned subtraction from wrapping to a huge number.
  c.routines = routines > timers ? routines - timers : 0;
  return c;
}

void LobbyCensus::Restart(double now) {
  settled_ = baselineSet_ = false;
  since_ = now;
  stableFrames_ = 0;
}

void LobbyCensus::TableClosed(double now) {
  settled_ = false;
  // Restarts the ten seconds of grace; the baseline stays.
  since_ = now;
}

bool LobbyCensus::Settle(const engine::World& world, double now, double launchTime) {
  if (settled_) return true;
  if (++settleFrames_ % kCensusEveryFrames != 0) return false;  // counting the scene walks all of it
  const Census c = Count(world);
  if (!baselineSet_) {
    // Grows by 6 for each equal census, so 60 takes ten equal ones in a row; one difference starts
    // it over.
    stableFrames_ = c == last_ ? stableFrames_ + kCensusEveryFrames : 0;
    last_ = c;
    if (stableFrames_ < kStableFrames || now - launchTime < kStartupSettleSeconds) return false;
    baseline_ = c;
    baselineSet_ = true;
    return Settled(c);
  }
  last_ = c;
  // A match settles at once, without waiting out the grace period.
  if (c == baseline_) {
    ++visits_;
    return Settled(c);
  }
  if (now - since_ < kLobbySettleSeconds) return false;
  run_.Violation("the lobby holds " + std::to_string(c.objects) + " objects and " + std::to_string(c.routines) +
                 " routines, not the " + std::to_string(baseline_.objects) + " and " +
                 std::to_string(baseline_.routines) + " it had after start-up");
  // A failed comparison counts as a visit too, while taking the baseline does not.
  ++visits_;
  return Settled(c);
}

bool LobbyCensus::Settled(const Census& c) {
  settled_ = true;
  if (onSettled) onSettled(c);
  return true;
}

}  // namespace sim
