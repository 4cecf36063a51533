#pragma once
#include <functional>

#include "game/enums.h"

namespace CorvalenGame::TexasHoldEm {

enum class HandCondition;

// The thresholds of the bank's choice, in big blinds: designer data, tuned by playing.
struct BankPolicyData {
  // Nothing to call: a Good hand opens with a raise drawn from this range, a VeryGood one
  // (or a God one before the river) from the second.
  int goodOpenMinBB = 1, goodOpenMaxBB = 6;
  int strongOpenMinBB = 7, strongOpenMaxBB = 20;
  // Facing a bet: a Bad hand calls only before the flop and up to this price.
  int badPreflopCallMaxBB = 4;
  // A SoSo hand folds above this price.
  int sosoCallMaxBB = 10;
  // A Good hand facing at least this price folds unless a draw of one in this many says call.
  int goodFoldFromBB = 12;
  int goodCallOneIn = 4;
  // A Good hand re-raises a price up to this, by an amount drawn from the range; between the
  // two prices it calls.
  int goodReraiseUpToBB = 4;
  int goodReraiseMinBB = 4, goodReraiseMaxBB = 9;
  // A God hand on the river raises this many times the price (else once the price).
  int godRiverRaiseTimesPrice = 2;
};

inline constexpr BankPolicyData kBankPolicy{};

// What the bank knows when it decides, as the table stands.
struct BankSituation {
  enum class Street { Preflop, Flop, Turn, River };
  HandCondition grade{};
  Street street = Street::Preflop;
  int bigBlind = 0;
  int playerBet = 0;  // on the table this street
  int bankBet = 0;
  int playerStack = 0;  // behind the bet
  int bankStack = 0;
  int minRaise = 0;  // the smallest raise allowed now
  bool bankRaisedThisStreet = false;
};

struct BankChoice {
  Enums::Action action = Enums::Action::Check;
  int amount = 0;  // the raise, above the call
  friend bool operator==(const BankChoice&, const BankChoice&) = default;
};

// A uniform integer in [lo, hiExclusive); the table passes the world's random source, so
// the draws (and their order) decide the game the simulator replays.
using BankDraw = std::function<int(int lo, int hiExclusive)>;

// The bank's action when it is its turn and it owes at most what the player has bet.
BankChoice ChooseBankAction(const BankSituation& s, const BankDraw& draw,
                            const BankPolicyData& data = kBankPolicy);

}  // namespace CorvalenGame::TexasHoldEm
