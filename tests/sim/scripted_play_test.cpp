#include <gtest/gtest.h>

#include <array>
#include <set>

#include "sim/scripted_player.h"
#include "support/chip_ledger.h"
#include "support/world_fixture.h"

using table_support::GameWorld;
using CorvalenGame::TexasHoldEm::GamePlayManager;

namespace {

// Every control of the scene that a finger could hit, found afresh (popups come and go).
void CollectControls(const engine::GameObject& o, std::vector<std::string>& out) {
  for (const auto& c : o.Components())
    if (dynamic_cast<const engine::Button*>(c.get())) {
      out.push_back(o.name());
      break;
    }
  for (std::size_t i = 0; i < o.childCount(); ++i) CollectControls(*o.GetChild(i), out);
}

}  // namespace

// A player who presses anything at any moment, mixed with one who plays on: the game
// never breaks. Every dealt hand ends with one result (or is abandoned by leaving), chips
// are conserved, and nothing stalls outside the waits that ask the player for input.
TEST(BadInput, RandomPressesOverManyHands) {
  GameWorld::Options o;
  o.noIrrationalBank = false;
  o.seed = 20261223;
  GameWorld w(o);
  sim::ScriptedPlayer::Options po;
  po.seed = 99;
  po.stayAtTable = true;
  sim::ScriptedPlayer player(w.world, sim::strategies::Mixed(5, 2, 1, 2), po);
  engine::Random dice(4242);
  table_support::ChipLedger ledger(w);

  int deals = 0, results = 0, abandoned = 0;
  bool handOpen = false;
  double lastChange = w.Now();
  auto fingerprint = [&] {
    return std::array<long long, 8>{static_cast<int>(w.game->state), w.Pot(), w.PlayerStack(), w.BankStack(),
                                    w.Wallet(), w.PopupOpen(), w.panel->IsShowingResult(), w.game->IsTableOpen()};
  };
  auto last = fingerprint();
  // The scene's own controls once; a popup's while it is open.
  std::vector<std::string> sceneControls, controls;
  for (auto* root : w.world.Roots()) CollectControls(*root, sceneControls);
  auto* raiseBar = w.Get<engine::Scrollbar>("raiseBar");
  std::string stall;

  const int kHands = 2000;
  while (deals < kHands && w.Now() < 400000) {
    const int r = dice.Range(0, 100);
    if (r < 3) {
      controls = sceneControls;
      if (auto* popups = CorvalenGame::TexasHoldEm::PopupManager::Instance; popups && popups->popupOpened)
        CollectControls(*popups->popupOpened, controls);
      const std::string& name = controls[static_cast<std::size_t>(dice.Range(0, static_cast<int>(controls.size())))];
      w.Tap(name);
      if (dice.Range(0, 4) == 0) w.Tap(name);  // a double tap
    } else if (r < 4) {
      if (w.CanTap("raiseBar")) raiseBar->SetValue(dice.Value());
    } else if (r < 40) {
      // Out of tickets: the player sits at a free table instead.
      player.options().freeMode = LifeManager::Instance->HpCount() <= 0 || dice.Range(0, 10) == 0;
      player.Act();
    }
    w.Step();
    ledger.Check();

    for (const std::string& l : w.log.TakeNew()) {
      if (l == "DealInitialCard") {
        if (handOpen) ++abandoned;
        handOpen = true;
        ++deals;
      } else if (l.rfind("FirebaseEvent: game_result_", 0) == 0) {
        EXPECT_TRUE(handOpen) << "a result without a hand at t=" << w.Now();
        handOpen = false;
        ++results;
      }
    }
    if (!w.game->IsTableOpen() && handOpen) {
      handOpen = false;  // left mid-hand
      ++abandoned;
    }
    const auto now = fingerprint();
    if (now != last) {
      last = now;
      lastChange = w.Now();
    }
    if (w.Now() - lastChange > 30 && stall.empty()) {
      const bool waitingForPlayer = w.PopupOpen() || w.PlayersTurn() || w.CanTap("closeResultButton") ||
                                    !w.game->IsTableOpen() || w.CanTap("raiseButton") || w.CanTap("foldButton");
      if (!waitingForPlayer) stall = "stalled at t=" + std::to_string(w.Now()) + " state " + std::to_string(now[0]);
    }
  }
  // Random presses leave during the result panel now and then: the pot won must go with
  // the player (ChipLedger.LeavingDuringTheResultKeepsTheWonPot shows it on its own).
  for (const auto& leak : ledger.leaks) ADD_FAILURE() << leak.what;
  EXPECT_EQ(stall, "");
  EXPECT_GE(deals, kHands);
  EXPECT_EQ(results + abandoned + (handOpen ? 1 : 0), deals);
  RecordProperty("abandoned", abandoned);
  std::cout << "leaks " << ledger.leaks.size() << " deals " << deals << " results " << results << " abandoned " << abandoned << " virtual s " << w.Now()
            << "\n";
}

// Scripted players of every temper over many seeded hands at every level: every chip in
// the wallet and on the table is accounted for by its cause.
TEST(ChipConservation, ManySeededHands) {
  struct Case {
    const char* name;
    sim::Strategy strategy;
    int level;
  };
  const Case cases[] = {
      {"check-call", sim::strategies::CheckCall(), 0},
      {"by rule", sim::strategies::ByRule(), 1},
      {"raiser", sim::strategies::AlwaysRaise(), 2},
      {"mixed", sim::strategies::Mixed(4, 3, 1, 2), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld::Options o;
    o.noIrrationalBank = false;
    o.walletChips = 200000;
    o.seed = 1000 + static_cast<std::uint64_t>(c.level);
    GameWorld w(o);
    for (int i = 0; i < c.level; ++i) ASSERT_TRUE(w.Tap("tableUpButton"));
    sim::ScriptedPlayer::Options po;
    po.freeMode = true;  // no tickets to run out of
    po.stayAtTable = true;
    sim::ScriptedPlayer player(w.world, c.strategy, po);
    table_support::ChipLedger ledger(w);
    int deals = 0, results = 0;
    while (deals < 150 && w.Now() < 20000) {
      player.Act();
      w.Step();
      ledger.Check();
      for (const std::string& l : w.log.TakeNew()) {
        deals += l == "DealInitialCard";
        results += l.rfind("FirebaseEvent: game_result_", 0) == 0;
      }
    }
    EXPECT_EQ(ledger.failure, "");
    EXPECT_GE(deals, 150);
    EXPECT_GE(results, deals - 1);
  }
}
