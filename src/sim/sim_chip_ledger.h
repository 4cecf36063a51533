#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "economy/chip_manager.h"
#include "rules/game_model.h"
#include "table/bank.h"
#include "table/game_play_manager.h"
#include "table/player.h"

namespace engine {
class World;
}

namespace sim {

// Every chip the game holds (the wallet, both stacks, both bets) accounted for from one
// check to the next by the cause that moved it, with no slack. Chips come into the game
// only by
//   - the bank's stake when a table opens, and its buy-ins at a deal (the table says so),
//   - the wallet's refills (its due time moves on by whole intervals below the ceiling),
//   - the hands mission's reward (its claimed flag is set);
// they leave it only when the table closes, with the bank's stack, the bank's bets, and
// the player's bets of a hand that was not decided (walking out folds). A decided pot not
// yet paid belongs to its winner: the player's share must reach the wallet. Everything else
// (the buy-ins from the wallet, bets, the pot paid, the stack returned) moves chips between
// holdings and leaves the total as it was. Anything else is a leak.
class ChipLedger {
 public:
  // What the causes came to since the game started.
  struct Counts {
    std::int64_t tablesOpened = 0;
    std::int64_t tablesClosed = 0;
    std::int64_t bankBuyIns = 0;
    std::int64_t playerBuyIns = 0;  // from the wallet at an open table
    std::int64_t walletRecoveries = 0;
    std::int64_t missionRewards = 0;
    std::int64_t handsWalkedOut = 0;  // closed with bets of an undecided hand on the table
    long long created = 0;
    long long removed = 0;
  };

  ChipLedger();
  ~ChipLedger();
  ChipLedger(const ChipLedger&) = delete;
  ChipLedger& operator=(const ChipLedger&) = delete;

  // Follows this game; a new game carries on from the wallet the last one left in the
  // lobby, as a restart finds it.
  void Attach(engine::World& world, CorvalenGame::TexasHoldEm::GamePlayManager& game);
  void Detach();

  // Compares the game with the last check. Runs every frame: inline while nothing moved.
  void Check() {
    if (game_ && !Unchanged()) Reconcile();
  }

  // How many chips a restart would give the player from a store holding this wallet and
  // table stack, less what the ledger holds the player owns now: 0 when the store holds a
  // state the game really is in. Only meaningful once a check has run.
  long long DurableGap(int storedWallet, int storedTableStack) const;
  bool Checked() const { return last_.valid; }

  // Whether the table was open at the last check.
  bool TableWasOpen() const { return last_.tableOpen; }
  const Counts& counts() const { return counts_; }

  // What a check found wrong.
  enum class Leak {
    Unaccounted,        // chips appeared or vanished with no cause
    DecidedPotForfeit,  // the table closed and the player's share of a decided pot went with it
    Negative,           // a holding below zero
  };
  // A check that found a leak says so here, with a line for people.
  std::function<void(Leak, const std::string&)> onLeak;
  // Called from Check when the table has closed since the last check.
  std::function<void()> onTableClosed;

 private:
  struct Holdings {
    bool valid = false;
    bool tableOpen = false;
    int wallet = 0;
    int playerStack = 0;
    int bankStack = 0;
    int playerBet = 0;
    int bankBet = 0;
    CorvalenGame::TexasHoldEm::GameState verdict = CorvalenGame::TexasHoldEm::GameState::Normal;
    bool missionClaimed = false;
    double recoverDue = 0;  // seconds on DateTime's scale
    int Pot() const { return playerBet + bankBet; }
    long long Total() const {
      return wallet + (tableOpen ? static_cast<long long>(playerStack) + bankStack + Pot() : 0);
    }
  };

  bool Unchanged() const {
    const auto& game = *game_;
    return last_.valid && bankBuyIns_ == 0 && ChipManager::Instance->GetNumChip() == last_.wallet &&
           game.IsTableOpen() == last_.tableOpen && game.player->carriedChipAmount == last_.playerStack &&
           game.bank->carriedChipAmount == last_.bankStack && game.playerBetAmount == last_.playerBet &&
           game.bankBetAmount == last_.bankBet && game.gameModel.GetGameState() == last_.verdict;
  }
  void Reconcile();
  Holdings Read() const;
  long long Created(Holdings& now, Counts* counts) const;
  long long Removed(const Holdings& now, Counts* counts, int* owed) const;
  void Report(const Holdings& now, long long expected);
  static std::string Describe(const Holdings& now, long long expected);

  engine::World* world_ = nullptr;
  CorvalenGame::TexasHoldEm::GamePlayManager* game_ = nullptr;
  Holdings last_;
  Holdings carried_;  // the lobby's wallet when the game was left, for the restart to match
  long long bankBuyIns_ = 0;  // told by the table since the last check
  int owedAtClose_ = 0;       // the player's share of a decided pot when the table closed
  Counts counts_;
  // The table's listeners outlive this ledger; they check here first.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sim
