#pragma once
#include "game/keys.h"
#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "rules/hand.h"

// The three daily missions: play 10 hands, win 500 chip units, and today's bonus hand at
// a showdown. Progress lives in the settings store only. The day rule runs once, when the
// manager is created: a game left running past midnight keeps its day until restarted.
class MissionManager : public engine::Component {
 public:
  static inline thread_local MissionManager* Instance = nullptr;

  static constexpr int kHandsGoal = 10;
  static constexpr int kChipsGoal = 500;
  static constexpr int kChipReward = 1000;
  static constexpr int kGemReward = 500;
  static constexpr int kChallengeTypeCount = 3;  // straight, flush, full house

  void Awake() override {
    if (Instance && Instance != this) {
      world().Destroy(&gameObject());
      return;
    }
    Instance = this;
    if (!world().settings().HasKey(Keys::INT_CUR_DAY) || IsDayChange()) ResetData();
  }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  // Any date other than the stored day. A stored day after today (a clock set back, a
  // damaged file) counts too: waiting for it would freeze the missions until then.
  bool IsDayChange() const {
    const auto& store = world().settings();
    const engine::DateTime today = world().clock().Now();
    return store.GetInt(Keys::INT_CUR_YEAR) != today.year || store.GetInt(Keys::INT_CUR_MONTH) != today.month ||
           store.GetInt(Keys::INT_CUR_DAY) != today.day;
  }

  void ResetData() {
    auto& store = world().settings();
    const engine::DateTime today = world().clock().Now();
    store.SetInt(Keys::INT_CUR_DAY, today.day);
    store.SetInt(Keys::INT_CUR_MONTH, today.month);
    store.SetInt(Keys::INT_CUR_YEAR, today.year);
    for (const char* key : {Keys::INT_DAILY_GAME_PLAY, Keys::INT_DAILY_CHIP_EARN, Keys::INT_DAILY_CHALLENGE_STATE,
                            Keys::INT_MISSION1_CLAIMED, Keys::INT_MISSION2_CLAIMED, Keys::INT_MISSION3_CLAIMED})
      store.SetInt(key, 0);
    store.SetInt(Keys::INT_DAILY_CHALLENGE_TYPE, world().random().Range(0, kChallengeTypeCount));
  }

  void CompleteDailyChallenge() { world().settings().SetInt(Keys::INT_DAILY_CHALLENGE_STATE, 1); }
  // The table asks right after judging a showdown: the player's category, won or lost,
  // completes today's challenge when it is the one asked for (straight, flush, full house).
  void CheckDailyChallenge(CorvalenGame::TexasHoldEm::HandType playerType);

  // Counters fed by the result panel; none of these flushes the store: the frame's end saves them.
  void AddGamePlay();
  void AddChipEarned(int amount);

  // Each pays first, then marks the mission claimed.
  void ClaimReward1();
  void ClaimReward2();
  void ClaimReward3(int amount);

  // The gem reward of a challenge type (1000, 2000, 3000), 0 for an unknown type.
  static int ChallengeReward(int challengeType);
};
