#include "frontend/sdl/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "small_scenes.h"
#include "support/world_fixture.h"
#include "ui/sound_manager.h"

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

float Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// The sweep at the end of a hand starts the same swish for every card in one frame. It
// sounds about as loud as one card, and the mix never reaches full scale.
TEST(SoundTest, TheSweepOfTheCardsIsNoLouderThanAFewSwishesAndNeverClips) {
  table_support::GameWorld w;
  Listener ear(w);
  ear.Peak(0.5);
  ASSERT_TRUE(w.OpenTable());
  ASSERT_TRUE(w.Tap("foldButton"));
  const engine::AudioSource& source = *CorvalenGame::TexasHoldEm::SoundManager::instance->audioSource;
  const std::string swish = CorvalenGame::TexasHoldEm::SoundManager::instance->dealCardAudioClip;
  // Frames until one starts the swish for several cards at once.
  std::size_t swishes = 0;
  for (int frame = 0; frame < 60 * 20 && swishes < 3; ++frame) {
    const std::uint64_t before = source.PlayCount();
    w.Step();
    const auto started = static_cast<std::size_t>(source.PlayCount() - before);
    swishes = static_cast<std::size_t>(
        std::count(source.History().end() - static_cast<std::ptrdiff_t>(std::min(started, source.History().size())),
                   source.History().end(), swish));
  }
  ASSERT_GE(swishes, 3u) << "no sweep seen";
  std::vector<float> sweep(2 * 4096);
  frontend::FeedMixer(w.world, ear.bank, ear.mixer, true, ear.warned);
  ear.mixer.Mix(sweep.data(), 4096, 2);

  frontend::Mixer alone;
  std::vector<float> one(2 * 4096);
  alone.Start(ear.bank.Find(swish), 1, false);
  alone.Mix(one.data(), 4096, 2);

  EXPECT_LT(::Peak(sweep), 1.0f) << "clipped";
  EXPECT_LE(Rms(sweep), 2 * Rms(one)) << swishes << " swishes summed";
}

// Whatever plays at once, the mix stays below full scale.
TEST(SoundTest, AnyPileOfClipsStaysBelowFullScale) {
  const frontend::SoundBank bank;
  frontend::Mixer mixer;
  std::uintptr_t source = 1;
  for (const std::string& name : bank.Names())
    for (int k = 0; k < 3; ++k) mixer.Start(bank.Find(name), source++, false);
  std::vector<float> out(2 * 1024);
  float peak = 0;
  for (int i = 0; i < 50; ++i) {
    mixer.Mix(out.data(), 1024, 2);
    peak = std::max(peak, Peak(out));
  }
  EXPECT_GT(peak, 0.5f);
  EXPECT_LT(peak, 1.0f);
}

}  // namespace
