/*
 * Drives ChooseBankAction as a pure decision, with no world, cards or clock. A table of cases
 * supplies the situation and the scripted random answers, and one loop copies each row into a
 * BankSituation, calls the policy and compares both the choice and the random ranges it asked for.
 * Logging the ranges pins down the odds as well as the outcome. A second test passes its own
 * BankPolicyData to show that a threshold comes from data.
 */
#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

#include "table/bank.h"
#include "table/bank_policy.h"

using namespace CorvalenGame::TexasHoldEm;

namespace {

using A = Enums::Action;
using C = HandCondition;
using St = BankSituation::Street;
using Range = std::pair<int, int>;

// The rows initialise this struct by position, so a field added or moved here shifts the meaning
// of the values in kCases.
struct Case {
  const char* name;
  C grade;
  St street;
  // The price to call is the difference: 80 against 10 is 70, within the 4 big blinds (80) a bad
  // hand pays preflop, while 100 against 10 is 90 and folds.
  int playerBet, bankBet;
  // Both stacks limit a raise. Facing a price of 300 with 450 behind, the bank has 150 left to
  // raise with, even though the player holds 1000.
  int playerStack, bankStack;
  // Lower bound for a raise: a draw of 1 gives 1 x 20 = 20, which a minimum of 80 lifts to 80.
  int minRaise;
  // Holds good and very good hands to a call; a god hand re-raises regardless.
  bool bankRaised;
  std::vector<int> draws;  // what the random source answers, in order
  BankChoice expected;
  // The upper bound is exclusive: {1, 7} stands for 1 to 6 big blinds, so an answer of 3 opens for
  // 60. An empty list asserts that the choice involves no chance.
  std::vector<Range> asked;  // the ranges the policy draws from, in order
};

// Big blind 20 throughout; stacks are behind the bets.
const std::vector<Case> kCases = {
    // Nothing to call.
    {"weak checks", C::Bad, St::Flop, 20, 20, 1000, 1000, 20, false, {}, {A::Check, 0}, {}},
    {"soso checks", C::SoSo, St::River, 0, 0, 1000, 1000, 20, false, {}, {A::Check, 0}, {}},
    {"irrational checks", C::Irrational, St::Turn, 0, 0, 1000, 1000, 20, false, {}, {A::Check, 0}, {}},
    {"good opens 1-6 bb", C::Good, St::Flop, 0, 0, 1000, 1000, 20, false, {3}, {A::Raise, 60}, {{1, 7}}},
    {"very good opens 7-20 bb", C::VeryGood, St::Turn, 0, 0, 1000, 1000, 20, false, {20}, {A::Raise, 400}, {{7, 21}}},
    {"god opens 7-20 bb before the river", C::God, St::Flop, 0, 0, 1000, 1000, 20, false, {7}, {A::Raise, 140},
     {{7, 21}}},
    {"god shoves the river", C::God, St::River, 0, 0, 700, 900, 20, false, {}, {A::Raise, 700}, {}},
    {"open capped by the player's stack", C::VeryGood, St::Flop, 0, 0, 100, 1000, 20, false, {10}, {A::Raise, 100},
     {{7, 21}}},
    {"open capped by the bank's stack", C::Good, St::Flop, 0, 0, 1000, 50, 20, false, {6}, {A::Raise, 50}, {{1, 7}}},
    {"open lifted to the minimum raise", C::Good, St::Flop, 0, 0, 1000, 1000, 80, false, {1}, {A::Raise, 80},
     {{1, 7}}},
    // Facing a bet: the bad hand.
    {"bad calls a small preflop price", C::Bad, St::Preflop, 80, 10, 1000, 1000, 20, false, {}, {A::Call, 0}, {}},
    {"bad folds a preflop price over 4 bb", C::Bad, St::Preflop, 100, 10, 1000, 1000, 20, false, {}, {A::Fold, 0},
     {}},
    {"bad folds any price after the flop", C::Bad, St::Flop, 20, 0, 1000, 1000, 20, false, {}, {A::Fold, 0}, {}},
    // The so-so hand.
    {"soso calls up to 10 bb", C::SoSo, St::Turn, 200, 0, 1000, 1000, 20, false, {}, {A::Call, 0}, {}},
    {"soso folds over 10 bb", C::SoSo, St::Turn, 210, 0, 1000, 1000, 20, false, {}, {A::Fold, 0}, {}},
    // The good hand.
    {"good re-raises a small price", C::Good, St::Flop, 80, 0, 1000, 1000, 20, false, {5}, {A::Raise, 100},
     {{4, 10}}},
    {"good calls a middle price", C::Good, St::Flop, 90, 0, 1000, 1000, 20, false, {}, {A::Call, 0}, {}},
    {"good folds a big price three times in four", C::Good, St::Flop, 240, 0, 1000, 1000, 20, false, {1},
     {A::Fold, 0}, {{0, 4}}},
    {"good calls a big price one time in four", C::Good, St::Flop, 240, 0, 1000, 1000, 20, false, {0},
     {A::Call, 0}, {{0, 4}}},
    {"good only calls after raising this street", C::Good, St::Flop, 40, 0, 1000, 1000, 20, true, {}, {A::Call, 0},
     {}},
    {"good only calls with no room to raise", C::Good, St::Flop, 40, 0, 0, 1000, 20, false, {}, {A::Call, 0}, {}},
    // The very good hand.
    {"very good re-raises the price", C::VeryGood, St::Turn, 300, 0, 1000, 1000, 20, false, {}, {A::Raise, 300}, {}},
    {"very good re-raise capped by the bank's room", C::VeryGood, St::Turn, 300, 0, 1000, 450, 20, false, {},
     {A::Raise, 150}, {}},
    {"very good only calls after raising", C::VeryGood, St::Turn, 300, 0, 1000, 1000, 20, true, {}, {A::Call, 0},
     {}},
    // The god hand re-raises even after raising.
    {"god re-raises the price", C::God, St::Turn, 100, 0, 1000, 1000, 20, true, {}, {A::Raise, 100}, {}},
    {"god re-raises twice the price on the river", C::God, St::River, 100, 0, 1000, 1000, 20, false, {},
     {A::Raise, 200}, {}},
    {"god only calls with no room", C::God, St::River, 100, 0, 1000, 100, 20, false, {}, {A::Call, 0}, {}},
    // An irrational or not yet graded hand calls whatever the price.
    {"irrational calls", C::Irrational, St::River, 900, 0, 1000, 1000, 20, false, {}, {A::Call, 0}, {}},
    {"ungraded calls", C::NotEvaluateYet, St::Flop, 900, 0, 1000, 1000, 20, false, {}, {A::Call, 0}, {}},
};

}  // namespace

