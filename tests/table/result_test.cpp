/*
 * Plays whole hands to their end and checks what follows: gems, chips, the peek offer, the next
 * deal, leaving the table and what survives a restart. A test usually stacks the deck, opens a
 * table, drives the hand with one of the helpers and then reads stacks, pot, wallet, texts and log
 * lines. StackNextDeck has to come before the deal it is meant for. Amounts that the panel will
 * pay out are read while it still shows, because closing it moves the pot. With the default
 * options the wallet holds 1000, a buy-in takes 500 and the blinds are 5 and 10.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "economy/gem_manager.h"
#include "localization/localization.h"
#include "support/store_file.h"
#include "support/world_fixture.h"
#include "table/card_motion.h"

using table_support::GameWorld;
using namespace CorvalenGame::TexasHoldEm;
using State = GamePlayManager::State;
using S = Enums::StringMapping;

namespace {

// Hole cards are dealt in turn, player first: the player gets AS and AH, the bank 7C and 2D, and
// the last five cards are the board.
const std::vector<std::string> kAcesAgainstJunk{"AS", "7C", "AH", "2D", "3S", "8H", "9D", "JC", "KH"};
// The bank holds aces (it raises the flop); the player holds junk.
const std::vector<std::string> kJunkAgainstAces{"7C", "AS", "2D", "AH", "3S", "8H", "9D", "JC", "KH"};

// False means that 60 s of game time passed without a result, so callers assert on it.
bool Showing(GameWorld& w) { return w.RunUntil([&] { return w.panel->IsShowingResult(); }, 60); }

// Checks or calls to the end of the hand.
bool CallDown(GameWorld& w) {
  // The condition also plays: on the player's turn it presses the button that stands for both call
  // and check, so a bank bet along the way is met too.
  return w.RunUntil(
      [&] {
        if (w.PlayersTurn()) w.Tap("callOrCheckButton");
        return w.panel->IsShowingResult();
      },
      60);
}

// The player goes all-in preflop; a junk hand folds to it.
void ShoveIntoJunk(GameWorld& w) {
  // Needs the player's turn before the flop and a bank hand that folds. The final assertion makes
  // a bank that calls fail here rather than later in the caller's sums. ASSERT macros need a
  // function returning void.
  ASSERT_TRUE(w.Tap("maxRaiseButton"));
  ASSERT_TRUE(w.Tap("raiseButton"));
  ASSERT_TRUE(Showing(w));
  ASSERT_EQ(w.panel->gameState, GameState::BankFold);
}

}  // namespace

// The expected values fit 50 gems plus 0.4 per unit won, fractions dropped, capped at 500 and
// doubled last. So 10 gives 54, 1122 gives 498.8 and thus 498, 1125 reaches exactly 500, and 1200
// stays at 500, or 1000 when doubled. Free mode gives 0 even in a doubled period.
TEST(GemReward, ByWinAmountModeAndPeriod) {
  struct Case {
    int win;
    bool freeMode, doubled;
    int gems;
  };
  for (const Case c : {Case{1000, false, false, 450}, Case{1200, false, false, 500}, Case{1000, false, true, 900},
                       Case{1200, false, true, 1000}, Case{10, false, false, 54}, Case{1000, true, false, 0},
                       Case{1000, true, true, 0}, Case{1125, false, false, 500}, Case{1122, false, false, 498}})
    EXPECT_EQ(GameResultPanel::GemReward(c.win, c.freeMode, c.doubled), c.gems) << c.win;
}

TEST(Result, BankFoldAfterItsBigBlindEarns54Gems) {
  GameWorld w;
  // Four cards are enough: the bank folds before the flop, so the board plays no part.
  w.StackNextDeck({"AS", "7C", "AH", "2D"});
  ASSERT_TRUE(w.OpenTable());
  ShoveIntoJunk(w);
  EXPECT_EQ(w.Text("txResult"), Localization::LocalizedString(S::OpponentFold));
  // The bank loses only its big blind of 10: 50 + 0.4 × 10 = 54 gems.
  EXPECT_EQ(w.Text("txGemNum"), "+54");
  EXPECT_EQ(w.Text("txChipNum"), "+10K");
  EXPECT_TRUE(w.Logged("Add game record:1\n10"));
  EXPECT_TRUE(w.Logged("FirebaseEvent: game_result_bankfold"));
  // The gems are asked for a moment after the panel appears, not with it, so the log is checked on
  // both sides of that delay.
  EXPECT_FALSE(w.Logged("AskForGem"));
  w.Run(0.3);
  EXPECT_TRUE(w.Logged("AskForGem"));
  w.Run(0.6);
  EXPECT_EQ(GemManager::Instance->Amount, 512 + 54);  // the emulated host answered
  // The pot goes to the player; the panel closes 1.1 s after asking.
  ASSERT_TRUE(w.RunUntil([&] { return !w.panel->IsShowingResult(); }));
  // The pot holds the player's own 500 and the bank's 10, and all of it comes back.
  EXPECT_EQ(w.PlayerStack(), 500 + 10);
  EXPECT_EQ(w.Pot(), 0);
}

TEST(Result, DoubleRewardPeriodDoublesAndFreeModeEarnsNothing) {
  {
    GameWorld::Options o;
    o.doubleReward = true;
    GameWorld w(o);
    w.StackNextDeck({"AS", "7C", "AH", "2D"});
    ASSERT_TRUE(w.OpenTable());
    ShoveIntoJunk(w);
    EXPECT_EQ(w.Text("txGemNum"), "+108");
  }
  {
    GameWorld w;
    ASSERT_TRUE(w.TapWhenReady("freeModeButton"));
    // Free mode starts from the info popup's button, so the deck is stacked right after this
    // press, ahead of the deal.
    ASSERT_TRUE(w.TapWhenReady("infoButton"));
    w.StackNextDeck({"AS", "7C", "AH", "2D"});
    ASSERT_TRUE(w.WaitForPlayersTurn());
    ASSERT_TRUE(w.game->IsFreeMode);
    w.log.TakeNew();
    ShoveIntoJunk(w);
    EXPECT_EQ(w.Text("txGemNum"), "+0");
    // Longer than the wait and the answer took in the paid case, so gems granted late would show
    // up here.
    w.Run(2);
    EXPECT_EQ(GemManager::Instance->Amount, 512);
  }
}

TEST(Result, TieReturnsEachSidesBet) {
  GameWorld w;
  // Both play the royal flush on the board.
  w.StackNextDeck({"2C", "3D", "4H", "5C", "AS", "KS", "QS", "JS", "10S"});
  ASSERT_TRUE(w.OpenTable());
  ASSERT_TRUE(CallDown(w));
  EXPECT_EQ(w.panel->gameState, GameState::Tie);
  EXPECT_EQ(w.Text("txResult"), Localization::LocalizedString(S::Tie));
  EXPECT_TRUE(w.Logged("Add game record:0\n0"));
  // Worked out before the panel closes, while the bets are still in the pot; afterwards each side
  // must hold its stack plus its own bet.
  const int player = w.PlayerStack() + w.game->playerBetAmount;
  const int bank = w.BankStack() + w.game->bankBetAmount;
  ASSERT_TRUE(w.RunUntil([&] { return !w.panel->IsShowingResult(); }));
  EXPECT_EQ(w.PlayerStack(), player);
  EXPECT_EQ(w.BankStack(), bank);
  EXPECT_EQ(w.world.Find("ChipAnim"), nullptr);  // no chips fly on a tie
}

TEST(Result, WinnerCollectsWithAFlightOfTenChips) {
  GameWorld w;
  w.StackNextDeck(kAcesAgainstJunk);
  ASSERT_TRUE(w.OpenTable());
  ASSERT_TRUE(CallDown(w));
  ASSERT_EQ(w.panel->gameState, GameState::PlayerWin);
  // Pot and stack are noted before the payout, which has already happened by the time the first
  // chip is found flying.
  const int pot = w.Pot();
  const int stack = w.PlayerStack();
  ASSERT_TRUE(w.RunUntil([&] { return w.world.Find("ChipAnim") != nullptr; }));
  std::size_t chips = 0;
  // Adds 1 for each child with the chip's name; the canvas may hold other children too.
  for (auto* c : w.world.Find("UICanvas")->Children()) chips += c->name() == "ChipAnim";
  EXPECT_EQ(chips, 10u);
  EXPECT_EQ(w.PlayerStack(), stack + pot);
  w.Run(0.7);
  EXPECT_EQ(w.world.Find("ChipAnim"), nullptr);  // 4 × 0.06 s apart, 0.4 s each
}

// A blind is not a raise, so folding to it brings no peek offer, and the panel closes by itself
// after 1 s. The extra frame allows for the closing to land on a frame boundary.
TEST(Result, FoldToTheBigBlindOffersNoPeek) {
  GameWorld w;
  w.StackNextDeck(kAcesAgainstJunk);
  ASSERT_TRUE(w.OpenTable());
  ASSERT_TRUE(w.Tap("foldButton"));
  ASSERT_TRUE(Showing(w));
  EXPECT_FALSE(w.world.Find("peekOption")->activeSelf());
  EXPECT_FALSE(w.Logged("FirebaseEvent: show_peek_option"));
  w.Run(1.0 + GameWorld::kFrame);
  EXPECT_FALSE(w.panel->IsShowingResult());
}

namespace {
// The bank raises the flop with its aces; the player folds to the raise.
void FoldToABankRaise(GameWorld& w) {
  w.StackNextDeck(kJunkAgainstAces);
  ASSERT_TRUE(w.OpenTable());
  // Calls the big blind, which closes the preflop; the bank then speaks first on the flop.
  ASSERT_TRUE(w.Tap("callOrCheckButton"));
  ASSERT_TRUE(w.WaitForPlayersTurn());
  ASSERT_EQ(w.game->state, State::Flop);
  // Checked here so that a bank that merely checked is not mistaken later for a missing peek
  // offer.
  ASSERT_TRUE(w.game->isBankRaise);
  ASSERT_TRUE(w.Tap("foldButton"));
  ASSERT_TRUE(Showing(w));
}
}  // namespace

TEST(Peek, OfferedAfterFoldingToARaiseAndPaidWithGems) {
  GameWorld w;
  FoldToABankRaise(w);
  EXPECT_TRUE(w.Logged("FirebaseEvent: show_peek_option"));
  EXPECT_EQ(w.LogCount("Highlight bank card"), 3u);
  for (auto& c : w.bank->cards) EXPECT_EQ(MotionOf(*c)->spriteRenderer->sortingOrder, 1);
  EXPECT_TRUE(w.world.Find("prizeTag")->activeSelf());
  EXPECT_FALSE(w.world.Find("adTag")->activeSelf());
  EXPECT_EQ(w.Text("txCancel"), Localization::LocalizedString(S::Nope));
  // The panel of a plain fold would have closed by now; with the offer on it, it waits for the
  // player.
  w.Run(5);
  ASSERT_TRUE(w.panel->IsShowingResult());  // open until closed
  ASSERT_TRUE(w.TapWhenReady("peekButton"));
  EXPECT_TRUE(w.Logged("FirebaseEvent: consume_gem_to_peek"));
  EXPECT_EQ(w.Text("txCancel"), Localization::LocalizedString(S::NextGame));
  EXPECT_FALSE(w.CanTap("closeResultButton"));  // behind the waiting panel
  w.Run(0.5 + 0.3);
  // The peek costs 50 gems, and the panel's own gem text must follow to 462.
  EXPECT_EQ(GemManager::Instance->Amount, 512 - 50);
  EXPECT_EQ(w.Text("txResult"), "");
  EXPECT_EQ(w.Text("txResultGemAmount"), "462");
  for (auto& c : w.bank->cards) EXPECT_TRUE(MotionOf(*c)->IsFaceUp());
  ASSERT_TRUE(w.TapWhenReady("closeResultButton"));
  // Closing the panel is what lets the second hand start.
  ASSERT_TRUE(w.RunUntil([&] { return w.LogCount("DealInitialCard") == 2; }));
}

// With a rewarded video available the offer carries the ad tag instead of the price, and the gems
// stay at 512. Closing the panel then logs that the interstitial is passed over, and the usual
// request for it must be absent from the log.
TEST(Peek, PaidWithAVideoSkipsTheNextInterstitial) {
  GameWorld::Options o;
  o.rewardedVideo = true;
  GameWorld w(o);
  FoldToABankRaise(w);
  EXPECT_TRUE(w.world.Find("adTag")->activeSelf());
  EXPECT_FALSE(w.world.Find("prizeTag")->activeSelf());
  ASSERT_TRUE(w.TapWhenReady("peekButton"));
  EXPECT_TRUE(w.Logged("ShowRewardedVideo: 41"));
  EXPECT_TRUE(w.Logged("FirebaseEvent: show_rewarded_video_to_peek"));
  w.Run(0.5 + 0.3);
  for (auto& c : w.bank->cards) EXPECT_TRUE(MotionOf(*c)->IsFaceUp());
  EXPECT_EQ(GemManager::Instance->Amount, 512);
  ASSERT_TRUE(w.TapWhenReady("closeResultButton"));
  EXPECT_TRUE(w.Logged("FirebaseEvent: velto_ignore_interstitial_after_RV"));
  EXPECT_FALSE(w.Logged("showAdIfNecessary"));
}

TEST(Peek, NotEnoughGemsShowsTheAlertAndAsksNothing) {
  GameWorld::Options o;
  // One gem short of the price of 50.
  o.gems = 49;
  GameWorld w(o);
  FoldToABankRaise(w);
  ASSERT_TRUE(w.TapWhenReady("peekButton"));
  ASSERT_TRUE(w.PopupOpen("AlertPopup"));
  EXPECT_EQ(w.Text("txBody"), Localization::LocalizedString(S::NoEnoughGem));
  EXPECT_FALSE(w.Logged("FirebaseEvent: consume_gem_to_peek"));
  // The offer is gone although nothing was paid, so the alert cannot be followed by a second try
  // in the same hand.
  EXPECT_FALSE(w.world.Find("peekBody")->activeSelf());  // one press per hand
  ASSERT_TRUE(w.TapWhenReady("alertButton"));
  // The alert lies over the result panel, so it has to be closed first.
  ASSERT_TRUE(w.TapWhenReady("closeResultButton"));
  EXPECT_FALSE(w.panel->IsShowingResult());
}

TEST(NextRound, OpponentLeavesAtTenBuyInsAfterAShowdownWin) {
  struct Case {
    int total;
    bool showdown;
    bool leaves;
  };
  // The limit is ten buy-ins of 500 over both stacks: 5000 makes the opponent leave, 4999 does
  // not, and a bank fold does not even at 5000. For the showdown each side has bet 10, so the bank
  // holds 490 and the pot 20. The player is set to 4490, and winning the pot makes 4510 + 490 =
  // 5000.
  for (const Case c : {Case{5000, true, true}, Case{4999, true, false}, Case{5000, false, false}}) {
    SCOPED_TRACE(std::to_string(c.total) + (c.showdown ? " showdown" : " bank fold"));
    GameWorld w;
    w.StackNextDeck(kAcesAgainstJunk);
    ASSERT_TRUE(w.OpenTable());
    if (c.showdown) {
      ASSERT_TRUE(CallDown(w));
    } else {
      ShoveIntoJunk(w);
    }
    // What both stacks hold once the pot is paid.
    w.player->carriedChipAmount = c.total - w.BankStack() - w.Pot();
    // Read before the opponent leaves, so that the return of the stack can be told apart from what
    // the wallet already held.
    const int wallet = w.Wallet();
    ASSERT_TRUE(w.RunUntil([&] { return !w.panel->IsShowingResult(); }));
    w.Run(0.1);
    ASSERT_EQ(w.PopupOpen("AlertPopup"), c.leaves);
    if (!c.leaves) {
      // In the other cases play simply goes on with a second deal.
      ASSERT_TRUE(w.RunUntil([&] { return w.LogCount("DealInitialCard") == 2; }));
      continue;
    }
    EXPECT_EQ(w.Text("txBody"), Localization::LocalizedString(S::OpponentLeave));
    const int stack = w.PlayerStack();
    ASSERT_TRUE(w.TapWhenReady("alertCloseButton"));  // dismissing it either way goes back
    w.Run(0.5);
    EXPECT_FALSE(w.game->IsTableOpen());
    EXPECT_EQ(w.Wallet(), wallet + stack);
    // The table closed without dealing another hand.
    EXPECT_EQ(w.LogCount("DealInitialCard"), 1u);
  }
}

TEST(NextRound, ShortStackIsOfferedABuyIn) {
  for (const int stack : {99, 100}) {
    SCOPED_TRACE(stack);
    GameWorld w;
    w.StackNextDeck(kAcesAgainstJunk);
    ASSERT_TRUE(w.OpenTable());
    ASSERT_TRUE(w.Tap("foldButton"));
    ASSERT_TRUE(Showing(w));
    // Overwritten while the panel still shows, since the stack is looked at once it has closed. 99
    // brings the offer and 100 does not.
    w.player->carriedChipAmount = stack;
    ASSERT_TRUE(w.RunUntil([&] { return !w.panel->IsShowingResult(); }));
    w.Run(0.1);
    ASSERT_EQ(w.PopupOpen("BuyInPopup"), stack == 99);
    if (stack == 100) continue;
    ASSERT_TRUE(w.TapWhenReady("btBuyIn"));
    // The first buy-in left 500 in the wallet and this one takes the rest; the stack becomes 99 +
    // 500 = 599.
    EXPECT_EQ(w.Wallet(), 0);
    EXPECT_EQ(w.PlayerStack(), 599);
    EXPECT_EQ(w.LogCount("DealInitialCard"), 2u);  // dealt at once
  }
}

TEST(NextRound, NoTicketsEndsANormalTableButNotAFreeOne) {
  {
    GameWorld::Options o;
    // One ticket pays for the first hand and leaves none for a second.
    o.tickets = 1;
    GameWorld w(o);
    ASSERT_TRUE(w.OpenTable());
    EXPECT_EQ(LifeManager::Instance->HpCount(), 0);  // the emulated host took the ticket
    ASSERT_TRUE(w.Tap("foldButton"));
    ASSERT_TRUE(w.RunUntil([&] { return w.PopupOpen("AlertPopup"); }));
    EXPECT_EQ(w.Text("txBody"), "No more entry tickets!");
    ASSERT_TRUE(w.TapWhenReady("alertButton"));
    w.Run(0.5);
    EXPECT_FALSE(w.game->IsTableOpen());
    // The player folded the small blind of 5, so 495 of the 500 returns to the 500 left in the
    // wallet.
    EXPECT_EQ(w.Wallet(), 500 + 495);
    // Play is refused with the free-mode hint.
    ASSERT_TRUE(w.TapWhenReady("playButton"));
    ASSERT_TRUE(w.PopupOpen("InfoPopup"));
    EXPECT_EQ(w.Text("txTitle"), "No more entry tickets!");
  }
  {
    GameWorld::Options o;
    o.tickets = 0;
    GameWorld w(o);
    ASSERT_TRUE(w.TapWhenReady("freeModeButton"));
    ASSERT_TRUE(w.PopupOpen("InfoPopup"));
    EXPECT_EQ(w.Text("txTitle"), "Free Mode");
    ASSERT_TRUE(w.TapWhenReady("infoButton"));
    ASSERT_TRUE(w.WaitForPlayersTurn());
    EXPECT_TRUE(w.Logged("One game"));
    // With no tickets to begin with, free hands must run without asking the host to take one.
    EXPECT_FALSE(w.Logged("Add game play Hp"));
    // Two more deals after the first show that the ticket check between hands is also skipped in
    // free mode.
    for (int hand = 2; hand <= 3; ++hand) {
      ASSERT_TRUE(w.Tap("foldButton"));
      ASSERT_TRUE(w.RunUntil([&] { return w.LogCount("DealInitialCard") == static_cast<std::size_t>(hand); }));
      ASSERT_TRUE(w.WaitForPlayersTurn());
    }
    EXPECT_FALSE(w.PopupOpen());
  }
}

TEST(Table, LeavingMidHandReturnsTheStackButNotTheBet) {
  GameWorld w;
  w.StackNextDeck(kAcesAgainstJunk);
  ASSERT_TRUE(w.OpenTable());
  ASSERT_TRUE(w.Tap("raiseButton"));  // 20 in, the bank thinks
  // The raise puts 10 on top of the big blind of 10, small blind included, so 20 of the 500 is in
  // the pot.
  ASSERT_EQ(w.PlayerStack(), 480);
  ASSERT_TRUE(w.Tap("leaveButton"));
  ASSERT_TRUE(w.PopupOpen("AlertPopup"));
  EXPECT_EQ(w.Text("txBody"), Localization::LocalizedString(S::LeaveTable));
  ASSERT_TRUE(w.TapWhenReady("alertButton"));
  EXPECT_FALSE(w.game->IsTableOpen());
  // The 20 already bet is lost because the hand was undecided; only the stack of 480 joins the 500
  // in the wallet.
  EXPECT_EQ(w.Wallet(), 500 + 480);
  EXPECT_EQ(w.Pot(), 0);
  // The bank's pending answer is gone with the hand: nothing more happens at the table.
  w.Run(3);
  EXPECT_EQ(w.world.Find("playerCardTransform")->childCount(), 0u);
  EXPECT_EQ(w.Wallet(), 980);
  // These log words stand for the bank's actions: the player's own raise above leaves the count
  // for "Raise" at 0.
  for (const char* action : {"Call", "Raise", "Fold", "Check"}) EXPECT_EQ(w.LogCount(action), 0u) << action;
  // Back in the lobby, a new table opens as usual.
  ASSERT_TRUE(w.OpenTable());
  // 980 less a new buy-in of 500.
  EXPECT_EQ(w.Wallet(), 480);
}

TEST(Table, NotEnoughChipsRefusesBothTables) {
  GameWorld::Options o;
  // Below the lowest buy-in of 500.
  o.walletChips = 400;
  GameWorld w(o);
  for (const char* button : {"playButton", "freeModeButton"}) {
    SCOPED_TRACE(button);
    ASSERT_TRUE(w.TapWhenReady(button));
    ASSERT_TRUE(w.PopupOpen("AlertPopup"));
    EXPECT_EQ(w.Text("txBody"), "Not enough chips!");
    ASSERT_TRUE(w.TapWhenReady("alertButton"));
    // Gives the alert time to go before the other button is tried.
    w.Run(0.6);
  }
  // One event for each refused press, from either button.
  EXPECT_EQ(w.LogCount("FirebaseEvent: player_out_of_chip"), 2u);
  EXPECT_FALSE(w.game->IsTableOpen());
  EXPECT_EQ(w.Wallet(), 400);
}

// The boundary case: a wallet equal to the buy-in is enough and goes down to exactly 0.
TEST(Table, FreeModeWithExactlyOneBuyIn) {
  GameWorld::Options o;
  o.walletChips = 500;
  GameWorld w(o);
  ASSERT_TRUE(w.TapWhenReady("freeModeButton"));
  ASSERT_TRUE(w.TapWhenReady("infoButton"));
  ASSERT_TRUE(w.WaitForPlayersTurn());
  EXPECT_EQ(w.Wallet(), 0);
  EXPECT_TRUE(w.Logged("FirebaseEvent: new_table_buy_in_500"));
}

// A decided hand belongs to its winner from the decision on: leaving then takes the pot
// to the wallet with the stack, whether the panel or the showdown still shows.
TEST(Table, LeavingADecidedHandKeepsWhatItWon) {
  enum class When { BankFoldPanel, ShowdownStart, ShowdownPanel, TiePanel };
  struct Case {
    const char* name;
    std::vector<std::string> deck;
    When when;
  };
  const Case cases[] = {
      {"bank fold, at the panel", {"AS", "7C", "AH", "2D"}, When::BankFoldPanel},
      {"showdown win, as the cards turn", kAcesAgainstJunk, When::ShowdownStart},
      {"showdown win, at the panel", kAcesAgainstJunk, When::ShowdownPanel},
      {"tie, at the panel", {"2C", "3D", "4H", "5C", "AS", "KS", "QS", "JS", "10S"}, When::TiePanel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld w;
    w.StackNextDeck(c.deck);
    ASSERT_TRUE(w.OpenTable());
    int owed = 0;  // what the decided hand gives back to the player
    if (c.when == When::BankFoldPanel) {
      ShoveIntoJunk(w);
      owed = w.Pot();
    } else if (c.when == When::ShowdownStart) {
      // Plays until the bank's cards are revealed on the river. The hand is decided at that point,
      // but the result panel is not up yet and nothing has been paid.
      ASSERT_TRUE(w.RunUntil(
          [&] {
            if (w.PlayersTurn()) w.Tap("callOrCheckButton");
            return w.game->state == State::River && w.game->isBankCardRevealed;
          },
          60));
      owed = w.Pot();
    } else {
      ASSERT_TRUE(CallDown(w));
      // A tie gives back only the player's own bet; any other result reaching this branch is a win
      // and takes the whole pot.
      owed = c.when == When::TiePanel ? w.game->playerBetAmount : w.Pot();
    }
    // With nothing owed, the wallet check below would hold even if the winnings were lost.
    ASSERT_GT(owed, 0);
    // Fixed before leaving, which empties the stack and pot that it is made of.
    const int expected = w.Wallet() + w.PlayerStack() + owed;
    ASSERT_TRUE(w.Tap("leaveButton"));
    ASSERT_TRUE(w.TapWhenReady("alertButton"));
    EXPECT_FALSE(w.game->IsTableOpen());
    EXPECT_EQ(w.Wallet(), expected);
    // Outlasts the panel's own payout and the next deal: neither may run after the table is left,
    // or the pot would be paid twice.
    w.Run(5);
    EXPECT_EQ(w.Wallet(), expected);
    EXPECT_EQ(w.LogCount("DealInitialCard"), 1u);
  }
}

// The next hand is not dealt behind an open leave dialog: OK leaves with nothing spent on
// a hand that never started, the cross lets the deal go on.
TEST(Table, TheNextDealWaitsForTheLeaveDialog) {
  for (const bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "OK" : "cross");
    GameWorld w;
    w.StackNextDeck({"AS", "7C", "AH", "2D"});
    ASSERT_TRUE(w.OpenTable());
    // Read after the first deal has taken its ticket, so a change from here on belongs to the
    // second hand.
    const int tickets = LifeManager::Instance->HpCount();
    ShoveIntoJunk(w);
    ASSERT_TRUE(w.Tap("leaveButton"));
    w.Run(6);  // the panel closes and pays; the deal would follow 1 s later
    EXPECT_FALSE(w.panel->IsShowingResult());
    // The payout is not held back by the dialog; only the deal is.
    EXPECT_EQ(w.PlayerStack(), 510);
    EXPECT_EQ(w.LogCount("DealInitialCard"), 1u);
    EXPECT_EQ(LifeManager::Instance->HpCount(), tickets);
    if (confirm) {
      ASSERT_TRUE(w.TapWhenReady("alertButton"));
      EXPECT_EQ(w.Wallet(), 500 + 510);
      // Well past the 1 s after which the deal would have come, so a deal merely postponed by the
      // dialog would be noticed.
      w.Run(3);
      EXPECT_EQ(w.LogCount("DealInitialCard"), 1u);
      EXPECT_EQ(LifeManager::Instance->HpCount(), tickets);
      EXPECT_EQ(w.Wallet(), 500 + 510);
    } else {
      ASSERT_TRUE(w.TapWhenReady("alertCloseButton"));
      ASSERT_TRUE(w.WaitForPlayersTurn());
      EXPECT_EQ(w.LogCount("DealInitialCard"), 2u);
      // The ticket is spent with the deal, not while the dialog is open.
      EXPECT_EQ(LifeManager::Instance->HpCount(), tickets - 1);
    }
  }
}

// "No more entry tickets!" after a hand ends the table by either of its controls.
TEST(NextRound, NoTicketsAlertReturnsToTheLobbyByButtonOrCross) {
  for (const char* control : {"alertButton", "alertCloseButton"}) {
    SCOPED_TRACE(control);
    GameWorld::Options o;
    o.tickets = 1;
    GameWorld w(o);
    ASSERT_TRUE(w.OpenTable());
    ASSERT_TRUE(w.Tap("foldButton"));
    ASSERT_TRUE(w.RunUntil([&] { return w.PopupOpen("AlertPopup"); }));
    ASSERT_EQ(w.Text("txBody"), "No more entry tickets!");
    ASSERT_TRUE(w.TapWhenReady(control));
    w.Run(1);
    EXPECT_FALSE(w.game->IsTableOpen());
    EXPECT_EQ(w.Wallet(), 500 + 495);
    // The stack of 495 must be returned exactly once, whichever control closed the alert.
    EXPECT_EQ(w.LogCount("AddChip495"), 1u);
    EXPECT_TRUE(w.CanTap("playButton"));
  }
}

// The texts the game writes in English in code show in Japanese on Japanese screens.
TEST(Japanese, FixedTextsOfTheLobbyAndTheTable) {
  // One screen to check: act brings it up, and texts pairs a label's object name with the Japanese
  // text it must show. A wallet of -1 keeps the fixture's usual 1000, as the remaining chips in
  // the buy-in row show.
  struct Case {
    const char* name;
    int wallet, tickets;
    std::function<void(GameWorld&)> act;
    std::vector<std::pair<const char*, const char*>> texts;
  };
  const Case cases[] = {
      {"Play without the chips", 400, 20, [](GameWorld& w) { ASSERT_TRUE(w.TapWhenReady("playButton")); },
       {{"txBody", "チップが足りません！"}}},
      {"Play without tickets", -1, 0, [](GameWorld& w) { ASSERT_TRUE(w.TapWhenReady("playButton")); },
       {{"txTitle", "エントリーチケットがありません！"},
        {"txContent", "フリーモードで遊ぼう！\n（エントリーチケット不要）"},
        {"txButton", "OK"}}},
      {"free mode", -1, 20, [](GameWorld& w) { ASSERT_TRUE(w.TapWhenReady("freeModeButton")); },
       {{"txTitle", "フリーモード"},
        {"txContent", "フリーモードへようこそ！\nエントリーチケットなしで遊べますが、ジェムはもらえません。"},
        {"txButton", "プレイ"}}},
      {"missions", -1, 20, [](GameWorld& w) { ASSERT_TRUE(w.TapWhenReady("missionButton")); },
       {{"txMissionTitle", "デイリーミッション"}}},
      {"buy-in at the table", -1, 20, [](GameWorld&) { PopupManager::Instance->OpenInGameBuyInPopup([] {}); },
       {{"txBody", "バイイン: 500K"}, {"txRestChip", "残りのチップ: 1,000,000"}}},
      {"the last ticket spent", -1, 1,
       [](GameWorld& w) {
         // Spends the only ticket on the first hand, so the alert comes up when the next one is
         // due.
         ASSERT_TRUE(w.OpenTable());
         ASSERT_TRUE(w.Tap("foldButton"));
         ASSERT_TRUE(w.RunUntil([&] { return w.PopupOpen("AlertPopup"); }));
       },
       {{"txBody", "エントリーチケットがありません！"}, {"txButton", "OK"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld::Options o;
    o.country = "JP";
    o.walletChips = c.wallet;
    o.tickets = c.tickets;
    GameWorld w(o);
    c.act(w);
    // Gives the popup time to open and fill in its texts.
    w.Run(0.5);
    for (const auto& [name, text] : c.texts) EXPECT_EQ(w.Text(name), text) << name;
  }
}

namespace {
// For log lines whose beginning alone is of interest. Searching backwards from position 0 can
// match only at the very start of the line.
bool LoggedPrefix(const GameWorld& w, std::string_view prefix) {
  for (const auto& line : w.log.Lines())
    if (line.rfind(prefix, 0) == 0) return true;
  return false;
}
}  // namespace

// The process ends while seated: killed (the system may end a backgrounded app at any
// time), or quit cleanly. The next start finds the stack in the wallet, less only what an
// undecided hand had bet; a decided hand's pot belongs to its winner.
TEST(Table, EndingTheProcessWhileSeatedKeepsTheStack) {
  enum class Moment { BetweenHands, AfterARaise, AtTheResult, LobbyAfterLeaving };
  struct Case {
    const char* name;
    Moment moment;
    bool cleanQuit;
  };
  const Case cases[] = {
      {"killed between hands", Moment::BetweenHands, false},
      {"killed after a raise", Moment::AfterARaise, false},
      {"killed at the result", Moment::AtTheResult, false},
      {"killed in the lobby after leaving", Moment::LobbyAfterLeaving, false},
      {"quit after a raise", Moment::AfterARaise, true},
      {"quit at the result", Moment::AtTheResult, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives outside the inner block, so the worlds started later read the same file that the ended
    // one wrote.
    StoreFile dir;
    GameWorld::Options o;
    o.settingsFile = dir.file;
    int expected = 0;
    {
      GameWorld w(o);
      w.StackNextDeck({"AS", "7C", "AH", "2D"});
      ASSERT_TRUE(w.OpenTable());
      switch (c.moment) {
        case Moment::BetweenHands:
          ShoveIntoJunk(w);
          // The panel has paid the pot into the stack, so wallet and stack together are the whole
          // of the player's chips.
          ASSERT_TRUE(w.RunUntil([&] { return !w.panel->IsShowingResult(); }));
          w.Step();
          ASSERT_EQ(w.Pot(), 0);
          expected = w.Wallet() + w.PlayerStack();
          break;
        case Moment::AfterARaise:
          ASSERT_TRUE(w.Tap("raiseButton"));
          // The pot is left out because the hand is undecided: 500 in the wallet and 480 in the
          // stack make 980.
          expected = w.Wallet() + w.PlayerStack();
          break;
        case Moment::AtTheResult:
          ShoveIntoJunk(w);
          w.Step();
          // The bank has folded, so the pot counts as the player's although it is unpaid: 500 + 0
          // + 510 = 1010.
          expected = w.Wallet() + w.PlayerStack() + w.Pot();
          break;
        case Moment::LobbyAfterLeaving:
          ASSERT_TRUE(w.Tap("leaveButton"));
          ASSERT_TRUE(w.TapWhenReady("alertButton"));
          w.Run(1);
          expected = w.Wallet();
          break;
      }
      ASSERT_GT(expected, 0);
      if (c.cleanQuit) {  // as the desktop and the JNI library end: the quit, then the last save
        // The order matters: the quit closes the table and puts the chips back in the wallet, and
        // the save after it writes that wallet to disk.
        w.world.NotifyQuit();
        w.world.SaveSettings(true);
        EXPECT_FALSE(w.game->IsTableOpen());
        EXPECT_EQ(w.Wallet(), expected);
      }
      // The world ends without a last flush: only what is on disk survives.
    }
    // The first start after a kill returns the stack and logs it; the second must find the same
    // wallet and nothing left to return. After a clean quit, or after leaving for the lobby, the
    // chips are already in the wallet, so neither start may log a return.
    for (const bool first : {true, false}) {  // the second start finds nothing more to return
      GameWorld later(o);
      EXPECT_EQ(later.Wallet(), expected);
      EXPECT_EQ(LoggedPrefix(later, "Table stack returned to the wallet"),
                first && !c.cleanQuit && c.moment != Moment::LobbyAfterLeaving);
      // Opens the file on its own while the later world is still running, so the restored amount
      // must already be on disk and not only in memory.
      EXPECT_EQ(engine::SettingsStore(dir.file).GetInt(Keys::INT_NUM_CHIP), expected);
    }
  }
}
