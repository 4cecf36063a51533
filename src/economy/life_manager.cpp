#include "economy/life_manager.h"

#include <cstdint>

#include "engine/format.h"
#include "engine/log.h"
#include "engine/world.h"

using CorvalenGame::Core::LifeHostTarget;

void LifeManager::Awake() {
  if (Instance && Instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
  LifeHostTarget::Instance = this;
}

void LifeManager::OnDestroy() {
  if (Instance != this) return;
  Instance = nullptr;
  if (LifeHostTarget::Instance == this) LifeHostTarget::Instance = nullptr;
}

void LifeManager::SetHpCount(int i) {
  hpCount = i;
  onHpCountChange.Invoke(std::to_string(i));
}

void LifeManager::SetRefillTime(int i) {
  // The host's time always replaces the running countdown: only one ever decrements.
  countdownRoutine.Stop();
  refillCountdown = i;
  onRefillTimeChange.Invoke(i <= 0 ? std::string() : GetCountdownFormat(i));
  if (refillCountdown > 0) countdownRoutine = StartRoutine(Countdown());
}

std::string LifeManager::GetCountdownFormat(int s) {
  return engine::FormatTwoDigits(s / 60) + ":" + engine::FormatTwoDigits(s % 60);
}

void LifeManager::ObserveHpCount(Setter setter) {
  if (!setter) return;
  setter(std::to_string(hpCount));
  onHpCountChange.Add(std::move(setter));
}

void LifeManager::ObserveRefillTime(Setter setter) {
  if (!setter) return;
  setter(refillCountdown < 0 ? std::string() : GetCountdownFormat(refillCountdown));
  onRefillTimeChange.Add(std::move(setter));
}

engine::Routine LifeManager::Countdown() {
  for (;;) {
    while (refillCountdown > 0) {
      onRefillTimeChange.Invoke(GetCountdownFormat(refillCountdown));
      refillCountdown -= 1;
      // The seconds before the last only count down the text.
      if (refillCountdown > 0) co_await engine::ProgressSeconds(1);
      else co_await engine::Seconds(1);
    }
    hpCount = hpCount < INT32_MAX ? hpCount + 1 : hpCount;
    engine::Log::Write(std::to_string(hpCount));
    onHpCountChange.Invoke(std::to_string(hpCount));
    // A period of 0 or less would refill every ticket up to the ceiling in one frame;
    // the countdown then waits for the host's next time instead.
    if (hpCount < maxHp && refillPeriod > 0) {
      refillCountdown = refillPeriod;
      continue;
    }
    onRefillTimeChange.Invoke(std::string());
    break;
  }
}
