#pragma once
#include <cstring>

#include "engine/game_object.h"
#include "engine/widgets.h"
#include "ui/sound_manager.h"

namespace scene {

// On an object with its own audio source (the table's jingle): keeps that source as
// loud as the game's sound switch allows, so switching the sound off silences it too.
class SoundSwitchFollower : public engine::Component {
 public:
  float volume = 1;  // set in the scene: the source's own loudness with the sound on

  void Awake() override { Follow(); }
  void Update(float) override { Follow(); }
  FrameUse Use() const override { return FrameUse::OnChange; }
  bool WouldActNow() const override {
    const auto* source = GetComponent<engine::AudioSource>();
    // Bits, not values: -0 and 0 compare equal, and a NaN never does. (No std::bit_cast:
    // the browser build's library lacks it.)
    if (!source) return false;
    const float now = source->volume, wanted = Volume();
    return std::memcmp(&now, &wanted, sizeof now) != 0;
  }

 private:
  float Volume() const {
    const auto* sound = CorvalenGame::TexasHoldEm::SoundManager::instance;
    return volume * (sound && sound->audioSource ? sound->audioSource->volume : 1.0f);
  }
  void Follow() {
    if (auto* source = GetComponent<engine::AudioSource>()) source->volume = Volume();
  }
};

}  // namespace scene
