#pragma once
#include <string>

#include "rules/hand.h"

namespace CorvalenGame::TexasHoldEm {

// The verdict of one hand.
enum class GameState {
  Normal = 0,  // no verdict yet
  PlayerWin = 1,
  BankWin = 2,
  Tie = 3,
  PlayerFold = 4,
  BankFold = 5,
};

// The enumeration name ("PlayerWin"); a value outside the enumeration gives its number.
std::string GameStateName(GameState state);

// The judge of one hand; a new one is made for every hand. It refers to the seats' hands,
// which outlive it.
class GameModel {
 public:
  void AddBothHand(Hand& _playerHand, Hand& _bankHand) {
    playerHand = &_playerHand;
    bankHand = &_bankHand;
  }
  void PlayerFold() { currentGameState = GameState::PlayerFold; }
  void BankFold() { currentGameState = GameState::BankFold; }
  // Decides a showdown, and completes the day's bonus challenge when the player's final
  // hand is of the required category, won or lost.
  void Judge();
  GameState GetGameState() const { return currentGameState; }

 private:
  Hand* bankHand = nullptr;
  Hand* playerHand = nullptr;
  GameState currentGameState = GameState::Normal;
};

}  // namespace CorvalenGame::TexasHoldEm
