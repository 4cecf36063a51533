/*
 * Two managers poll the double-reward flag in Update and create or destroy a banner to match it.
 * In both, isMarqueePlayed records the state last applied, so repeated updates with the same flag
 * change nothing. The table's manager also drives a sound and leaves the banner alone while the
 * game is paused.
 */
#include "ui/marquee_manager.h"

#include "engine/log.h"
#include "engine/world.h"
#include "localization/localization.h"
#include "ui/marquee.h"
#include "ui/shell_links.h"

using CorvalenGame::Core::ShellLinks;

void MarqueeManager::Awake() {
  // The first instance stays registered; a later one destroys its own object.
  if (Instance && Instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
}

void MarqueeManager::OnDestroy() {
  // The check keeps a departing duplicate from clearing the registered instance.
  if (Instance == this) Instance = nullptr;
}

void MarqueeManager::Update(float /*dt*/) {
  engine::Log::Write("qqqq");
  if (ShellLinks::IsDoubleRewardPeriod()) {
    playDoubleMarquee();
  } else {
    cancelMarquee();
  }
}

void MarqueeManager::setup() { strBonusNotification = Localization::LocalizedString(Enums::StringMapping::FourOfAKind); }

void MarqueeManager::playDoubleMarquee() {
  if (isMarqueePlayed) return;
  isMarqueePlayed = true;
  marquee = world().Instantiate(marqueeTemplate, &gameObject(), "Marquee");
  // Outside the namespace, Marquee names the global class, the one that has setText.
  if (auto* item = marquee->GetComponent<Marquee>()) item->setText(strBonusNotification);
}

void MarqueeManager::cancelMarquee() {
  if (!isMarqueePlayed) return;
  // The handle is checked because the banner may already have been destroyed elsewhere.
  if (marquee) world().Destroy(marquee.Get());
  marquee.Reset();
  isMarqueePlayed = false;
}

namespace CorvalenGame::TexasHoldEm {

void MarqueeManager::Awake() {
  if (!instance) instance = this;
}

void MarqueeManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void MarqueeManager::Start() { audioSource = GetComponent<engine::AudioSource>(); }

// Mirrors the conditions in Update and must change with them. For example, with the game running,
// doubleReward true and isMarqueePlayed false give true; once the banner is up, the two match and
// it gives false.
bool MarqueeManager::WouldActNow() const {
  const ShellLinks::Flags flags = ShellLinks::PauseAndDoubleReward();
  if (flags.paused) return audioSource && !audioSource->paused;
  return flags.doubleReward != isMarqueePlayed;
}

void MarqueeManager::Update(float /*dt*/) {
  const ShellLinks::Flags flags = ShellLinks::PauseAndDoubleReward();
  if (flags.paused) {
    if (audioSource) audioSource->paused = true;
    return;
  }
  if (flags.doubleReward) {
    playDoubleMarquee();
  } else {
    cancelMarquee();
  }
}

void MarqueeManager::playDoubleMarquee() {
  if (isMarqueePlayed) return;
  isMarqueePlayed = true;
  marquee = world().Instantiate(marqueeTemplate, &gameObject(), "Marquee");
  if (audioSource) {
    // Playing starts the sound afresh, out of an earlier pause as well.
    audioSource->paused = false;
    audioSource->Play();
  }
}

void MarqueeManager::cancelMarquee() {
  if (!isMarqueePlayed) return;
  if (marquee) world().Destroy(marquee.Get());
  marquee.Reset();
  isMarqueePlayed = false;
  if (audioSource) audioSource->Stop();
}

}  // namespace CorvalenGame::TexasHoldEm
