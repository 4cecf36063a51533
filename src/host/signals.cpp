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
  ShellLinks& links = ShellLinks::Of(world());
  links.isPause = [] { return Instance && Instance->IsPause(); };
  links.isDoubleRewardPeriod = [] { return Instance && Instance->IsDoubleRewardPeroid(); };
  // The same answers while this is the instance, which it stays until OnDestroy.
  links.pauseFlag = &isPause;
  links.doubleRewardFlag = &isDoubleRewardPeroid;
}

void Signals::OnDestroy() {
  if (Instance != this) return;
  Instance = nullptr;
  ShellLinks& links = ShellLinks::Of(world());
  links.isPause = {};
  links.isDoubleRewardPeriod = {};
  links.pauseFlag = links.doubleRewardFlag = nullptr;
}

