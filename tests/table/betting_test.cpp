/*
 * Plays the betting and buy-in rules through the whole game scene, mostly by tapping the real
 * controls and reading back amounts, labels and sprites. Tests reach a known point in a hand,
 * overwrite a stack directly, and then either call SetupActionState to recompute the controls at
 * once or let the next hand pick the new stack up. The order matters: the deck is stacked before
 * the deal, and stacks for a following hand are set only after the previous one has been cleared
 * and paid.
 */
#include <gtest/gtest.h>

#include "game/utilities.h"
#include "localization/localization.h"
#include "support/world_fixture.h"
#include "table/action_disp.h"
#include "table/card_motion.h"

using table_support::GameWorld;
using namespace CorvalenGame::TexasHoldEm;
using State = GamePlayManager::State;
using S = Enums::StringMapping;

namespace {

// Enough chips that the wallet does not stand in the way of a level-1 table or a second buy-in.
GameWorld::Options Rich() {
  GameWorld::Options o;
  o.walletChips = 50000;
  return o;
}

// In deal order the player gets AS AH, the bank 7C 2D, and the board is 3S 8H 9D JC KH. The bank's
// hand is graded bad, so it checks when there is nothing to call.
const std::vector<std::string> kAcesAgainstJunk{"AS", "7C", "AH", "2D", "3S", "8H", "9D", "JC", "KH"};

// Opens a level-1 table (big blind 20) and waits for the player's preflop turn.
void OpenLevelOne(GameWorld& w) {
  // The level has to be chosen in the lobby, before OpenTable taps Play.
  ASSERT_TRUE(w.Tap("tableUpButton"));
  w.StackNextDeck(kAcesAgainstJunk);
  ASSERT_TRUE(w.OpenTable());
}

// Records the raise after every press. The button must still accept taps at a limit, where the
// amount merely repeats.
std::vector<int> Steps(GameWorld& w, const char* button, int presses) {
  std::vector<int> amounts;
  for (int i = 0; i < presses; ++i) {
    EXPECT_TRUE(w.Tap(button));
    amounts.push_back(w.game->raiseAmount);
  }
  return amounts;
}

// Folds the hand in play and waits until the table has been cleared and paid.
void FoldAndClear(GameWorld& w) {
  ASSERT_TRUE(w.WaitForPlayersTurn());
  ASSERT_TRUE(w.Tap("foldButton"));
  // Waits for the result to appear before waiting for it to go; the second wait alone could
  // succeed before the panel has opened.
  ASSERT_TRUE(w.RunUntil([&] { return w.panel->IsShowingResult(); }));
  ASSERT_TRUE(w.RunUntil([&] { return !w.panel->IsShowingResult(); }));
}

}  // namespace

TEST(RaiseControls, StepsStayBetweenTheMinimumAndTheMaximum) {
  GameWorld w(Rich());
  OpenLevelOne(w);
  // 90 chips behind after calling, a minimum of 20.
  w.player->carriedChipAmount = 100;
  // Writing the stack does not refresh the controls by itself. With 10 to call, 100 chips leave 90
  // as the maximum raise.
  w.game->SetupActionState();
  EXPECT_EQ(w.game->raiseAmount, 20);
  EXPECT_EQ(w.game->MaxRaiseAmount(), 90);
  // Seven presses lead from 20 to 90; the eighth stays there.
  EXPECT_EQ(Steps(w, "increaseBetButton", 8), (std::vector<int>{30, 40, 50, 60, 70, 80, 90, 90}));
  EXPECT_EQ(w.Text("txRaiseAmount"), Utilities::GetChipStringFormat(90));
  EXPECT_FLOAT_EQ(w.game->raiseBar->value(), 1.0f);
  EXPECT_EQ(Steps(w, "decreaseBetButton", 8), (std::vector<int>{80, 70, 60, 50, 40, 30, 20, 20}));
  EXPECT_FLOAT_EQ(w.game->raiseBar->value(), 0.0f);
  ASSERT_TRUE(w.Tap("maxRaiseButton"));
  EXPECT_EQ(w.game->raiseAmount, 90);
  EXPECT_FLOAT_EQ(w.game->raiseBar->value(), 0.0f);  // Max leaves the slider alone
  // Dragging the slider halfway: 20 + 35 = 55, in steps of 10.
  w.game->raiseBar->SetValue(0.5f);
  // The 55 is cut down to 50, not rounded up to 60.
  EXPECT_EQ(w.game->raiseAmount, 50);
  EXPECT_EQ(w.Text("txRaiseAmount"), Utilities::GetChipStringFormat(50));
}

TEST(RaiseControls, ShortBankCapsTheRaise) {
  GameWorld w(Rich());
  OpenLevelOne(w);
  ASSERT_TRUE(w.Tap("callOrCheckButton"));
  ASSERT_TRUE(w.WaitForPlayersTurn());  // the flop, after the bank's check
  w.bank->carriedChipAmount = 35;
  w.game->SetupActionState();
  EXPECT_EQ(w.Text("txCallState"), Localization::LocalizedString(S::Check));
  EXPECT_EQ(w.game->raiseAmount, 20);
  EXPECT_EQ(w.game->MaxRaiseAmount(), 35);
  // The last step is shortened: 30 + 10 would pass the bank's 35, so it stops at 35.
  EXPECT_EQ(Steps(w, "increaseBetButton", 3), (std::vector<int>{30, 35, 35}));
}

