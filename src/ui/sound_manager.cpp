/*
 * Sends sound effects through one audio source: the Play methods end in PlayOneShot, which drops a
 * request made during a pause, while Update mirrors the pause flag onto the source itself. The
 * stored switch acts only through setup, on icon and volume, so with sound off clips still reach
 * the source, at volume 0.
 */
#include "ui/sound_manager.h"

#include "game/keys.h"
#include "engine/world.h"
#include "ui/shell_links.h"

namespace CorvalenGame::TexasHoldEm {

void SoundManager::Awake() {
  if (instance) return;  // a later manager stays as it is: unregistered, not set up
  instance = this;
  audioSource = GetComponent<engine::AudioSource>();
  auto& store = world().settings();
  if (!store.HasKey(Keys::INT_SOUND_STATE)) store.SetInt(Keys::INT_SOUND_STATE, 1);
  setup();
}

void SoundManager::OnDestroy() {
  // A later, unregistered manager can be destroyed too, and must not unregister the first.
  if (instance == this) instance = nullptr;
}

bool SoundManager::WouldActNow() const { return audioSource && audioSource->paused != Core::ShellLinks::IsPause(); }

void SoundManager::Update(float /*dt*/) {
  // Follows the pause both ways: the resume must give the source back its voice.
  if (audioSource) audioSource->paused = Core::ShellLinks::IsPause();
}

void SoundManager::setup() {
  const bool on = world().settings().GetInt(Keys::INT_SOUND_STATE, 1) != 0;
  if (soundIcon) soundIcon->sprite = on ? soundOnIcon : soundOffIcon;
  if (audioSource) audioSource->volume = on ? 1.0f : 0.0f;
}

void SoundManager::switchSound() {
  auto& store = world().settings();
  store.SetInt(Keys::INT_SOUND_STATE, store.GetInt(Keys::INT_SOUND_STATE, 1) == 1 ? 0 : 1);
  setup();
}

void SoundManager::PlayOneShot(const std::string& clip) {
  if (Core::ShellLinks::IsPause() || !audioSource) return;
  audioSource->PlayOneShot(clip);
}

void SoundManager::PlayWinSound() {
  // Without clips there is no index to draw, so the win stays silent.
  if (winClips.empty()) return;
  const int i = world().random().Range(0, static_cast<int>(winClips.size()));
  PlayOneShot(winClips[static_cast<std::size_t>(i)]);
}

}  // namespace CorvalenGame::TexasHoldEm
