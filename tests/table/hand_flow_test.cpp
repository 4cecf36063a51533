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

GameWorld::Options Rich() {
  GameWorld::Options o;
  o.walletChips = 50000;
  return o;
}

bool RunToState(GameWorld& w, State s, double maxSeconds = 30) {
  return w.RunUntil([&] { return w.game->state == s; }, maxSeconds);
}

// The bank holds seven-deuce: it checks when it may and folds to a real bet after the
// flop. The player holds aces. The board pairs nobody.
const std::vector<std::string> kAcesAgainstJunk{"AS", "7C", "AH", "2D", "3S", "8H", "9D", "JC", "KH"};

std::vector<engine::GameObject*> Labels(GameWorld& w, const char* anchor) {
  return w.world.Find(anchor)->Children();
}

std::string LabelText(engine::GameObject* label) { return label->GetComponent<ActionDisp>()->tx->text; }

}  // namespace

TEST(HandFlow, BlindsAndFirstSpeakerOnEveryStreetAtEveryLevel) {
  const int bigBlinds[] = {10, 20, 40, 100};
  for (int level = 0; level < 4; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    GameWorld w(Rich());
    for (int i = 0; i < level; ++i) ASSERT_TRUE(w.Tap("tableUpButton"));
    ASSERT_EQ(TableManager::Instance->BigBlindAmount, bigBlinds[level]);
    for (int hand = 0; hand < 2; ++hand) {
      SCOPED_TRACE("hand " + std::to_string(hand));
      w.StackNextDeck(kAcesAgainstJunk);
      if (hand == 0) {
        ASSERT_TRUE(w.TapWhenReady("playButton"));
      }
      ASSERT_TRUE(RunToState(w, State::Preflop));
      ASSERT_TRUE(w.WaitForPlayersTurn());
      const int bb = bigBlinds[level];
      EXPECT_EQ(w.game->bankBetAmount - (hand == 0 ? 0 : 0), bb);
      EXPECT_EQ(w.game->playerBetAmount, bb / 2);
      EXPECT_TRUE(w.game->isPlayersTurn);
      // Preflop the player calls; the flop and the river open with the bank, the turn with
      // the player.
      ASSERT_TRUE(w.Tap("callOrCheckButton"));
      for (State street : {State::Flop, State::Turn, State::River}) {
        ASSERT_TRUE(RunToState(w, street));
        EXPECT_EQ(w.game->isPlayersTurn, street == State::Turn) << static_cast<int>(street);
        ASSERT_TRUE(w.WaitForPlayersTurn());
        ASSERT_TRUE(w.Tap("callOrCheckButton"));  // check
      }
      ASSERT_TRUE(w.RunUntil([&] { return w.panel->IsShowingResult(); }));
      ASSERT_TRUE(w.RunUntil([&] { return !w.panel->IsShowingResult() && w.game->state != State::End; }, 20));
    }
  }
}

TEST(HandFlow, CallClosesThePreflopWithoutTheBankActing) {
  GameWorld w(Rich());
  ASSERT_TRUE(w.Tap("tableUpButton"));  // big blind 20
  w.StackNextDeck(kAcesAgainstJunk);
  ASSERT_TRUE(w.OpenTable());
  EXPECT_EQ(w.game->playerBetAmount, 10);
  EXPECT_EQ(w.game->bankBetAmount, 20);
  EXPECT_EQ(w.game->raiseAmount, 20);
  EXPECT_EQ(w.Text("txCallState"), Localization::LocalizedString(S::Call));
  const std::size_t bankCalls = w.LogCount("Call") + w.LogCount("Check") + w.LogCount("Raise");
  ASSERT_TRUE(w.Tap("callOrCheckButton"));
  EXPECT_EQ(w.game->playerBetAmount, 20);
  ASSERT_TRUE(RunToState(w, State::Flop));
  EXPECT_EQ(w.game->board->boardCards.size(), 3u);
  EXPECT_EQ(w.LogCount("Call") + w.LogCount("Check") + w.LogCount("Raise"), bankCalls);
}

