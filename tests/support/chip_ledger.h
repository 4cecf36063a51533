#pragma once
#include <string>
#include <vector>

#include "sim/sim_chip_ledger.h"
#include "support/world_fixture.h"

namespace table_support {

// The simulator's ledger on a test's world, checked by the test after every frame or press.
struct ChipLedger {
  struct Found {
    sim::ChipLedger::Leak kind;
    std::string what;  // with the time it was found at
  };

  sim::ChipLedger ledger;
  std::vector<Found> leaks;
  std::string failure;  // the first leak, or empty

  explicit ChipLedger(GameWorld& w) {
    ledger.onLeak = [this, &w](sim::ChipLedger::Leak kind, const std::string& what) {
      leaks.push_back({kind, what + " at t=" + std::to_string(w.Now())});
      if (failure.empty()) failure = leaks.back().what;
    };
    ledger.Attach(w.world, *w.game);
    ledger.Check();
  }
  void Check() { ledger.Check(); }
  const sim::ChipLedger::Counts& counts() const { return ledger.counts(); }
};

}  // namespace table_support
