#include "frontend/sdl/sound.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/log.h"
#include "small_scenes.h"
#include "support/world_fixture.h"

namespace {

float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

TEST(SoundTest, EveryClipOfTheGameIsSynthesizedAndFoundByItsName) {
  const frontend::SoundBank bank;
  struct Case {
    const char* asked;
    const char* clip;
  };
  const Case cases[] = {
      {"deal", "deal"},       {"dealCard", "deal"},   {"flip", "flip"},       {"flipCard", "flip"},
      {"chip", "chip"},       {"button", "button"},   {"win1", "win_b"},      {"win2", "win_a"},
      {"lose", "lose"},       {"coin", "coin"},       {"collectCoin", "coin"}, {"marquee", "marquee"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    const auto* clip = bank.Find(c.asked);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip, bank.Find(c.clip));
    EXPECT_GT(Peak(*clip), 0.1f);
    EXPECT_LE(Peak(*clip), 1.0f);
  }
  // Two win clips however the scene numbers them.
  EXPECT_NE(bank.Find("win1"), bank.Find("win2"));
  EXPECT_NE(bank.Find("win0"), bank.Find("win1"));
  EXPECT_EQ(bank.Find("thunder"), nullptr);
}

TEST(SoundTest, TheMixerHonoursVolumePauseAndStop) {
  const frontend::SoundBank bank;
  frontend::Mixer mixer;
  std::vector<float> out(2 * 512);
  mixer.Start(bank.Find("marquee"), 1, false);
  mixer.UpdateSource(1, 0, false, true);
  mixer.Mix(out.data(), 512, 2);
  EXPECT_EQ(Peak(out), 0);  // muted, yet running

  mixer.UpdateSource(1, 1, true, true);
  mixer.Mix(out.data(), 512, 2);
  EXPECT_EQ(Peak(out), 0);  // paused
  mixer.UpdateSource(1, 1, false, true);
  mixer.Mix(out.data(), 512, 2);
  EXPECT_GT(Peak(out), 0.01f);

  mixer.Start(bank.Find("deal"), 2, true);
  mixer.UpdateSource(2, 1, false, false);  // stopped: its loop ends
  EXPECT_EQ(mixer.VoiceCount(), 1u);
  mixer.DropMissingSources({});  // the sources were destroyed
  EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST(SoundTest, WithoutADeviceTheClipsAreDrainedSilently) {
  engine::World world;
  auto& src = frontend_test::Root(world).AddComponent<engine::AudioSource>();
  frontend::AudioOutput audio(false);
  EXPECT_FALSE(audio.audible());
  engine::LogCapture log;
  src.PlayOneShot("deal");
  src.PlayOneShot("thunder");
  src.PlayOneShot("thunder");
  audio.Pump(world);
  EXPECT_TRUE(src.TakePending().empty());
  EXPECT_EQ(log.Count("No sound is made for clip \"thunder\""), 1u);
}

// The game's sounds as a player hears them: the scene's sources fed to a mixer after each
// frame, and the samples mixed since.
struct Listener {
  table_support::GameWorld& w;
  frontend::SoundBank bank;
  frontend::Mixer mixer;
  std::set<std::string> warned;
  std::vector<float> out = std::vector<float>(2 * 1024);

  explicit Listener(table_support::GameWorld& world) : w(world) {}
  // The loudest sample of the frames played over `seconds` of game time.
  float Peak(double seconds) {
    float peak = 0;
    const double end = w.Now() + seconds - 1e-9;
    while (w.Now() < end) {
      w.Step();
      frontend::FeedMixer(w.world, bank, mixer, true, warned);
      mixer.Mix(out.data(), 1024, 2);
      peak = std::max(peak, ::Peak(out));
    }
    return peak;
  }
};

TEST(SoundTest, SoundsPlayAgainAfterTheHostResumesTheGame) {
  table_support::GameWorld w;
  Listener ear(w);
  ear.Peak(0.5);  // start-up
  w.Host("gamePause");
  EXPECT_EQ(ear.Peak(0.5), 0.0f);
  w.Host("gameResume");
  ear.Peak(0.1);
  ASSERT_TRUE(w.Tap("playButton"));  // a button sound, then the deal
  EXPECT_GT(ear.Peak(1.0), 0.05f) << "silence after the resume";
}

}  // namespace
