/*
 * Checks that chips are neither made nor lost without a known cause. Reconcile reads the present
 * holdings, works out through Created and Removed what should have come and gone since the last
 * snapshot, and compares the totals. Both helpers need the old snapshot and the pending bank
 * buy-ins, so these are replaced only after use. DurableGap runs the same sums without changing
 * the ledger, to judge a stored wallet and stack.
 */
#include "sim/sim_chip_ledger.h"

#include <cmath>
#include <string>

#include "economy/chip_manager.h"
#include "economy/mission_manager.h"
#include "engine/world.h"
#include "game/keys.h"
#include "table/bank.h"
#include "table/game_play_manager.h"
#include "table/player.h"
#include "table/table_manager.h"

namespace sim {

using CorvalenGame::TexasHoldEm::GameState;
using CorvalenGame::TexasHoldEm::TableManager;

namespace {

int BuyIn() { return TableManager::Instance ? TableManager::Instance->BuyInAmount : 0; }

// What the player is owed of a decided pot.
int PlayerShare(GameState verdict, int playerBet, int bankBet) {
  // A tie gives back only the player's own bet; an undecided hand or a lost one owes nothing.
  switch (verdict) {
    case GameState::PlayerWin:
    case GameState::BankFold: return playerBet + bankBet;
    case GameState::Tie: return playerBet;
    default: return 0;
  }
}

}  // namespace

ChipLedger::ChipLedger() = default;
ChipLedger::~ChipLedger() { *alive_ = false; }

void ChipLedger::Attach(engine::World& world, CorvalenGame::TexasHoldEm::GamePlayManager& game) {
  world_ = &world;
  game_ = &game;
  // The carried snapshot becomes the baseline for the new game. If there is none, the first valid
  // reading is taken as the baseline instead.
  last_ = carried_;
  carried_ = {};
  bankBuyIns_ = 0;
  game.events.bankBoughtIn.Add([this, alive = alive_](int amount) {
    if (*alive) bankBuyIns_ += amount;
  });
}

void ChipLedger::Detach() {
  // Only a lobby snapshot is carried over; with a table open, part of the total is the bank's and
  // would not come back.
  if (last_.valid && !last_.tableOpen) carried_ = last_;
  world_ = nullptr;
  game_ = nullptr;
}

ChipLedger::Holdings ChipLedger::Read() const {
  static const std::string kMissionClaimed = Keys::INT_MISSION1_CLAIMED;
  Holdings h;
  auto* wallet = ChipManager::Instance;
  h.valid = wallet && wallet->IsInitialized();
  // Leaves before the table is read, so an uninitialized wallet yields an invalid snapshot.
  if (!h.valid) return h;
  const auto& game = *game_;
  h.tableOpen = game.IsTableOpen();
  h.wallet = wallet->GetNumChip();
  h.playerStack = game.player->carriedChipAmount;
  h.bankStack = game.bank->carriedChipAmount;
  h.playerBet = game.playerBetAmount;
  h.bankBet = game.bankBetAmount;
  h.verdict = game.gameModel.GetGameState();
  h.missionClaimed = world_->settings().GetInt(kMissionClaimed) != 0;
  // Carried forward, not read: Created refreshes it only when the wallet moves, so the difference
  // there spans the time since the last such move.
  h.recoverDue = last_.recoverDue;
  return h;
}

// Also updates the refill time in the new snapshot, so it must run before that snapshot is stored.
// A null counts makes it a dry run.
long long ChipLedger::Created(Holdings& now, Counts* counts) const {
  Counts ignored;
  Counts& c = counts ? *counts : ignored;
  long long created = 0;
  if (!last_.tableOpen && now.tableOpen) {
    created += BuyIn();  // the bank's stake, from nothing
    ++c.tablesOpened;
  }
  if (bankBuyIns_ > 0) {
    created += bankBuyIns_;
    ++c.bankBuyIns;
  }
  if (now.wallet != last_.wallet) {
    now.recoverDue = ChipManager::Instance->RecoverTime().ToSeconds();
    const double moved = now.recoverDue - last_.recoverDue;
    // A refill must move the due time by whole intervals, within half a second. If the interval
    // were 600 s, a move of 1200.3 s would be 2 refills, while 1500 s would round to 3, miss by
    // 300 s and count as none.
    const long long steps = std::llround(moved / ChipManager::kRecoverIntervalSeconds);
    if (last_.wallet < ChipManager::MAX_CHIPS && steps > 0 &&
        std::abs(moved - static_cast<double>(steps) * ChipManager::kRecoverIntervalSeconds) < 0.5) {
      created += steps * ChipManager::kRecoverAmount;
      c.walletRecoveries += steps;
    }
  }
  if (!last_.missionClaimed && now.missionClaimed) {
    created += MissionManager::kChipReward;
    ++c.missionRewards;
  }
  return created;
}

long long ChipLedger::Removed(const Holdings& now, Counts* counts, int* owed) const {
  Counts ignored;
  Counts& c = counts ? *counts : ignored;
  *owed = 0;
  if (!last_.tableOpen || now.tableOpen) {
    // A buy-in creates nothing; it is recognized only by the wallet falling by exactly that amount
    // while the table stays open.
    if (last_.tableOpen && now.tableOpen && last_.wallet - now.wallet == BuyIn()) ++c.playerBuyIns;
    return 0;
  }
  ++c.tablesClosed;
  const bool decided = last_.verdict != GameState::Normal;
  if (!decided && last_.playerBet > 0) ++c.handsWalkedOut;
  // The bank leaves with its stack and its bets, and with the player's bets of a hand the
  // player walked out of; the player's share of a decided pot is not the bank's to take.
  *owed = decided ? PlayerShare(last_.verdict, last_.playerBet, last_.bankBet) : 0;
  // With a bank stack of 500 and bets of 40 and 60, an undecided hand removes 600, a tie 560, and
  // a player's win 500, as the whole pot of 100 is owed.
  return static_cast<long long>(last_.bankStack) + last_.Pot() - *owed;
}

long long ChipLedger::DurableGap(int storedWallet, int storedTableStack) const {
  if (!game_ || !last_.valid) return 0;
  Holdings now = Read();
  if (!now.valid) return 0;
  int owedAtClose = 0;
  const long long expected = last_.Total() + Created(now, nullptr) - Removed(now, nullptr, &owedAtClose);
  // Of the chips the ledger expects in play, the bank's part is no one's after a restart.
  const int owed = now.tableOpen ? PlayerShare(now.verdict, now.playerBet, now.bankBet) : 0;
  const long long banks = now.tableOpen ? static_cast<long long>(now.bankStack) + now.Pot() - owed : 0;
  // With a wallet of 900, stacks of 60 and 460 and undecided bets of 40 each, 1500 is expected and
  // 540 is the bank's, leaving 960. A store of 900 and 60 gives 0; one of 900 and 100 gives 40 too
  // many.
  return static_cast<long long>(storedWallet) + storedTableStack - (expected - banks);
}

void ChipLedger::Reconcile() {
  Holdings now = Read();
  if (!now.valid) return;
  // The first valid reading has nothing to be compared with and only sets the baseline.
  if (!last_.valid) {
    now.recoverDue = ChipManager::Instance->RecoverTime().ToSeconds();
    last_ = now;
    bankBuyIns_ = 0;
    return;
  }
  const long long created = Created(now, &counts_);
  // Cleared only after Created has used it, so that each buy-in is counted once.
  bankBuyIns_ = 0;
  const long long removed = Removed(now, &counts_, &owedAtClose_);
  counts_.created += created;
  counts_.removed += removed;
  const long long expected = last_.Total() + created - removed;
  const bool closed = last_.tableOpen && !now.tableOpen;
  // Stored before the callbacks, so they see the new state, and a leak is reported once instead of
  // at every later check.
  last_ = now;
  if (closed && onTableClosed) onTableClosed();
  // Signs are tested apart from the total, because a negative holding can be hidden by a surplus
  // in another.
  if (now.Total() != expected || now.wallet < 0 || now.playerStack < 0 || now.bankStack < 0 || now.playerBet < 0 ||
      now.bankBet < 0)
    Report(now, expected);
}

std::string ChipLedger::Describe(const Holdings& now, long long expected) {
  return "chips not conserved: " + std::to_string(now.Total()) + " at the table and in the wallet, " +
         std::to_string(expected) + " expected (wallet " + std::to_string(now.wallet) + ", stacks " +
         std::to_string(now.playerStack) + "/" + std::to_string(now.bankStack) + ", pot " + std::to_string(now.Pot()) +
         ")";
}

void ChipLedger::Report(const Holdings& now, long long expected) {
  if (!onLeak) return;
  // A matching total means only the sign test can have brought the check here.
  if (now.Total() == expected) {
    onLeak(Leak::Negative, "a negative amount (wallet " + std::to_string(now.wallet) + ", stacks " +
                               std::to_string(now.playerStack) + "/" + std::to_string(now.bankStack) + ", bets " +
                               std::to_string(now.playerBet) + "/" + std::to_string(now.bankBet) + ")");
  } else if (owedAtClose_ > 0 && now.Total() == expected - owedAtClose_) {
    onLeak(Leak::DecidedPotForfeit, "the table closed without paying the player " + std::to_string(owedAtClose_) +
                                        " of a decided pot; " + Describe(now, expected));
  } else {
    onLeak(Leak::Unaccounted, Describe(now, expected));
  }
}

}  // namespace sim