TEST(HandFlow, RaiseSetsTheNextMinimum) {
  GameWorld w(Rich());
  ASSERT_TRUE(w.Tap("tableUpButton"));
  w.StackNextDeck(kAcesAgainstJunk);
  ASSERT_TRUE(w.OpenTable());
  ASSERT_TRUE(w.Tap("raiseButton"));
  EXPECT_EQ(w.game->playerBetAmount, 40);
  EXPECT_EQ(w.game->minRaiseAmountAllowed, 20);
  EXPECT_FALSE(w.CanTap("callOrCheckButton"));  // the bank's turn
  EXPECT_TRUE(w.CanTap("waitForOpponentMessage") || w.world.Find("waitForOpponentMessage")->activeInHierarchy());
  ASSERT_EQ(Labels(w, "playerActionTransform").size(), 1u);
  EXPECT_EQ(LabelText(Labels(w, "playerActionTransform")[0]),
            Localization::LocalizedString(S::Raise) + " " + Utilities::GetChipStringFormat(20));
  w.Run(1.05);
  EXPECT_TRUE(Labels(w, "playerActionTransform").empty());  // labels last one second
}

TEST(HandFlow, TwoChecksCloseAStreet) {
  GameWorld w(Rich());
  w.StackNextDeck(kAcesAgainstJunk);
  ASSERT_TRUE(w.OpenTable());
  ASSERT_TRUE(w.Tap("callOrCheckButton"));
  // Flop: the bank checks first, the player checks behind.
  ASSERT_TRUE(w.WaitForPlayersTurn());
  EXPECT_EQ(w.game->state, State::Flop);
  EXPECT_TRUE(w.game->isOpponentCheck);
  EXPECT_EQ(w.Text("txCallState"), Localization::LocalizedString(S::Check));
  ASSERT_TRUE(w.Tap("callOrCheckButton"));
  ASSERT_TRUE(RunToState(w, State::Turn));
  // Turn: the player checks first, the bank checks behind.
  ASSERT_TRUE(w.WaitForPlayersTurn());
  EXPECT_FALSE(w.game->isOpponentCheck);
  ASSERT_TRUE(w.Tap("callOrCheckButton"));
  EXPECT_TRUE(w.game->isOpponentCheck);
  ASSERT_TRUE(RunToState(w, State::River));
  EXPECT_EQ(w.Pot(), 20);
}

TEST(HandFlow, BankPausesOneToTwoSecondsBeforeActing) {
  GameWorld w(Rich());
  w.StackNextDeck(kAcesAgainstJunk);
  ASSERT_TRUE(w.OpenTable());
  ASSERT_TRUE(w.Tap("callOrCheckButton"));
  ASSERT_TRUE(RunToState(w, State::Flop));
  const double opened = w.Now();
  const std::size_t checks = w.LogCount("Check");
  ASSERT_TRUE(w.RunUntil([&] { return w.LogCount("Check") > checks; }));
  EXPECT_GE(w.Now() - opened, 1.0 - 1e-6);
  EXPECT_LE(w.Now() - opened, 2.0 + GameWorld::kFrame);
}

TEST(HandFlow, AllInRunsTheRemainingStreetsWithoutBetting) {
  GameWorld w(Rich());
  // The bank holds kings: it calls the all-in, as every grade from Good up does when the
  // player has nothing behind.
  w.StackNextDeck({"AS", "KC", "AH", "KD", "3S", "8H", "9D", "JC", "2H"});
  ASSERT_TRUE(w.OpenTable());
  ASSERT_TRUE(w.Tap("maxRaiseButton"));
  EXPECT_EQ(w.game->raiseAmount, 490);  // what the bank can call
  ASSERT_TRUE(w.Tap("raiseButton"));
  EXPECT_EQ(w.PlayerStack(), 0);
  ASSERT_TRUE(RunToState(w, State::Preflop) && w.RunUntil([&] { return w.game->isAnyOneAllIn; }));
  EXPECT_TRUE(w.game->isBankCardRevealed);
  EXPECT_EQ(w.Pot(), 1000);
  ASSERT_TRUE(RunToState(w, State::Flop));
  const double flop = w.Now();
  ASSERT_TRUE(RunToState(w, State::Turn));
  const double turn = w.Now();
  ASSERT_TRUE(RunToState(w, State::River));
  const double river = w.Now();
  // Each street: 0.7 s without betting, then the next street's 0.3 s wait and 0.4 s deal.
  EXPECT_NEAR(turn - flop, 1.4, 2 * GameWorld::kFrame);
  EXPECT_NEAR(river - turn, 1.4, 2 * GameWorld::kFrame);
  EXPECT_FALSE(w.CanTap("callOrCheckButton"));
  ASSERT_TRUE(w.RunUntil([&] { return w.panel->IsShowingResult(); }));
  EXPECT_TRUE(w.Logged("FirebaseEvent: game_result_playerwin"));
  // Bank cards turned face up when the all-in closed the preflop.
  for (auto& c : w.bank->cards) EXPECT_TRUE(MotionOf(*c)->IsFaceUp());
}