TEST(BankPolicy, ChoosesByGradeStreetPriceAndStacks) {
  for (const Case& c : kCases) {
    // Puts the row's name into any failure below, since all rows share the same assertions.
    SCOPED_TRACE(c.name);
    BankSituation s;
    s.grade = c.grade;
    s.street = c.street;
    s.bigBlind = 20;
    s.playerBet = c.playerBet;
    s.bankBet = c.bankBet;
    s.playerStack = c.playerStack;
    s.bankStack = c.bankStack;
    s.minRaise = c.minRaise;
    s.bankRaisedThisStreet = c.bankRaised;
    // A fresh copy for each row, because the lambda consumes the answers while kCases stays const.
    std::deque<int> answers(c.draws.begin(), c.draws.end());
    std::vector<Range> asked;
    const BankChoice got = ChooseBankAction(s, [&](int lo, int hi) {
      asked.emplace_back(lo, hi);
      // front() on an empty deque is undefined, so a surplus draw is reported and answered with
      // the low bound, which lets the remaining checks and rows still run.
      if (answers.empty()) {
        ADD_FAILURE() << "an unexpected draw";
        return lo;
      }
      const int v = answers.front();
      answers.pop_front();
      return v;
    });
    EXPECT_EQ(static_cast<int>(got.action), static_cast<int>(c.expected.action));
    EXPECT_EQ(got.amount, c.expected.amount);
    // Compares number, order and bounds of the draws, so a scripted answer that was never
    // requested fails here too.
    EXPECT_EQ(asked, c.asked);
  }
}

TEST(BankPolicy, DesignerDataMovesTheThresholds) {
  BankPolicyData looser;
  looser.sosoCallMaxBB = 20;
  BankSituation s;
  s.grade = C::SoSo;
  s.street = St::Flop;
  s.bigBlind = 20;
  s.playerBet = 300;
  s.playerStack = s.bankStack = 1000;
  auto noDraw = [](int lo, int) { return lo; };
  // 300 is 15 big blinds: over the default so-so limit of 10 (200 chips), but under the looser
  // limit of 20 (400 chips).
  EXPECT_EQ(ChooseBankAction(s, noDraw).action, A::Fold);
  EXPECT_EQ(ChooseBankAction(s, noDraw, looser).action, A::Call);
}
