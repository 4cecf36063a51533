#pragma once
#include <functional>
#include <string>

#include "engine/event.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "game/parameters.h"
#include "host/host_targets.h"

// Local mirror of the host's entry tickets (HP). The host owns the count and the refill
// rules; the game shows the count, runs the visible refill countdown between host
// messages and adds a ticket locally when it runs out. The host's next message wins.
class LifeManager : public engine::Component, public CorvalenGame::Core::LifeHostTarget {
 public:
  static inline thread_local LifeManager* Instance = nullptr;

  using Setter = std::function<void(const std::string&)>;

  // The host's defaults until its first message.
  int maxHp = Parameters::MAX_LIFE;
  int refillPeriod = Parameters::RECOVER_TIME;  // seconds of a countdown after a local refill
  int refillCountdown = -1;   // seconds to the next ticket; <= 0: no countdown
  engine::Event<const std::string&> onRefillTimeChange;  // "mm:ss", or empty when idle
  engine::Event<const std::string&> onHpCountChange;     // the count in decimal

  int HpCount() const { return hpCount; }
  bool IsCountingDown() const { return countdownRoutine.IsRunning(); }

  void Awake() override;
  void OnDestroy() override;

  // Host messages setMaxHp, setRefillPeriod, hpNumSync, hpTimeSync. The first two only
  // store the value.
  void SetMaxHp(int i) override { maxHp = i; }
  void SetRefillPeriod(int i) override { refillPeriod = i; }
  void SetHpCount(int i) override;
  void SetRefillTime(int i) override;

  static std::string GetCountdownFormat(int refillCountdown);

  // Calls the setter now with the current value, then on every change.
  void ObserveHpCount(Setter setter);
  void ObserveRefillTime(Setter setter);

  engine::Routine Countdown();

 private:
  int hpCount = 20;
  engine::RoutineHandle countdownRoutine;
};
