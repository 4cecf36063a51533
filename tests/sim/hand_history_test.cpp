// The hand-history text the simulator writes, as tracking tools read it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <ctime>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "rules/hand.h"
#include "sim/sim_hand_history.h"
#include "soak_support.h"

namespace {

using CorvalenGame::TexasHoldEm::Card;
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

// The wall clock's zone for a test, set back afterwards.
class Zone {
 public:
  explicit Zone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~Zone() {
    if (old_) ::setenv("TZ", old_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

// The cards as the game's evaluator judges them, described.
std::string Described(const char* codes) {
  std::array<Card, 7> cards;
  std::size_t n = 0;
  for (const char* p = codes; *p && n < cards.size();) {
    while (*p == ' ') ++p;
    const char* end = p;
    while (*end && *end != ' ') ++end;
    const auto face = CorvalenGame::TexasHoldEm::ParseCardCode(std::string_view(p, static_cast<std::size_t>(end - p)));
    EXPECT_TRUE(face) << codes;
    if (!face) return {};
    cards[n].points = face->points;
    cards[n++].type = face->type;
    p = end;
  }
  CorvalenGame::TexasHoldEm::Hand hand;
  for (std::size_t i = 0; i < n; ++i) hand.Add(cards[i]);
  hand.evaluate();
  return HandHistoryWriter::HandText(hand.type, hand.ComparisonOrder());
}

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

TEST(HandHistory, CardNames) {
  struct Case {
    CardFace card;
    const char* text;
  } cases[] = {{C(0, 0), "As"}, {C(9, 1), "Th"}, {C(1, 2), "2d"}, {C(10, 3), "Jc"}, {C(12, 0), "Ks"}, {C(13, 0), "?s"}};
  for (const Case& c : cases) EXPECT_EQ(HandHistoryWriter::CardText(c.card), c.text);
}

// Hands name their ranks as the tools' layout does, from the values the game judged by.
TEST(HandHistory, HandDescriptionsNameTheRanks) {
  struct Case {
    const char* cards;
    const char* text;
  } cases[] = {
      {"AS KD 9H 7C 4S 3D 2H", "high card Ace"},
      {"KS KD 9H 7C 4S 3D 2H", "a pair of Kings"},
      {"2S 2D 9H 7C 4S KD JH", "a pair of Deuces"},
      {"JS JD 8H 8C 4S 3D 2H", "two pair, Jacks and Eights"},
      {"JS JD 8H 8C 4S 4D AH", "two pair, Jacks and Eights"},
      {"9S 9D 9H 7C 4S 3D KH", "three of a kind, Nines"},
      {"TS JD QH KC AS 3D 2H", "a straight, Ten to Ace"},
      {"AS 2D 3H 4C 5S KD KH", "a straight, Ace to Five"},
      {"2S 3D 4H 5C 6S KD KH", "a straight, Deuce to Six"},
      {"AH 9H 7H 4H 2H KD QS", "a flush, Ace high"},
      {"KS KD KH 4C 4S 2D 7H", "a full house, Kings full of Fours"},
      {"KS KD KH 4C 4S 4D 7H", "a full house, Kings full of Fours"},
      {"9S 9D 9H 9C 4S 3D KH", "four of a kind, Nines"},
      {"5S 6S 7S 8S 9S KD KH", "a straight flush, Five to Nine"},
      {"AC 2C 3C 4C 5C KD KH", "a straight flush, Ace to Five"},
      {"TH JH QH KH AH 2C 3D", "a Royal Flush"},
  };
  for (const Case& c : cases) EXPECT_EQ(Described(c.cards), c.text) << c.cards;
  // Values that cannot make the category name the category alone.
  EXPECT_EQ(HandHistoryWriter::HandText(HandType::Pair, {-1, -1, -1, -1, -1}), "a pair");
  EXPECT_EQ(HandHistoryWriter::HandText(HandType::Straight, {10, -1, -1, -1, -1}), "a straight");
  EXPECT_EQ(HandHistoryWriter::HandText(HandType::FullHouse, {12, 0, -1, -1, -1}), "a full house");
}

// The local wall clock with its zone, and US Eastern time in brackets, across both
// countries' changes of the clocks.
TEST(HandHistory, TimesCarryTheirZoneAndEasternTime) {
  {
    const Zone berlin("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case {
      engine::DateTime local;
      const char* text;
    } cases[] = {
        {{2026, 12, 23, 17, 21, 16}, "2026/12/23 17:21:16 CET [2026/12/23 11:21:16 ET]"},
        {{2026, 7, 1, 12, 0, 0}, "2026/07/01 12:00:00 CEST [2026/07/01 06:00:00 ET]"},
        {{2026, 3, 20, 12, 0, 0}, "2026/03/20 12:00:00 CET [2026/03/20 07:00:00 ET]"},  // US already on daylight time
        {{2026, 1, 1, 3, 0, 0}, "2026/01/01 03:00:00 CET [2025/12/31 21:00:00 ET]"},
    };
    for (const Case& c : cases) EXPECT_EQ(HandHistoryWriter::TimeText(c.local), c.text);
  }
  {
    const Zone utc("UTC0");
    EXPECT_EQ(HandHistoryWriter::TimeText({2026, 5, 1, 9, 0, 0}), "2026/05/01 09:00:00 UTC [2026/05/01 05:00:00 ET]");
  }
  // 2026: daylight time from 8 March 07:00 UTC to 1 November 06:00 UTC.
  auto eastern = [](engine::DateTime utc) { return HandHistoryWriter::Eastern(utc.ToSeconds()).ToString(); };
  EXPECT_EQ(eastern({2026, 3, 8, 6, 59, 59}), "2026-03-08 01:59:59");
  EXPECT_EQ(eastern({2026, 3, 8, 7, 0, 0}), "2026-03-08 03:00:00");
  EXPECT_EQ(eastern({2026, 11, 1, 5, 59, 59}), "2026-11-01 01:59:59");
  EXPECT_EQ(eastern({2026, 11, 1, 6, 0, 0}), "2026-11-01 01:00:00");
}

// The layout around the action: header, table, seats and blinds, hole cards.
TEST(HandHistory, HeaderSeatsBlindsAndHoleCards) {
  const Zone utc("UTC0");
  HandRecord h = Base();
  h.actions.push_back({Street::Preflop, Seat::Player, Kind::Fold, 0, false});
  h.result = GameState::PlayerFold;
  h.playerBet = 5;
  h.bankBet = 10;
  const std::string text = HandHistoryWriter::Format(h);
  EXPECT_EQ(text,
            "PokerStars Hand #42:  Hold'em No Limit (5000/10000) - 2026/05/01 09:03:07 UTC [2026/05/01 05:03:07 ET]\n"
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
  h.playerValues = {13, 12, 10, 9, 8};
  h.bankHand = HandType::ThreeOfAKind;
  h.bankValues = {6, 13, 12, -1, -1};
  h.playerBet = 80;
  h.bankBet = 80;
  const std::string text = HandHistoryWriter::Format(h);
  EXPECT_THAT(text, HasSubstr("Player: raises 10000 to 20000\nLucky Lou: calls 10000\n"
                              "*** FLOP *** [2c 7d 9s]\nLucky Lou: checks\nPlayer: bets 20000\n"
                              "Lucky Lou: raises 40000 to 60000\nPlayer: calls 40000\n"
                              "*** TURN *** [2c 7d 9s] [Th]\nPlayer: checks\nLucky Lou: checks\n"
                              "*** RIVER *** [2c 7d 9s Th] [Js]\n"));
  EXPECT_THAT(text, HasSubstr("*** SHOW DOWN ***\nLucky Lou: shows [7c 7h] (three of a kind, Sevens)\n"
                              "Player: shows [As Kd] (high card Ace)\nLucky Lou collected 160000 from pot\n"));
  EXPECT_THAT(text,
              HasSubstr("Board [2c 7d 9s Th Js]\n"
                        "Seat 1: Player (button) (small blind) showed [As Kd] and lost with high card Ace\n"
                        "Seat 2: Lucky Lou (big blind) showed [7c 7h] and won (160000) with three of a kind, Sevens\n"));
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
  h.playerValues = h.bankValues = {6, -1, -1, -1, -1};
  h.playerBet = 500;
  h.bankBet = 500;
  const std::string text = HandHistoryWriter::Format(h);
  EXPECT_THAT(text, HasSubstr("Player: raises 490000 to 500000 and is all-in\nLucky Lou: calls 490000 and is all-in\n"
                              "*** FLOP *** [2c 7d 9s]\n*** TURN *** [2c 7d 9s] [Th]\n*** RIVER *** [2c 7d 9s Th] [Js]\n"
                              "*** SHOW DOWN ***\n"));
  EXPECT_THAT(text, HasSubstr("Player collected 500000 from pot\nLucky Lou collected 500000 from pot\n"));
  EXPECT_THAT(text, HasSubstr("Seat 1: Player (button) (small blind) showed [As Kd] and won (500000) with a straight, "
                              "Seven to Jack\n"));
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

// Walking out of an undecided hand forfeits the player's bets: the layout shows the fold
// where the leave came, the player leaving, and the pot going to the bank.
TEST(HandHistory, AnAbandonedHandShowsTheLeave) {
  HandRecord h = Base();
  h.board = {C(1, 3), C(6, 2), C(8, 0)};
  h.actions.insert(h.actions.end(), {{Street::Preflop, Seat::Player, Kind::Call, 5, false},
                                     {Street::Preflop, Seat::Bank, Kind::Check, 0, false},
                                     {Street::Flop, Seat::Bank, Kind::Raise, 20, false},
                                     {Street::Flop, Seat::Player, Kind::Fold, 0, false}});
  h.abandoned = true;
  h.playerBet = 10;
  h.bankBet = 30;
  const std::string text = HandHistoryWriter::Format(h);
  EXPECT_THAT(text, HasSubstr("*** FLOP *** [2c 7d 9s]\nLucky Lou: bets 20000\nPlayer: folds\n"
                              "Player leaves the table\nUncalled bet (20000) returned to Lucky Lou\n"
                              "Lucky Lou collected 20000 from pot\n*** SUMMARY ***\nTotal pot 20000 | Rake 0\n"));
  EXPECT_THAT(text, HasSubstr("Seat 1: Player (button) (small blind) folded on the Flop\n"
                              "Seat 2: Lucky Lou (big blind) collected (20000)\n"));
  EXPECT_EQ(h.PlayerNet(), -10);

  // Decided before the leave (the cards were being shown): paid by the verdict, then gone.
  h.actions.pop_back();
  h.actions.push_back({Street::Flop, Seat::Player, Kind::Call, 20, false});
  h.board.insert(h.board.end(), {C(9, 1), C(10, 0)});
  h.result = GameState::PlayerWin;
  h.showdown = true;
  h.playerHand = HandType::HighCard;
  h.playerValues = {13, 12, 10, 9, 8};
  h.bankHand = HandType::HighCard;
  h.bankValues = {11, 10, 9, 7, 6};
  h.playerBet = 30;
  const std::string decided = HandHistoryWriter::Format(h);
  EXPECT_THAT(decided, HasSubstr("Player collected 60000 from pot\nPlayer leaves the table\n*** SUMMARY ***\n"));
  EXPECT_THAT(decided, Not(HasSubstr("folds")));
  EXPECT_EQ(h.PlayerNet(), 30);
}

// A kept folder numbers on from its last run and remembers when that run's last hand was
// dealt; a run without one starts somewhere no other run is likely to be.
TEST(HandNumbers, AFolderCarriesOnAndARunAloneStartsAtRandom) {
  const soak_support::TempDir dir("hand_numbers");
  std::int64_t last = 0;
  {
    sim::HandNumbers numbers(dir.path);
    ASSERT_TRUE(numbers.Kept());
    EXPECT_FALSE(numbers.LastDealt());
    const std::int64_t first = numbers.Take({2026, 5, 1, 9, 0, 0});
    EXPECT_GE(first, sim::HandNumbers::kLowest);
    EXPECT_LE(first, sim::HandNumbers::kHighest);
    last = numbers.Take({2026, 5, 1, 9, 0, 13});
    EXPECT_EQ(last, first + 1);
    // A second run on the same folder meanwhile must not hand out the same numbers.
    sim::HandNumbers meanwhile(dir.path);
    EXPECT_FALSE(meanwhile.Kept());
    EXPECT_NE(meanwhile.Take({2026, 5, 1, 9, 0, 0}), last + 1);
  }
  {
    sim::HandNumbers numbers(dir.path);
    ASSERT_TRUE(numbers.Kept());
    ASSERT_TRUE(numbers.LastDealt());
    EXPECT_EQ(*numbers.LastDealt(), (engine::DateTime{2026, 5, 1, 9, 0, 13}));
    EXPECT_EQ(numbers.Take({2026, 5, 2, 9, 0, 0}), last + 1);
  }
  // A record a power cut tore starts afresh rather than from what it half says.
  {
    std::ofstream(dir.path / sim::HandNumbers::kFileName, std::ios::trunc) << "1000000000000007 -1 0123";
    sim::HandNumbers numbers(dir.path);
    EXPECT_FALSE(numbers.LastDealt());
    EXPECT_NE(numbers.Take({2026, 5, 3, 9, 0, 0}), 1000000000000007);
  }
  sim::HandNumbers a, b;
  EXPECT_NE(a.Take({}), b.Take({}));
}

// The jobs of a run number their hands from blocks the run sets aside: the folder's next
// run starts after every block, a block runs into no other, and the folder keeps the last
// hand of any job.
TEST(HandNumbers, BlocksSetAsideForJobsAreKeptAndNeverOverrun) {
  const soak_support::TempDir dir("hand_number_blocks");
  std::int64_t first = 0;
  {
    sim::HandNumbers run(dir.path);
    ASSERT_TRUE(run.Kept());
    first = run.Reserve(10);
    sim::HandNumbers job(first + 5, first + 10);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(job.Take({2026, 5, 1, 9, 0, i}), first + 5 + i);
    const std::int64_t past = job.Take({2026, 5, 1, 9, 0, 6});
    EXPECT_TRUE(past < first || past > first + 10) << past - first;
    run.NoteDealt({2026, 5, 1, 9, 30, 0});
    run.NoteDealt({2026, 5, 1, 9, 10, 0});  // an earlier hand of another job
  }
  sim::HandNumbers next(dir.path);
  ASSERT_TRUE(next.LastDealt());
  EXPECT_EQ(*next.LastDealt(), (engine::DateTime{2026, 5, 1, 9, 30, 0}));
  EXPECT_EQ(next.Take({2026, 5, 2, 9, 0, 0}), first + 10);

  // A block that reaches past the range leaves what follows it to a random start.
  sim::HandNumbers top(sim::HandNumbers::kHighest - 1);
  EXPECT_EQ(top.Reserve(5), sim::HandNumbers::kHighest - 1);
  const std::int64_t after = top.Take({});
  EXPECT_GE(after, sim::HandNumbers::kLowest);
  EXPECT_LT(after, sim::HandNumbers::kHighest - 1);
}

// Written hands take their numbers as they go, and each sitting at a table its own name.
TEST(HandHistory, WrittenHandsAreNumberedAndTablesNamedBySitting) {
  sim::HandNumbers numbers;
  std::ostringstream out;
  HandHistoryWriter writer(out, numbers);
  HandRecord h = Base();
  h.actions.push_back({Street::Preflop, Seat::Player, Kind::Fold, 0, false});
  h.result = GameState::PlayerFold;
  h.playerBet = 5;
  h.bankBet = 10;
  for (int sitting : {1, 1, 2}) {
    h.sitting = sitting;
    writer.Write(h);
  }
  std::vector<std::int64_t> hands;
  std::vector<std::string> tables;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("PokerStars Hand #", 0) == 0) hands.push_back(std::stoll(line.substr(17)));
    if (line.rfind("Table '", 0) == 0) tables.push_back(line.substr(7, line.find('\'', 7) - 7));
  }
  ASSERT_EQ(hands.size(), 3u);
  EXPECT_EQ(hands[1], hands[0] + 1);
  EXPECT_EQ(hands[2], hands[1] + 1);
  ASSERT_EQ(tables.size(), 3u);
  EXPECT_EQ(tables[0], "Level 1 - " + std::to_string(hands[0]));
  EXPECT_EQ(tables[1], tables[0]);
  EXPECT_EQ(tables[2], "Level 1 - " + std::to_string(hands[2]));
}

}  // namespace
