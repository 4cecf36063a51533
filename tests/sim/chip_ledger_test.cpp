// The strict ledger on a real table: every cause the game has for creating or removing chips
// passes, and a chip with no cause is caught, however small or however plausible its size.
#include <gtest/gtest.h>

#include <functional>

#include "economy/chip_manager.h"
#include "economy/mission_manager.h"
#include "support/chip_ledger.h"
#include "support/world_fixture.h"

using table_support::GameWorld;
using namespace CorvalenGame::TexasHoldEm;
using Leak = sim::ChipLedger::Leak;

namespace {

// The bank holds seven-deuce and folds to a shove; the player holds aces.
const std::vector<std::string> kAcesAgainstJunk{"AS", "7C", "AH", "2D", "3S", "8H", "9D", "JC", "KH"};

// Steps the world, checking the ledger after every frame, until `done` holds.
bool RunChecked(GameWorld& w, table_support::ChipLedger& ledger, const std::function<bool()>& done,
                double maxSeconds = 60) {
  return w.RunUntil(
      [&] {
        ledger.Check();
        return done();
      },
      maxSeconds);
}

void RunCheckedFor(GameWorld& w, table_support::ChipLedger& ledger, double seconds) {
  const double end = w.Now() + seconds;
  while (w.Now() < end) {
    w.Step();
    ledger.Check();
  }
}

void Leave(GameWorld& w, table_support::ChipLedger& ledger) {
  ASSERT_TRUE(w.Tap("leaveButton"));
  ledger.Check();
  ASSERT_TRUE(w.TapWhenReady("alertButton"));
  ledger.Check();
  ASSERT_FALSE(w.game->IsTableOpen());
}

// A table open at the player's first turn, the aces against junk in hand.
void SitDown(GameWorld& w) {
  w.StackNextDeck(kAcesAgainstJunk);
  ASSERT_TRUE(w.OpenTable());
}

}  // namespace

// Each of the game's own causes: none is a leak, and each is counted as what it is. The
// ledger starts once the table is set up.
TEST(ChipLedger, TheGamesOwnCausesBalance) {
  using Counts = sim::ChipLedger::Counts;
  struct Case {
    const char* what;
    std::function<void(GameWorld&)> setUp;
    std::function<void(GameWorld&, table_support::ChipLedger&)> act;
    std::function<std::int64_t(const Counts&)> counted;
  };
  const Case cases[] = {
      {"the wallet refills while the player sits at the table", SitDown,
       [](GameWorld& w, table_support::ChipLedger& l) {
         RunCheckedFor(w, l, ChipManager::kRecoverIntervalSeconds + 5);
       },
       [](const Counts& c) { return c.walletRecoveries; }},
      {"the hands mission pays its reward", SitDown,
       [](GameWorld&, table_support::ChipLedger& l) {
         MissionManager::Instance->ClaimReward1();
         l.Check();
       },
       [](const Counts& c) { return c.missionRewards; }},
      {"the bank buys in again at a deal",
       [](GameWorld& w) {
         SitDown(w);
         ASSERT_TRUE(w.Tap("foldButton"));
         ASSERT_TRUE(w.RunUntil([&] { return w.panel->IsShowingResult(); }));
         ASSERT_TRUE(w.RunUntil([&] { return !w.panel->IsShowingResult(); }));
         w.bank->carriedChipAmount = 200;  // down to 40 % of the buy-in
       },
       [](GameWorld& w, table_support::ChipLedger& l) {
         ASSERT_TRUE(RunChecked(w, l, [&] { return w.LogCount("DealInitialCard") == 2; }));
         RunCheckedFor(w, l, 1);
       },
       [](const Counts& c) { return c.bankBuyIns; }},
      {"the player walks out in the middle of a hand", SitDown,
       [](GameWorld& w, table_support::ChipLedger& l) {
         ASSERT_TRUE(w.Tap("raiseButton"));
         l.Check();
         Leave(w, l);
       },
       [](const Counts& c) { return c.handsWalkedOut; }},
      {"a new table opens from the lobby", [](GameWorld&) {},
       [](GameWorld& w, table_support::ChipLedger& l) {
         ASSERT_TRUE(w.TapWhenReady("playButton"));
         ASSERT_TRUE(RunChecked(w, l, [&] { return w.PlayersTurn(); }));
       },
       [](const Counts& c) { return c.tablesOpened; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameWorld w;
    c.setUp(w);
    if (testing::Test::HasFatalFailure()) return;
    table_support::ChipLedger ledger(w);
    c.act(w, ledger);
    ledger.Check();
    EXPECT_EQ(ledger.failure, "");
    EXPECT_GE(c.counted(ledger.counts()), 1);
  }
}

// Chips with no cause are caught, also in the amounts a cause would bring: the ledger has
// no slack for a stray refill or reward to hide in.
TEST(ChipLedger, ChipsWithoutACauseAreCaught) {
  struct Case {
    const char* what;
    std::function<void(GameWorld&)> act;
    Leak kind;
  };
  const Case cases[] = {
      {"a stray refill's 500 in the wallet", [](GameWorld&) { ChipManager::Instance->AddChip(500); },
       Leak::Unaccounted},
      {"a reward's 1000 with no mission claimed", [](GameWorld&) { ChipManager::Instance->AddChip(1000); },
       Leak::Unaccounted},
      {"a bank buy-in the table never made", [](GameWorld& w) { w.bank->carriedChipAmount += 500; },
       Leak::Unaccounted},
      {"one chip gone from the pot", [](GameWorld& w) { w.game->bankBetAmount -= 1; }, Leak::Unaccounted},
      {"a stack below zero", [](GameWorld& w) {
         w.bank->carriedChipAmount += w.player->carriedChipAmount + 1;
         w.player->carriedChipAmount = -1;
       },
       Leak::Negative},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameWorld w;
    SitDown(w);
    table_support::ChipLedger ledger(w);
    c.act(w);
    ledger.Check();
    ASSERT_EQ(ledger.leaks.size(), 1u) << ledger.failure;
    EXPECT_EQ(ledger.leaks[0].kind, c.kind) << ledger.failure;
  }
}

// Leaving while the result panel shows used to close the table before the pot was paid, so
// the pot the player had just won went with the bank.
TEST(ChipLedger, LeavingDuringTheResultKeepsTheWonPot) {
  GameWorld w;
  SitDown(w);
  table_support::ChipLedger ledger(w);
  ASSERT_TRUE(w.Tap("maxRaiseButton"));
  ASSERT_TRUE(w.Tap("raiseButton"));
  ASSERT_TRUE(RunChecked(w, ledger, [&] { return w.panel->IsShowingResult(); }));
  ASSERT_EQ(w.panel->gameState, GameState::BankFold);
  Leave(w, ledger);
  RunCheckedFor(w, ledger, 2);
  EXPECT_EQ(ledger.failure, "");
  EXPECT_EQ(w.Wallet(), 500 + 500 + 10) << "the stack and the pot's bank share back in the wallet";
}
