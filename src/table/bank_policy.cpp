/*
 * Turns the bank's grade and the chips on the table into one action. The amounts a raise may take
 * are worked out first; then the grade decides, by one set of rules when there is nothing to call
 * and another when facing a bet.
 */
#include "table/bank_policy.h"

#include <algorithm>

#include "table/bank.h"

namespace CorvalenGame::TexasHoldEm {

namespace {

BankChoice Raise(int amount) { return {Enums::Action::Raise, amount}; }

}  // namespace

BankChoice ChooseBankAction(const BankSituation& s, const BankDraw& draw, const BankPolicyData& d) {
  using A = Enums::Action;
  using C = HandCondition;
  const int bb = s.bigBlind;
  const bool river = s.street == BankSituation::Street::River;
  const int callAmount = s.playerBet - s.bankBet;
  // What the bank has left after calling: with 20 bet, 100 behind and a player bet of 50, the call
  // is 30 and the room 70.
  const int bankRoom = s.bankBet + s.bankStack - s.playerBet;
  const int raiseCap = std::min(bankRoom, s.playerStack);
  // Lowered along with the cap, so the floor never exceeds it and a short stack can still raise
  // all it has.
  const int raiseFloor = std::min({s.minRaise, bankRoom, s.playerStack});
  auto bounded = [&](int x) { return x > raiseCap ? raiseCap : std::max(x, raiseFloor); };
  // The draw excludes its upper end, hence the + 1: a range of 1 to 6 at a big blind of 10 gives
  // 10 to 60 in tens.
  auto drawBB = [&](int lo, int hi) { return draw(lo, hi + 1) * bb; };

  if (callAmount == 0) {
    switch (s.grade) {
      case C::Good: return Raise(bounded(drawBB(d.goodOpenMinBB, d.goodOpenMaxBB)));
      case C::God:
        if (river) return Raise(raiseCap);
        [[fallthrough]];
      case C::VeryGood: return Raise(bounded(drawBB(d.strongOpenMinBB, d.strongOpenMaxBB)));
      default: return {A::Check, 0};
    }
  }

  const BankChoice call{A::Call, 0};
  const BankChoice fold{A::Fold, 0};
  switch (s.grade) {
    case C::Bad:
      return s.street == BankSituation::Street::Preflop && callAmount <= d.badPreflopCallMaxBB * bb ? call : fold;
    case C::SoSo: return callAmount > d.sosoCallMaxBB * bb ? fold : call;
    case C::Good:
      if (raiseCap == 0 || s.bankRaisedThisStreet) return call;
      // With one in 4, a draw of 0 calls and 1 to 3 fold.
      if (callAmount >= d.goodFoldFromBB * bb) return draw(0, d.goodCallOneIn) != 0 ? fold : call;
      if (callAmount > d.goodReraiseUpToBB * bb) return call;
      return Raise(bounded(drawBB(d.goodReraiseMinBB, d.goodReraiseMaxBB)));
    case C::VeryGood:
      if (raiseCap == 0 || s.bankRaisedThisStreet) return call;
      return Raise(bounded(callAmount));
    case C::God:
      // Unlike Good and VeryGood, this grade may raise again in the same street, until the cap
      // reaches 0.
      if (raiseCap == 0) return call;
      return Raise(bounded(river ? d.godRiverRaiseTimesPrice * callAmount : callAmount));
    case C::Irrational:
    case C::NotEvaluateYet: return call;
  }
  return call;
}

}  // namespace CorvalenGame::TexasHoldEm
