/*
 * Names verdicts and settles a showdown by comparing two hands that must already be evaluated.
 */
#include "rules/game_model.h"

#include "engine/log.h"

namespace CorvalenGame::TexasHoldEm {

std::string GameStateName(GameState state) {
  switch (state) {
    case GameState::Normal:
      return "Normal";
    case GameState::PlayerWin:
      return "PlayerWin";
    case GameState::BankWin:
      return "BankWin";
    case GameState::Tie:
      return "Tie";
    case GameState::PlayerFold:
      return "PlayerFold";
    case GameState::BankFold:
      return "BankFold";
  }
  return std::to_string(static_cast<int>(state));
}

// With both hands set, this replaces any earlier verdict, a fold included.
void GameModel::Judge() {
  if (!playerHand || !bankHand) return;  // nothing to judge before AddBothHand
  engine::Log::Write("PlayerType:" + playerHand->ToString());
  engine::Log::Write("BankType:" + bankHand->ToString());

  // Category is compared first, then the five ordering values; two flushes with the same five
  // values satisfy neither test and tie.
  if (*playerHand > *bankHand)
    currentGameState = GameState::PlayerWin;
  else if (*playerHand < *bankHand)
    currentGameState = GameState::BankWin;
  else
    currentGameState = GameState::Tie;
}

}  // namespace CorvalenGame::TexasHoldEm
