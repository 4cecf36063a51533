/*
 * Polls the double-reward period and switches the banner when it starts or ends, with
 * isMarqueePlayed remembering the last state applied.
 */
#include "ui/double_reward_manager.h"

#include "ui/shell_links.h"

bool DoubleRewardManager::WouldActNow() const {
  // True just when period and banner state disagree, which is when Update would change something.
  return CorvalenGame::Core::ShellLinks::IsDoubleRewardPeriod() != isMarqueePlayed;
}

void DoubleRewardManager::Update(float /*dt*/) {
  if (CorvalenGame::Core::ShellLinks::IsDoubleRewardPeriod()) {
    playDoubleMarquee();
  } else {
    cancelMarquee();
  }
}

void DoubleRewardManager::playDoubleMarquee() {
  if (isMarqueePlayed) return;
  isMarqueePlayed = true;
  if (marqueeGo) marqueeGo->SetActive(true);
}

void DoubleRewardManager::cancelMarquee() {
  if (!isMarqueePlayed) return;
  isMarqueePlayed = false;
  if (marqueeGo) marqueeGo->SetActive(false);
}
