// The hand-history text the simulator writes, as tracking tools read it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "sim/sim_hand_history.h"

namespace {

using CorvalenGame::TexasHoldEm::CardFace;
using CorvalenGame::TexasHoldEm::GameState;
using CorvalenGame::TexasHoldEm::HandType;
using sim::HandAction;
using sim::HandHistoryWriter;
using sim::HandRecord;
using sim::Seat;
using sim::Street;
using Kind = HandAction::Kind;
using testing::HasSubstr;
using testing::Not;

CardFace C(int points, int type) { return CardFace{points, type}; }

// A level-0 hand: blinds 5/10 (5000/10000 chips), both seats at 500.
HandRecord Base() {
  HandRecord h;
  h.number = 42;
  h.date = engine::DateTime{2026, 5, 1, 9, 3, 7};
  h.smallBlind = 5;
  h.bigBlind = 10;
  h.bankName = "Lucky Lou";
  h.playerStack = 500;
  h.bankStack = 500;
  h.playerCards = {C(0, 0), C(12, 2)};  // As Kd
  h.bankCards = {C(6, 3), C(6, 1)};     // 7c 7h
  h.actions = {{Street::Preflop, Seat::Player, Kind::SmallBlind, 5, false},
               {Street::Preflop, Seat::Bank, Kind::BigBlind, 10, false}};
  return h;
}

TEST(HandHistory, CardsAndHandNames) {
  struct Case {
    CardFace card;
    const char* text;
  } cases[] = {{C(0, 0), "As"}, {C(9, 1), "Th"}, {C(1, 2), "2d"}, {C(10, 3), "Jc"}, {C(12, 0), "Ks"}, {C(13, 0), "?s"}};
  for (const Case& c : cases) EXPECT_EQ(HandHistoryWriter::CardText(c.card), c.text);
  EXPECT_EQ(HandHistoryWriter::HandTypeText(HandType::FullHouse), "a full house");
  EXPECT_EQ(HandHistoryWriter::HandTypeText(HandType::TwoPair), "two pair");
}

// The layout around the action: header, table, seats and blinds, hole cards.
TEST(HandHistory, HeaderSeatsBlindsAndHoleCards) {
  HandRecord h = Base();
  h.actions.push_back({Street::Preflop, Seat::Player, Kind::Fold, 0, false});
  h.result = GameState::PlayerFold;
  h.playerBet = 5;
  h.bankBet = 10;
  const std::string text = HandHistoryWriter::Format(h);
  EXPECT_EQ(text,
            "PokerStars Hand #42:  Hold'em No Limit (5000/10000) - 2026/05/01 09:03:07\n"
            "Table 'Level 1' 2-max (Play Money) Seat #1 is the button\n"
            "Seat 1: Player (500000 in chips)\n"
            "Seat 2: Lucky Lou (500000 in chips)\n"
            "Player: posts small blind 5000\n"
            "Lucky Lou: posts big blind 10000\n"
            "*** HOLE CARDS ***\n"
            "Dealt to Player [As Kd]\n"
            "Player: folds\n"
            "Uncalled bet (5000) returned to Lucky Lou\n"
            "Lucky Lou collected 10000 from pot\n"
            "*** SUMMARY ***\n"
            "Total pot 10000 | Rake 0\n"
            "Seat 1: Player (button) (small blind) folded before Flop\n"
            "Seat 2: Lucky Lou (big blind) collected (10000)\n");
}

// Raises read as "raises X to Y" against a bet and as "bets" on an open street; every
// street shows its board; the showdown shows both hands and the winner.
TEST(HandHistory, StreetsRaisesAndShowdown) {
  HandRecord h = Base();
  h.board = {C(1, 3), C(6, 2), C(8, 0), C(9, 1), C(10, 0)};  // 2c 7d 9s Th Js
  h.actions.insert(h.actions.end(), {
                                        {Street::Preflop, Seat::Player, Kind::Raise, 15, false},  // to 20
                                        {Street::Preflop, Seat::Bank, Kind::Call, 10, false},
                                        {Street::Flop, Seat::Bank, Kind::Check, 0, false},
                                        {Street::Flop, Seat::Player, Kind::Raise, 20, false},  // a bet
                                        {Street::Flop, Seat::Bank, Kind::Raise, 60, false},    // 40 more, to 60
                                        {Street::Flop, Seat::Player, Kind::Call, 40, false},
                                        {Street::Turn, Seat::Player, Kind::Check, 0, false},
                                        {Street::Turn, Seat::Bank, Kind::Check, 0, false},
                                        {Street::River, Seat::Bank, Kind::Check, 0, false},
                                        {Street::River, Seat::Player, Kind::Check, 0, false},
                                    });
  h.result = GameState::BankWin;
  h.showdown = true;
  h.playerHand = HandType::HighCard;
  h.bankHand = HandType::ThreeOfAKind;
  h.playerBet = 80;
  h.bankBet = 80;
  const std::string text = HandHistoryWriter::Format(h);
  EXPECT_THAT(text, HasSubstr("Player: raises 10000 to 20000\nLucky Lou: calls 10000\n"
                              "*** FLOP *** [2c 7d 9s]\nLucky Lou: checks\nPlayer: bets 20000\n"
                              "Lucky Lou: raises 40000 to 60000\nPlayer: calls 40000\n"
                              "*** TURN *** [2c 7d 9s] [Th]\nPlayer: checks\nLucky Lou: checks\n"
                              "*** RIVER *** [2c 7d 9s Th] [Js]\n"));
  EXPECT_THAT(text, HasSubstr("*** SHOW DOWN ***\nLucky Lou: shows [7c 7h] (three of a kind)\n"
                              "Player: shows [As Kd] (high card)\nLucky Lou collected 160000 from pot\n"));
  EXPECT_THAT(text, HasSubstr("Board [2c 7d 9s Th Js]\n"
                              "Seat 1: Player (button) (small blind) showed [As Kd] and lost with high card\n"
                              "Seat 2: Lucky Lou (big blind) showed [7c 7h] and won (160000) with three of a kind\n"));
  EXPECT_THAT(text, Not(HasSubstr("Uncalled")));
  EXPECT_EQ(h.PlayerNet(), -80);
}

// After an all-in call the remaining streets are dealt without betting: their boards still
// show; a tie gives each side its own bet back.
TEST(HandHistory, AllInRunOutAndTie) {
  HandRecord h = Base();
  h.board = {C(1, 3), C(6, 2), C(8, 0), C(9, 1), C(10, 0)};
  h.actions.insert(h.actions.end(), {{Street::Preflop, Seat::Player, Kind::Raise, 495, true},
                                     {Street::Preflop, Seat::Bank, Kind::Call, 490, true}});
  h.result = GameState::Tie;
  h.showdown = true;
  h.playerHand = HandType::Straight;
  h.bankHand = HandType::Straight;
  h.playerBet = 500;
  h.bankBet = 500;
  const std::string text = HandHistoryWriter::Format(h);
  EXPECT_THAT(text, HasSubstr("Player: raises 490000 to 500000 and is all-in\nLucky Lou: calls 490000 and is all-in\n"
                              "*** FLOP *** [2c 7d 9s]\n*** TURN *** [2c 7d 9s] [Th]\n*** RIVER *** [2c 7d 9s Th] [Js]\n"
                              "*** SHOW DOWN ***\n"));
  EXPECT_THAT(text, HasSubstr("Player collected 500000 from pot\nLucky Lou collected 500000 from pot\n"));
  EXPECT_THAT(text, HasSubstr("Seat 1: Player (button) (small blind) showed [As Kd] and won (500000) with a straight\n"));
  EXPECT_EQ(h.PlayerNet(), 0);
}

// The bank folding to a bet on the turn: the player's unmatched bet comes back first.
TEST(HandHistory, BankFoldReturnsTheUncalledBet) {
  HandRecord h = Base();
  h.board = {C(1, 3), C(6, 2), C(8, 0), C(9, 1)};
  h.actions.insert(h.actions.end(), {{Street::Preflop, Seat::Player, Kind::Call, 5, false},
                                     {Street::Flop, Seat::Bank, Kind::Check, 0, false},
                                     {Street::Flop, Seat::Player, Kind::Check, 0, false},
                                     {Street::Turn, Seat::Player, Kind::Raise, 30, false},
                                     {Street::Turn, Seat::Bank, Kind::Fold, 0, false}});
  h.result = GameState::BankFold;
  h.playerBet = 40;
  h.bankBet = 10;
  const std::string text = HandHistoryWriter::Format(h);
  EXPECT_THAT(text, HasSubstr("*** TURN *** [2c 7d 9s] [Th]\nPlayer: bets 30000\nLucky Lou: folds\n"
                              "Uncalled bet (30000) returned to Player\nPlayer collected 20000 from pot\n"));
  EXPECT_THAT(text, HasSubstr("Seat 1: Player (button) (small blind) collected (20000)\n"
                              "Seat 2: Lucky Lou (big blind) folded on the Turn\n"));
  EXPECT_THAT(text, Not(HasSubstr("*** RIVER ***")));
  EXPECT_EQ(h.PlayerNet(), 10);
}

}  // namespace
