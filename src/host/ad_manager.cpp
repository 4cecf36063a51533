#include "host/ad_manager.h"

#include "engine/log.h"
#include "engine/world.h"
#include "host/host_targets.h"
#include "host/java_activity.h"
#include "game/enums.h"

namespace CorvalenGame::Core {
namespace {
void SendEvent(const char* name) {
  if (JavaActivity::Instance) JavaActivity::Instance->SendFirebaseLogEvent(name);
}
}  // namespace

void AdManager::Awake() {
  if (Instance && Instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
}

void AdManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void AdManager::RunResumeCallbacks() {
  // Taken out before they run: a continuation that registers the next one (directly or
  // through a skipped request) keeps it instead of losing it to the clean-up.
  engine::Event<> callbacks = std::move(onResumeEvent);
  onResumeEvent.Clear();
  callbacks.Invoke();
}

void AdManager::ShowIntersitial() {
  SendEvent("velto_interstitial_call");
  if (isAfterRewardedVideo) {
    SendEvent("velto_ignore_interstitial_after_RV");
    isAfterRewardedVideo = false;
    RunResumeCallbacks();
    return;
  }
  if (timer <= 0) {
    StartRoutine(Countdown());
    if (JavaActivity::Instance) JavaActivity::Instance->ShowAdIfNecessary();
    return;
  }
  SendEvent("velto_ignore_interstitial_while_CD");
  RunResumeCallbacks();
}

void AdManager::OnGameResume() { RunResumeCallbacks(); }

void AdManager::OnRewardedVideoCompleted(int vidType) {
  if (vidType != static_cast<int>(Enums::VideoType::Peek)) return;
  if (PeekHostTarget::Instance) PeekHostTarget::Instance->Peek();
  isAfterRewardedVideo = true;
  SendEvent("peek_rewarded_video_completed");
}

engine::Routine AdManager::Countdown() {
  timer = cooldown;
  while (timer > 0) {
    co_await engine::ProgressSeconds(1);  // only counts down until the last
    --timer;
  }
  timer = 0;
}

engine::Routine AdManager::TimeoutCheck() {
  engine::Log::Write("TimeoutCheck");
  int counter = timeout;
  do {
    co_await engine::ProgressSeconds(1);  // only counts down until the last
    --counter;
  } while (counter > 0);
  adTimeoutRoutine = {};
  onTimeoutEvent.Invoke();
}

void AdManager::StartTimeoutCheck() {
  adTimeoutRoutine.Stop();
  adTimeoutRoutine = StartRoutine(TimeoutCheck());
}

}  // namespace CorvalenGame::Core
