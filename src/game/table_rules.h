#pragma once

// The table's fixed thresholds, read by the table and by anything that accounts for what
// the table does (the simulator's ledger, the tests).
struct TableRules {
  // A seat whose stack is at most this share of a buy-in buys in again: the bank at the
  // next deal, the player through the in-game buy-in offer.
  static constexpr double kRebuyShareOfBuyIn = 0.4;
  // After a hand the player wins, the opponent leaves once both stacks together reach this
  // many buy-ins.
  static constexpr int kOpponentLeavesAtBuyIns = 10;

  static constexpr bool NeedsRebuy(int stack, int buyIn) {
    return static_cast<double>(buyIn) * kRebuyShareOfBuyIn >= static_cast<double>(stack);
  }
};
