/*
 * Checks a sound manager by the clips its audio source has recorded, together with the source's
 * volume, the icon and the stored on/off setting. The fixture supplies the pause state through a
 * shell link and builds a manager with a distinct name for each clip, so the history shows which
 * operation played what. Only one manager is registered at a time, so a test that needs several
 * fully set up ones must destroy each before making the next.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/keys.h"
#include "support/shell_fixture.h"
#include "ui/shell_links.h"
#include "ui/sound_manager.h"

namespace {

using CorvalenGame::Core::ShellLinks;
using CorvalenGame::TexasHoldEm::SoundManager;

class SoundTest : public shell_support::ShellTest {
 protected:
  SoundTest() { ShellLinks::Current().isPause = [this] { return paused; }; }

  SoundManager& MakeSound() {
    SoundManager* sound = nullptr;
    Make([&](engine::GameObject& o) {
      icon = &o.AddChild("soundIcon").AddComponent<engine::Image>();
      o.AddComponent<engine::AudioSource>();
      sound = &o.AddComponent<SoundManager>();
      // The fields are filled inside the Make callback because the manager's setup uses them: the
      // icon and volume are already right when MakeSound returns, with no frame in between.
      sound->buttonAudioClip = "button";
      sound->dealCardAudioClip = "deal";
      sound->flipCardAudioClip = "flip";
      sound->chipAudioClip = "chip";
      sound->collectCoinAudioClip = "coin";
      sound->loseClip = "lose";
      sound->winClips = {"win1", "win2", "win3"};
      sound->soundIcon = icon;
      sound->soundOnIcon = engine::Sprite{"sound_on"};
      sound->soundOffIcon = engine::Sprite{"sound_off"};
    }, "SoundManager");
    return *sound;
  }
  static std::vector<std::string> Played(const SoundManager& s) {
    return {s.audioSource->History().begin(), s.audioSource->History().end()};
  }

  engine::Image* icon = nullptr;
  bool paused = false;
};

TEST_F(SoundTest, TheStoredSwitchSetsIconAndVolumeAtLaunch) {
  struct Case {
    bool stored;
    int value;
    const char* icon;
    float volume;
  };
  // A missing setting counts as on and is written back as 1, while a stored 0 is kept and mutes.
  for (const Case c : {Case{false, 0, "sound_on", 1}, Case{true, 1, "sound_on", 1}, Case{true, 0, "sound_off", 0}}) {
    world.settings().DeleteAll();
    if (c.stored) world.settings().SetInt(Keys::INT_SOUND_STATE, c.value);
    auto& sound = MakeSound();
    EXPECT_EQ(icon->sprite.name, c.icon);
    EXPECT_EQ(sound.audioSource->volume, c.volume);
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(world.settings().GetInt(Keys::INT_SOUND_STATE, -1), c.stored ? c.value : 1) << "created with 1";
    sound.PlayButtonSound();
    EXPECT_EQ(Played(sound).back(), "button") << "muted sounds still play, inaudibly";
    // With this manager still registered, the next pass would get one that is not set up and has
    // no audio source.
    world.Destroy(&sound.gameObject());
    Frame();
  }
}

TEST_F(SoundTest, SwitchTurnsOneIntoZeroAndAnythingElseIntoOne) {
  auto& sound = MakeSound();
  // Only exactly 1 turns into 0; the stray values 5 and -1 both become 1, so one switch always
  // leads back to a valid state.
  for (const auto& [before, after] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{5, 1}, std::pair{-1, 1}}) {
    world.settings().SetInt(Keys::INT_SOUND_STATE, before);
    sound.switchSound();
    EXPECT_EQ(world.settings().GetInt(Keys::INT_SOUND_STATE), after) << before;
    EXPECT_EQ(sound.audioSource->volume, after ? 1.0f : 0.0f);
    EXPECT_EQ(icon->sprite.name, after ? "sound_on" : "sound_off");
  }
}

TEST_F(SoundTest, EveryPlayOperationPlaysItsClip) {
  auto& sound = MakeSound();
  sound.PlayButtonSound();
  sound.PlayDealCardSound();
  sound.PlayFlipCardSound();
  sound.PlayChipSound();
  sound.PlayCollectCoinSound();
  sound.PlayLoseSound();
  EXPECT_EQ(Played(sound), (std::vector<std::string>{"button", "deal", "flip", "chip", "coin", "lose"}));
}

TEST_F(SoundTest, AWinPlaysOneOfTheWinClipsAtRandom) {
  auto& sound = MakeSound();
  std::set<std::string> heard;
  // If the picks are even and independent, the chance that 60 of them miss some clip is about 3 *
  // (2/3)^60, below one in a billion.
  for (int i = 0; i < 60; ++i) {
    sound.PlayWinSound();
    heard.insert(Played(sound).back());
  }
  EXPECT_EQ(heard, (std::set<std::string>{"win1", "win2", "win3"}));
  sound.winClips.clear();
  sound.PlayWinSound();  // nothing to choose from: silence, not a crash
}

TEST_F(SoundTest, ASoundRequestedWhilePausedIsLostAndTheSourceIsPaused) {
  auto& sound = MakeSound();
  Frame();
  paused = true;
  sound.PlayChipSound();
  Frame();
  EXPECT_TRUE(sound.audioSource->paused);
  paused = false;
  // Gives a delayed sound time to appear after the pause, so an empty history means that the
  // request was discarded.
  RunFor(0.1);
  EXPECT_TRUE(Played(sound).empty()) << "dropped, not delayed";
  sound.PlayChipSound();
  EXPECT_EQ(Played(sound), (std::vector<std::string>{"chip"}));
}

TEST_F(SoundTest, ALaterSoundManagerStaysInertAndUnregistered) {
  auto& first = MakeSound();
  auto& second = MakeSound();
  EXPECT_EQ(SoundManager::instance, &first);
  EXPECT_EQ(second.audioSource, nullptr) << "not set up";
  Frame();
  EXPECT_TRUE(second.gameObject().IsLive()) << "not destroyed either";
}

}  // namespace
