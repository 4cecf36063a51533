#pragma once
#include <functional>
#include <string>

#include "engine/event.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/widgets.h"
#include "host/host_targets.h"

class FadeInOutEffect;

// Mirror of the host's gem balance and the game's only way to ask the host for gems or
// to spend them. Adding is optimistic (the panel counts up while the host settles the
// number); spending waits behind a full-screen panel for the host's confirmation, at most
// kConsumeTimeout seconds, and only a confirmed spend runs its follow-up.
class GemManager : public engine::Component, public CorvalenGame::Core::GemHostTarget {
 public:
  static inline thread_local GemManager* Instance = nullptr;

  static constexpr float kAddTransitionTime = 1.0f;
  static constexpr double kSyncPollInterval = 0.1;
  static constexpr double kConsumeTimeout = 10;

  // Scene references.
  engine::Handle<engine::Text> txAmount;
  engine::Handle<FadeInOutEffect> waitingPanel;

  int Amount = 0;                     // last balance the host reported
  engine::Event<> consumeCallbackEvent;  // follow-ups of the pending spend

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void AskForGemFromServer(int n);
  void ConsumeGemFromServer(int n, std::function<void()> action);
  // Host messages: setGems, updateGemUI, onConsumeResultReceived.
  void SetAmount(int targetAmount) override;
  void UpdateGemPanel() override;
  void ConsumeCallback() override;

  engine::Routine NumberTransition(int originalAmount, int changeAmount, float transitionTime);
  engine::Routine WaitingForSync();
  engine::Routine TimeOutCheck();

  bool IsAdding() const { return addingRoutine.IsRunning(); }
  bool IsWaitingForConsume() const { return waitingRoutine.IsRunning(); }

 private:
  // The latest count-up: a report waits for it, not for an older one that ends first.
  engine::RoutineHandle addingRoutine;
  engine::RoutineHandle waitingRoutine;
};
