#pragma once
#include <functional>

#include "rules/game_model.h"
#include "sim/sim_report.h"
#include "sim/sim_scene_refs.h"

namespace sim {

// Chips are conserved: wallet, stacks and pot change only by the bank's own buy-ins, the
// wallet's recoveries, mission rewards, and the bank's stack leaving with the bank. Checked
// whenever chips may have moved; a difference is a violation of the run.
class ChipLedger {
 public:
  explicit ChipLedger(RunReport& run) : run_(run) {}

  // A new game carries on from the wallet the last one left.
  void Attach(const SceneRefs& refs);
  void Detach();

  // Chips the rules create between two checks (a bank buy-in, a mission reward).
  void Add(long long chips) { pendingDelta_ += chips; }
  // Whether the table was open at the last check.
  bool TableWasOpen() const { return chips_.tableOpen; }

  void Check();

  // Called from Check when the table has closed since the last check.
  std::function<void()> onTableClosed;

 private:
  // What the accounting compares from one check to the next.
  struct Chips {
    bool valid = false;
    bool tableOpen = false;
    int wallet = 0;
    int playerStack = 0;
    int bankStack = 0;
    int pot = 0;
    double recoverDue = 0;  // seconds on DateTime's scale
    long long Total() const { return wallet + (tableOpen ? static_cast<long long>(playerStack) + bankStack + pot : 0); }
  };

  bool Unchanged() const;
  Chips Read() const;
  long long Recoveries(Chips& now);

  RunReport& run_;
  SceneRefs refs_;
  Chips chips_;
  Chips carried_;  // the lobby's wallet when the game was left, for the restart to match
  long long pendingDelta_ = 0;
};

}  // namespace sim
