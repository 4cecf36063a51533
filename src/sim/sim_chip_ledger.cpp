#include "sim/sim_chip_ledger.h"

#include <cmath>
#include <string>

#include "economy/chip_manager.h"
#include "game/table_rules.h"
#include "table/bank.h"
#include "table/game_play_manager.h"
#include "table/player.h"
#include "table/table_manager.h"

namespace sim {

using CorvalenGame::TexasHoldEm::GameState;
using CorvalenGame::TexasHoldEm::TableManager;

namespace {
int BuyIn() { return TableManager::Instance ? TableManager::Instance->BuyInAmount : 0; }
}  // namespace

void ChipLedger::Attach(const SceneRefs& refs) {
  refs_ = refs;
  // A restart must find the wallet the game left: the accounting carries on from there.
  chips_ = carried_;
  carried_ = {};
  pendingDelta_ = 0;
}

void ChipLedger::Detach() {
  if (chips_.valid && !chips_.tableOpen) carried_ = chips_;
}

// Most checks find no chip moved at all; compared field by field, straight from the game.
bool ChipLedger::Unchanged() const {
  const auto& game = *refs_.game;
  return chips_.valid && pendingDelta_ == 0 && ChipManager::Instance->GetNumChip() == chips_.wallet &&
         game.IsTableOpen() == chips_.tableOpen && refs_.player->carriedChipAmount == chips_.playerStack &&
         refs_.bank->carriedChipAmount == chips_.bankStack && game.playerBetAmount + game.bankBetAmount == chips_.pot;
}

ChipLedger::Chips ChipLedger::Read() const {
  Chips c;
  auto* wallet = ChipManager::Instance;
  c.valid = wallet && wallet->IsInitialized();
  if (!c.valid) return c;
  c.tableOpen = refs_.game->IsTableOpen();
  c.wallet = wallet->GetNumChip();
  c.playerStack = refs_.player->carriedChipAmount;
  c.bankStack = refs_.bank->carriedChipAmount;
  c.pot = refs_.game->playerBetAmount + refs_.game->bankBetAmount;
  c.recoverDue = chips_.recoverDue;
  return c;
}

// The wallet's refills since the last check: its due time moves on by whole intervals
// while it is below the ceiling.
long long ChipLedger::Recoveries(Chips& now) {
  if (now.wallet == chips_.wallet) return 0;
  now.recoverDue = ChipManager::Instance->RecoverTime().ToSeconds();
  const double moved = now.recoverDue - chips_.recoverDue;
  const long long steps = std::llround(moved / ChipManager::kRecoverIntervalSeconds);
  if (chips_.wallet < ChipManager::MAX_CHIPS && steps > 0 &&
      std::abs(moved - static_cast<double>(steps) * ChipManager::kRecoverIntervalSeconds) < 0.5)
    return steps;
  return 0;
}

void ChipLedger::Check() {
  if (Unchanged()) return;
  Chips now = Read();
  if (!now.valid) return;
  if (!chips_.valid) {
    now.recoverDue = ChipManager::Instance->RecoverTime().ToSeconds();
    chips_ = now;
    pendingDelta_ = 0;
    return;
  }
  SimReport& report = run_.report;
  long long expected = chips_.Total() + pendingDelta_;
  pendingDelta_ = 0;
  const int buyIn = BuyIn();
  if (!chips_.tableOpen && now.tableOpen) expected += buyIn;  // the bank's stack, from nothing
  if (chips_.tableOpen && !now.tableOpen) {
    // The bank leaves with its chips; so do the bets of a hand the player walked out of.
    expected -= static_cast<long long>(chips_.bankStack) + chips_.pot;
    if (onTableClosed) onTableClosed();
  }
  if (chips_.tableOpen && now.tableOpen && chips_.wallet - now.wallet == buyIn) ++report.playerBuyIns;
  const long long recoveries = Recoveries(now);
  expected += recoveries * ChipManager::kRecoverAmount;
  report.walletRecoveries += recoveries;
  if (now.Total() != expected)
    run_.Violation("chips not conserved: " + std::to_string(now.Total()) + " at the table and in the wallet, " +
                   std::to_string(expected) + " expected (wallet " + std::to_string(now.wallet) + ", stacks " +
                   std::to_string(now.playerStack) + "/" + std::to_string(now.bankStack) + ", pot " +
                   std::to_string(now.pot) + ")");
  chips_ = now;
}

}  // namespace sim
