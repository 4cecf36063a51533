#include "host/signals.h"

#include "engine/world.h"
#include "ui/shell_links.h"

using CorvalenGame::Core::ShellLinks;

void Signals::Awake() {
  if (Instance && Instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
  // The interface shell is built before this folder; it reads the flags through these.
  ShellLinks::isPause = [] { return Instance && Instance->IsPause(); };
  ShellLinks::isDoubleRewardPeriod = [] { return Instance && Instance->IsDoubleRewardPeroid(); };
}

void Signals::OnDestroy() {
  if (Instance != this) return;
  Instance = nullptr;
  ShellLinks::isPause = {};
  ShellLinks::isDoubleRewardPeriod = {};
}

