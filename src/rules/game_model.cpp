#include "rules/game_model.h"

#include "economy/keys.h"
#include "economy/mission_manager.h"
#include "engine/log.h"
#include "engine/world.h"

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

namespace {

// The category each stored challenge type asks for.
bool MeetsChallenge(HandType type, int challengeType) {
  switch (challengeType) {
    case 0:
      return type == HandType::Straight;
    case 1:
      return type == HandType::Flush;
    case 2:
      return type == HandType::FullHouse;
    default:
      return false;
  }
}

}  // namespace

void GameModel::Judge() {
  if (!playerHand || !bankHand) return;  // nothing to judge before AddBothHand
  engine::Log::Write("PlayerType:" + playerHand->ToString());
  engine::Log::Write("BankType:" + bankHand->ToString());

  if (auto* world = engine::World::Current()) {
    const auto& settings = world->settings();
    if (settings.GetInt(Keys::INT_DAILY_CHALLENGE_STATE) == 0 &&
        MeetsChallenge(playerHand->type, settings.GetInt(Keys::INT_DAILY_CHALLENGE_TYPE)) && MissionManager::Instance)
      MissionManager::Instance->CompleteDailyChallenge();
  }

  if (*playerHand > *bankHand)
    currentGameState = GameState::PlayerWin;
  else if (*playerHand < *bankHand)
    currentGameState = GameState::BankWin;
  else
    currentGameState = GameState::Tie;
}

}  // namespace CorvalenGame::TexasHoldEm
