#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "game/table_rules.h"
#include "support/world_fixture.h"

using table_support::GameWorld;
using namespace CorvalenGame::TexasHoldEm;

namespace {

std::string ActionLine(Enums::Action a) {
  switch (a) {
    case Enums::Action::Fold: return "Fold";
    case Enums::Action::Call: return "Call";
    case Enums::Action::Check: return "Check";
    case Enums::Action::Raise: return "Raise";
    case Enums::Action::BuyIn: return "BuyIn";
  }
  return "?";
}

std::string ResultLine(GameState s) {
  std::string name = GameStateName(s);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "FirebaseEvent: game_result_" + name;
}

}  // namespace

// A listener is told what the log says, at the moment the log says it: each event runs
// right after its own line, over hands with every kind of bank answer and a bank buy-in.
TEST(TableEvents, EachMomentIsRaisedRightAfterItsLogLine) {
  GameWorld::Options o;
  o.walletChips = 50000;
  GameWorld w(o);
  std::vector<std::string> told;  // what each event said, as the line it stands for
  std::vector<std::string> wrong;
  auto follows = [&](const std::string& line) {
    told.push_back(line);
    const auto lines = w.log.Lines();
    if (lines.empty() || lines.back() != line)
      wrong.push_back(line + " raised after \"" + (lines.empty() ? "" : lines.back()) + "\"");
  };
  int bankBuyIns = 0;
  TableEvents& events = w.game->events;
  events.tableOpened.Add([&](int buyIn) { follows("FirebaseEvent: new_table_buy_in_" + std::to_string(buyIn)); });
  events.handDealt.Add([&] { follows("DealInitialCard"); });
  events.bankActed.Add([&](Enums::Action a) { follows(ActionLine(a)); });
  events.resultSettled.Add([&](GameState s) {
    follows(ResultLine(s));
    EXPECT_EQ(s, w.game->gameModel.GetGameState());
  });
  events.bankBoughtIn.Add([&](int amount) {
    ++bankBuyIns;
    EXPECT_EQ(amount, TableManager::Instance->BuyInAmount);
    EXPECT_TRUE(TableRules::NeedsRebuy(w.BankStack() - amount, amount)) << "the stack holds the chips already";
  });

  ASSERT_TRUE(w.OpenTable());
  // Raise, call and fold across the hands, so the bank calls, checks, raises and folds.
  const char* presses[] = {"raiseButton", "callOrCheckButton", "callOrCheckButton", "raiseButton", "foldButton"};
  for (int hand = 0; hand < 6; ++hand) {
    SCOPED_TRACE(hand);
    const std::size_t results = w.ResultCount();
    int press = hand;
    ASSERT_TRUE(w.RunUntil(
        [&] {
          if (w.ResultCount() > results) return true;
          if (w.PlayersTurn() && !w.Tap(presses[press++ % 5])) w.Tap("callOrCheckButton");
          return false;
        },
        300));
    w.player->carriedChipAmount = TableManager::Instance->BuyInAmount;  // no buy-in offer in the way
    w.TapWhenReady("closeResultButton");
    ASSERT_TRUE(w.RunUntil([&] { return !w.panel->IsShowingResult(); }));
    if (hand == 4) w.bank->carriedChipAmount = 200;  // the next deal buys the bank in again
    ASSERT_TRUE(w.RunUntil([&] { return w.LogCount("DealInitialCard") > static_cast<std::size_t>(hand) + 1; }, 60));
  }
  EXPECT_TRUE(wrong.empty()) << wrong.front();
  EXPECT_EQ(bankBuyIns, 1);
  auto count = [&](const std::string& line) { return std::count(told.begin(), told.end(), line); };
  EXPECT_EQ(count("DealInitialCard"), static_cast<long>(w.LogCount("DealInitialCard")));
  EXPECT_EQ(static_cast<std::size_t>(std::count_if(told.begin(), told.end(), [](const std::string& l) {
              return l.rfind("FirebaseEvent: game_result_", 0) == 0;
            })),
            w.ResultCount());
  for (const char* bank : {"Fold", "Check", "Call", "Raise"}) {
    EXPECT_GT(w.LogCount(bank), 0u) << "the hands never had the bank " << bank;
    EXPECT_EQ(static_cast<std::size_t>(count(bank)), w.LogCount(bank)) << bank;
  }
}
