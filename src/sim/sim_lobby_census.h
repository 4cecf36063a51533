#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "sim/sim_report.h"

namespace engine {
class World;
}

namespace sim {

// Objects and routines in the settled lobby. Routines leave out the long timers that may
// run there legitimately (ticket refill, the host's refill, the ad cooldown).
struct Census {
  std::size_t objects = 0;
  std::size_t routines = 0;
  friend bool operator==(const Census&, const Census&) = default;
};

// Between tables the scene must come back to what the lobby had after start-up: counts it
// once the game has settled after a launch, then at every return to the lobby.
class LobbyCensus {
 public:
  explicit LobbyCensus(RunReport& run) : run_(run) {}

  static Census Count(const engine::World& world);

  // A new game: the baseline is taken again once it has settled.
  void Restart(double now);
  // The table closed: the lobby is counted again once it has settled.
  void TableClosed(double now);
  // True once the lobby has settled (and was compared) since the last table.
  bool Settle(const engine::World& world, double now, double launchTime);

  Census Baseline() const { return baseline_; }
  Census Last() const { return last_; }
  std::int64_t Visits() const { return visits_; }

  std::function<void(const Census&)> onSettled;

 private:
  bool Settled(const Census& c);

  RunReport& run_;
  bool settled_ = false;
  bool baselineSet_ = false;
  double since_ = 0;
  int stableFrames_ = 0;
  int settleFrames_ = 0;
  Census baseline_, last_;
  std::int64_t visits_ = 0;
};

}  // namespace sim
