#include "economy/mission_manager.h"

#include "economy/chip_manager.h"
#include "economy/gem_manager.h"
#include "game/utilities.h"
#include "engine/log.h"

namespace {

bool MeetsChallenge(CorvalenGame::TexasHoldEm::HandType type, int challengeType) {
  using CorvalenGame::TexasHoldEm::HandType;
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

void MissionManager::CheckDailyChallenge(CorvalenGame::TexasHoldEm::HandType playerType) {
  const auto& settings = world().settings();
  if (settings.GetInt(Keys::INT_DAILY_CHALLENGE_STATE) == 0 &&
      MeetsChallenge(playerType, settings.GetInt(Keys::INT_DAILY_CHALLENGE_TYPE)))
    CompleteDailyChallenge();
}

void MissionManager::AddGamePlay() { Utilities::IncreaseByOne(Keys::INT_DAILY_GAME_PLAY); }

void MissionManager::AddChipEarned(int amount) { Utilities::IncreaseByAmount(Keys::INT_DAILY_CHIP_EARN, amount); }

// Each claim sets its flag before anything pays: the host hears of a gem reward only once
// the flag is on disk (the world saves before every host call), and a chip reward is
// saved with its flag in the frame's one write.
void MissionManager::ClaimReward1() {
  world().settings().SetInt(Keys::INT_MISSION1_CLAIMED, 1);
  if (ChipManager::Instance) {
    ChipManager::Instance->AddChip(kChipReward);
  } else {
    engine::Log::Write("No ChipManager for ClaimReward1");
  }
}

void MissionManager::ClaimReward2() {
  world().settings().SetInt(Keys::INT_MISSION2_CLAIMED, 1);
  if (GemManager::Instance) {
    GemManager::Instance->AskForGemFromServer(kGemReward);
  } else {
    engine::Log::Write("No GemManager for ClaimReward2");
  }
}

void MissionManager::ClaimReward3(int amount) {
  world().settings().SetInt(Keys::INT_MISSION3_CLAIMED, 1);
  if (GemManager::Instance) {
    GemManager::Instance->AskForGemFromServer(amount);
  } else {
    engine::Log::Write("No GemManager for ClaimReward3");
  }
}

int MissionManager::ChallengeReward(int challengeType) {
  switch (challengeType) {
    case 0: return 1000;
    case 1: return 2000;
    case 2: return 3000;
    default: return 0;
  }
}
