#pragma once
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/widgets.h"

namespace CorvalenGame::TexasHoldEm {

// Plays every sound effect through the audio source on its object and keeps the sound
// switch ("SOUNDSTATE", non-zero = on). While the game is paused requests are dropped,
// not delayed. The first instance registers; a later one stays inert.
class SoundManager : public engine::Component {
 public:
  static inline thread_local SoundManager* instance = nullptr;

  // Clip names, set in the scene.
  std::string dealCardAudioClip;
  std::string flipCardAudioClip;
  std::string collectCoinAudioClip;
  std::string chipAudioClip;
  std::string buttonAudioClip;
  std::string loseClip;
  std::vector<std::string> winClips;
  // The switch's picture and its two states, set in the scene.
  engine::Handle<engine::Image> soundIcon;
  engine::Sprite soundOnIcon;
  engine::Sprite soundOffIcon;
  engine::AudioSource* audioSource = nullptr;  // on the same object, looked up at creation

  void Awake() override;
  void OnDestroy() override;
  void Update(float dt) override;  // the source is paused exactly while the game is
  FrameUse Use() const override { return FrameUse::OnChange; }
  bool WouldActNow() const override;

  void setup();        // icon and volume from "SOUNDSTATE"
  void switchSound();  // 1 becomes 0, anything else 1; then setup

  void PlayOneShot(const std::string& clip);
  void PlayButtonSound() { PlayOneShot(buttonAudioClip); }
  void PlayDealCardSound() { PlayOneShot(dealCardAudioClip); }
  void PlayFlipCardSound() { PlayOneShot(flipCardAudioClip); }
  void PlayChipSound() { PlayOneShot(chipAudioClip); }
  void PlayCollectCoinSound() { PlayOneShot(collectCoinAudioClip); }
  void PlayLoseSound() { PlayOneShot(loseClip); }
  void PlayWinSound();  // one of winClips, uniformly at random
};

}  // namespace CorvalenGame::TexasHoldEm