TEST(RaiseControls, CallingWithTheWholeStackIsAnAllIn) {
  GameWorld w(Rich());
  OpenLevelOne(w);
  EXPECT_EQ(w.game->imgMiddleBt->sprite, Localization::LocalizedSprite(Enums::SpriteMapping::BtCall));
  w.player->carriedChipAmount = 10;  // exactly what calling takes
  w.game->SetupActionState();
  EXPECT_EQ(w.Text("txCallState"), Localization::LocalizedString(S::AllIn));
  EXPECT_EQ(w.game->imgMiddleBt->sprite, Localization::LocalizedSprite(Enums::SpriteMapping::BtAllIn));
  EXPECT_EQ(w.game->imgRaiseBt->sprite, Localization::LocalizedSprite(Enums::SpriteMapping::BtRaiseDisable));
  EXPECT_FALSE(w.world.Find("raiseInfo")->activeSelf());
  EXPECT_FALSE(w.CanTap("raiseButton"));
  EXPECT_EQ(w.game->raiseAmount, 0);
  EXPECT_EQ(w.Text("txRaiseAmount"), "");
  // Called directly because the disabled button would swallow the tap; the method itself has to
  // refuse.
  w.game->Raise();  // nothing to raise: ignored
  EXPECT_EQ(w.game->playerBetAmount, 10);
  ASSERT_TRUE(w.Tap("callOrCheckButton"));
  EXPECT_EQ(w.PlayerStack(), 0);
  EXPECT_EQ(w.game->playerBetAmount, 20);
  EXPECT_TRUE(w.game->isAnyOneAllIn);
  EXPECT_TRUE(w.game->isBankCardRevealed);
}

TEST(RaiseControls, ActionButtonsTakeNoInputWhileTheBankThinks) {
  GameWorld w(Rich());
  OpenLevelOne(w);
  ASSERT_TRUE(w.Tap("raiseButton"));
  // A double tap and every control during the bank's pause: none is taken.
  for (const char* b : {"raiseButton", "callOrCheckButton", "foldButton", "buyInButton"}) EXPECT_FALSE(w.Tap(b)) << b;
  // 10 already posted, 10 to call and the minimum raise of 20 make 40; a second accepted tap would
  // have changed it.
  EXPECT_EQ(w.game->playerBetAmount, 40);
}

TEST(BuyIn, BankBuysInAgainAtFortyPercent) {
  struct Case {
    int stack;
    int expected;
    bool label;
  };
  for (const Case c : {Case{200, 700, true}, Case{201, 201, false}}) {
    SCOPED_TRACE(c.stack);
    GameWorld w(Rich());
    w.StackNextDeck(kAcesAgainstJunk);
    ASSERT_TRUE(w.OpenTable());
    FoldAndClear(w);
    // Set after the payout, so the finished hand cannot alter it. 200 is 40 percent of the 500
    // buy-in and becomes 700; 201 is just above and stays.
    w.bank->carriedChipAmount = c.stack;
    // The opening hand logged the first deal, so a count of two marks the next hand.
    ASSERT_TRUE(w.RunUntil([&] { return w.LogCount("DealInitialCard") == 2; }));
    EXPECT_EQ(w.BankStack(), c.expected);
    const auto labels = w.world.Find("bankActionTransform")->Children();
    ASSERT_EQ(labels.size(), c.label ? 1u : 0u);
    if (c.label) {
      EXPECT_EQ(labels[0]->GetComponent<ActionDisp>()->tx->text, Localization::LocalizedString(S::BuyIn200));
    }
  }
}

TEST(BuyIn, ButtonOfferedWhenTheStackIsLow) {
  struct Case {
    int stackBeforeBlind;  // the small blind of 5 comes off before the offer is made
    int wallet;
    bool offered;
  };
  for (const Case c : {Case{205, 50000, true}, Case{206, 50000, false}, Case{205, 300, false}}) {
    SCOPED_TRACE(std::to_string(c.stackBeforeBlind) + " / " + std::to_string(c.wallet));
    GameWorld::Options o;
    // Opening the table takes a 500 buy-in, which leaves c.wallet: 800 becomes 300, too little for
    // another 500.
    o.walletChips = c.wallet + 500;
    GameWorld w(o);
    ASSERT_TRUE(w.OpenTable());
    EXPECT_FALSE(w.world.Find("buyInButton")->activeSelf());
    FoldAndClear(w);
    // 205 less the blind of 5 is 200 and brings the offer; 206 leaves 201 and does not.
    w.player->carriedChipAmount = c.stackBeforeBlind;
    ASSERT_TRUE(w.WaitForPlayersTurn());
    EXPECT_EQ(w.world.Find("buyInButton")->activeSelf(), c.offered);
    if (!c.offered) continue;
    ASSERT_TRUE(w.Tap("buyInButton"));
    ASSERT_TRUE(w.PopupOpen("InGameBuyInPopup"));
    ASSERT_TRUE(w.TapWhenReady("inGameBuyInButton"));
    EXPECT_EQ(w.Wallet(), c.wallet - 500);
    // 205 - 5 + 500 = 700: the bought chips join the stack in the middle of the hand.
    EXPECT_EQ(w.PlayerStack(), c.stackBeforeBlind - 5 + 500);
    EXPECT_FALSE(w.world.Find("buyInButton")->activeSelf());
  }
}

TEST(BuyIn, OfferEndsWhenThePlayerActs) {
  GameWorld w(Rich());
  ASSERT_TRUE(w.OpenTable());
  FoldAndClear(w);
  // 150 is well below the limit, so the offer is certain to be showing before the player acts.
  w.player->carriedChipAmount = 150;
  ASSERT_TRUE(w.WaitForPlayersTurn());
  ASSERT_TRUE(w.world.Find("buyInButton")->activeSelf());
  ASSERT_TRUE(w.Tap("callOrCheckButton"));
  EXPECT_FALSE(w.world.Find("buyInButton")->activeSelf());
}