TEST(HandFlow, ShowdownPicksOutTheBankThenThePlayer) {
  GameWorld w(Rich());
  // Player: pair of aces with the board's kings (two pair); bank: kings full.
  w.StackNextDeck({"AS", "KC", "AH", "2D", "KS", "KH", "9D", "2C", "4H"});
  ASSERT_TRUE(w.OpenTable());
  ASSERT_TRUE(w.Tap("callOrCheckButton"));
  // Check it down; the bank's strong hand may bet, so call whatever comes.
  double judged = -1;
  ASSERT_TRUE(w.RunUntil(
      [&] {
        if (w.PlayersTurn()) w.Tap("callOrCheckButton");
        if (judged < 0 && !w.Text("txBankHandType").empty()) judged = w.Now();
        return judged >= 0;
      },
      60));
  EXPECT_EQ(w.Text("txBankHandType"), Localization::LocalizedString(S::FullHouse));
  EXPECT_EQ(w.Text("txPlayerHandType"), Localization::LocalizedString(S::TwoPair));
  auto order = [](Card* c) { return MotionOf(*c)->spriteRenderer->sortingOrder; };
  auto alpha = [&](const char* name) { return w.Get<engine::CanvasGroup>(name)->alpha(); };
  // 0.5 s after the verdict the bank's five cards are picked out for one second.
  w.Run(0.5 + 0.3);
  EXPECT_EQ(alpha("middleLayer"), 1.0f);
  EXPECT_EQ(alpha("bankHandType"), 1.0f);
  EXPECT_EQ(order(w.bank->cards[0].Get()), -1);
  EXPECT_EQ(order(w.bank->cards[1].Get()), -1);
  EXPECT_EQ(order(w.player->cards[0].Get()), -3);
  EXPECT_EQ(order(w.game->board->boardCards[0].Get()), -1);  // KS
  EXPECT_EQ(order(w.game->board->boardCards[2].Get()), -3);  // 9D
  // Then, after 0.3 s, the player's.
  w.Run(0.7 + 0.3 + 0.3);
  EXPECT_EQ(alpha("bankHandType"), 0.0f);
  EXPECT_EQ(alpha("playerHandType"), 1.0f);
  EXPECT_EQ(order(w.player->cards[0].Get()), -1);
  EXPECT_EQ(order(w.bank->cards[0].Get()), -3);
  EXPECT_FALSE(w.panel->IsShowingResult());
  // Highlights cleared 1 s later; the panel 0.5 s after that.
  w.Run(0.7 + 0.3);
  EXPECT_EQ(order(w.player->cards[0].Get()), -1);
  EXPECT_EQ(order(w.bank->cards[0].Get()), -1);
  EXPECT_FALSE(w.panel->IsShowingResult());
  w.Run(0.5);
  EXPECT_TRUE(w.panel->IsShowingResult());
  EXPECT_EQ(w.Text("txResult"), Localization::LocalizedString(S::Lose));
}

TEST(HandFlow, HoleCardsLieApartAndTilted) {
  GameWorld w(Rich());
  ASSERT_TRUE(w.OpenTable());
  w.Run(2);  // let them arrive
  const engine::Vec3 anchor = w.player->cardsTransform->position();
  Card* first = w.player->cards[0].Get();
  Card* second = w.player->cards[1].Get();
  EXPECT_NEAR(first->gameObject().position().x, anchor.x, 1e-4);
  EXPECT_NEAR(second->gameObject().position().x, anchor.x - w.player->shiftLeftOffset, 1e-4);
  EXPECT_NEAR(first->gameObject().transform.localEulerAngles.z, 7, 1e-4);
  EXPECT_NEAR(second->gameObject().transform.localEulerAngles.z, -7, 1e-4);
  EXPECT_TRUE(MotionOf(*first)->IsFaceUp());
  EXPECT_FALSE(MotionOf(*w.bank->cards[0])->IsFaceUp());
}
