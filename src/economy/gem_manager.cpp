#include "economy/gem_manager.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/format.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/utilities.h"
#include "host/java_activity.h"
#include "ui/fade_in_out_effect.h"

using CorvalenGame::Core::GemHostTarget;
using CorvalenGame::Core::JavaActivity;

void GemManager::Awake() {
  if (Instance && Instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
  GemHostTarget::Instance = this;
}

void GemManager::OnDestroy() {
  if (Instance != this) return;
  Instance = nullptr;
  if (GemHostTarget::Instance == this) GemHostTarget::Instance = nullptr;
}

void GemManager::Start() {
  if (Instance == this) UpdateGemPanel();
}

void GemManager::AskForGemFromServer(int n) {
  if (n <= 0) return;
  addingRoutine = StartRoutine(NumberTransition(Amount, n, kAddTransitionTime));
  if (JavaActivity::Instance) {
    JavaActivity::Instance->AskForGem(n);
  } else {
    engine::Log::Write("No JavaActivity for AskForGem");
  }
}

engine::Routine GemManager::NumberTransition(int originalAmount, int changeAmount, float transitionTime) {
  float elapsed = 0;
  while (elapsed < transitionTime) {
    const double shown = originalAmount + static_cast<double>(changeAmount) * (elapsed / transitionTime);
    // A host balance near the top of int plus a reward must not wrap to a negative text.
    constexpr double kTop = std::numeric_limits<int>::max(), kBottom = std::numeric_limits<int>::min();
    if (txAmount) txAmount->text = Utilities::GetGemFormat(static_cast<int>(std::clamp(shown, kBottom, kTop)));
    co_await engine::TweenFrame(elapsed, transitionTime);
  }
  // The host's balance report writes the final number, not this routine.
}

void GemManager::SetAmount(int targetAmount) {
  Amount = targetAmount;
  if (addingRoutine.IsRunning()) {
    StartRoutine(WaitingForSync());
  } else {
    UpdateGemPanel();
  }
}

engine::Routine GemManager::WaitingForSync() {
  while (addingRoutine.IsRunning()) co_await engine::Seconds(kSyncPollInterval);
  UpdateGemPanel();
}

void GemManager::UpdateGemPanel() {
  if (txAmount) txAmount->text = Utilities::GetGemFormat(Amount);
}

void GemManager::ConsumeGemFromServer(int n, std::function<void()> action) {
  if (n <= 0) return;
  if (waitingPanel) waitingPanel->Show();
  consumeCallbackEvent.Add(std::move(action));
  waitingRoutine = StartRoutine(TimeOutCheck());
  if (JavaActivity::Instance) {
    JavaActivity::Instance->ConsumeGems(n);
  } else {
    engine::Log::Write("No JavaActivity for ConsumeGems");
  }
}

engine::Routine GemManager::TimeOutCheck() {
  co_await engine::Seconds(kConsumeTimeout);
  if (waitingPanel) waitingPanel->Hide();
  // A spend the host did not confirm in time never runs its follow-up.
  consumeCallbackEvent.Clear();
}

void GemManager::ConsumeCallback() {
  if (!waitingRoutine.IsRunning()) {
    consumeCallbackEvent.Clear();  // late or unasked: runs nothing
    return;
  }
  // Taken out first, so a follow-up that starts another spend keeps that spend's own
  // action, timer and panel.
  engine::RoutineHandle timer = waitingRoutine;
  engine::Event<> actions;
  std::swap(actions, consumeCallbackEvent);
  actions.Invoke();
  timer.Stop();
  if (!waitingRoutine.IsRunning() && waitingPanel) waitingPanel->Hide();
}
