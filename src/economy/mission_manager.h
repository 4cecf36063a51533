#pragma once
#include "economy/keys.h"
#include "engine/game_object.h"
#include "engine/world.h"

// Daily missions. Only the challenge completion exists so far; the rest of the missions
// is built on top of it.
class MissionManager : public engine::Component {
 public:
  static inline MissionManager* Instance = nullptr;

  void Awake() override {
    if (Instance && Instance != this) {
      world().Destroy(&gameObject());
      return;
    }
    Instance = this;
  }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  void CompleteDailyChallenge() { world().settings().SetInt(Keys::INT_DAILY_CHALLENGE_STATE, 1); }
};
