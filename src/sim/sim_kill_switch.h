#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/settings_store.h"

namespace sim {

// The moments at which the game writes a value a player would miss after a restart, told
// apart by what a flush changes in the game's settings file or the host's file.
enum class DurableMoment {
  Claim,       // a mission's reward claimed
  SkinUnlock,  // one more skin bought
  SkinSelect,  // another skin chosen
  BuyIn,       // chips from the wallet to a table
  Leave,       // a table's stack back to the wallet (leaving, or a restart after a kill at a table)
  Result,      // a hand's result counted towards the day's missions
  Refill,      // the wallet's timed refill
  Stack,       // the table stack between hands (a pot won or lost, a bet)
  Tickets,     // the host's entry tickets (one used, one back, all refilled)
  Gems,        // the host's gem balance
  Win,         // a won hand's result, whose gems the host is asked for 0.3 s later
};
inline constexpr int kDurableMomentCount = 11;

const char* MomentName(DurableMoment m);
std::optional<DurableMoment> ParseMoment(const std::string& name);

using StoreEntries = std::map<std::string, engine::SettingsStore::Value>;

// What one flush does, from the file's contents before and after it. `hostFile` tells the
// host's file from the game's.
std::vector<DurableMoment> Classify(bool hostFile, const StoreEntries& before, const StoreEntries& after);

// "kind:n" or "kind:n:before": the n-th write of that kind (counted from 1 in this process),
// killed right after it is durable, or right before anything of it is written.
struct KillPoint {
  DurableMoment moment = DurableMoment::Claim;
  std::int64_t nth = 1;
  bool before = false;
  static std::optional<KillPoint> Parse(const std::string& text);
};

// Watches every settings flush of the process, counts the durable moments by kind, and at
// the kill point calls `lastWords` (to leave a note for the test) and ends the process with
// SIGKILL, as a crash or the platform would.
class KillSwitch {
 public:
  explicit KillSwitch(KillPoint at);
  ~KillSwitch();
  KillSwitch(const KillSwitch&) = delete;
  KillSwitch& operator=(const KillSwitch&) = delete;

  std::function<void(const KillPoint&)> lastWords;
  // After every durable write, kill point or not.
  std::function<void(const engine::SettingsStore&)> written;
  const std::array<std::int64_t, kDurableMomentCount>& Counts() const { return counts_; }

 private:
  void Watch(const engine::SettingsStore& store, bool durable);
  KillPoint at_;
  std::array<std::int64_t, kDurableMomentCount> counts_{};
  std::map<std::filesystem::path, StoreEntries> lastWritten_;
  std::vector<DurableMoment> pending_;  // of the flush under way
};

}  // namespace sim
