#pragma once
#include <functional>

#include "engine/event.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "game/parameters.h"

namespace CorvalenGame::Core {

// Turns the break between two hands into an interstitial request, keeps the cooldown
// between interstitials, and holds the continuations that run once the host resumes the
// game.
class AdManager : public engine::Component {
 public:
  static inline thread_local AdManager* Instance = nullptr;
  static constexpr int timeout = Parameters::AD_TIMEOUT;  // seconds of TimeoutCheck

  engine::Event<> onResumeEvent;   // continues the game after a break
  engine::Event<> onTimeoutEvent;  // run when TimeoutCheck ends
  int timer = 0;                   // seconds of cooldown left
  int cooldown = Parameters::AD_MINIMUM_INTERVAL;
  bool isAfterRewardedVideo = false;  // a peek video skips the next interstitial
  engine::RoutineHandle adTimeoutRoutine;

  void Awake() override;
  void OnDestroy() override;

  void SetCooldown(int i) { cooldown = i; }
  void ShowIntersitial();
  void SetOnResumeCallback(std::function<void()> callback) { onResumeEvent.Set(std::move(callback)); }
  void AddOnResumeCallback(std::function<void()> callback) { onResumeEvent.Add(std::move(callback)); }
  void AddOnTimeOutCallback(std::function<void()> callback) { onTimeoutEvent.Add(std::move(callback)); }
  void OnGameResume();
  void OnRewardedVideoCompleted(int vidType);

  engine::Routine Countdown();
  engine::Routine TimeoutCheck();
  // Starts TimeoutCheck as adTimeoutRoutine, replacing one that runs.
  void StartTimeoutCheck();

 private:
  void RunResumeCallbacks();
};

}  // namespace CorvalenGame::Core
