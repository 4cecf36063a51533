/*
 * Checks when an interstitial request reaches the host and when the game goes on afterwards. The
 * fixture tests post host messages such as gameResume into an embedded HostWorld, then compare the
 * recorded bridge calls, the pause signal and a count of continuations run. An accepted request
 * pauses the game until gameResume, while a skipped one runs the continuation inside the request
 * itself. The last test runs stand-alone, where an accepted request also continues at once and the
 * evidence is in the log, not the bridge.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "host_world.h"
#include "ui/sound_manager.h"

namespace host_test {
namespace {

// An embedded world in which each hand's end registers the next round and asks for an
// interstitial, as the result panel does.
struct AdFlow : ::testing::Test {
  HostWorld w{false};
  int nextRounds = 0;

  // The first Step starts the components, and Clear then drops whatever they sent to the bridge,
  // so a test can compare the complete list of calls it caused.
  void SetUp() override {
    w.Step();
    w.bridge.Clear();
  }
  // The continuation must be registered before the request, because a skipped request runs it
  // before ShowIntersitial returns.
  void EndHand() {
    w.ads->SetOnResumeCallback([this] { ++nextRounds; });
    w.ads->ShowIntersitial();
  }
};

TEST_F(AdFlow, FirstRequestAsksTheHostAndWaitsForGameResume) {
  EndHand();
  EXPECT_EQ(w.bridge.TakeMethodCalls(),
            (std::vector<std::string>{"sendFirebaseLogEvent(velto_interstitial_call)", "showInterstitialAd"}));
  EXPECT_TRUE(w.signals->IsPause());
  EXPECT_EQ(w.ads->timer, 30);
  // Passing time alone must not continue the game; the host has to post gameResume.
  w.Run(3);
  EXPECT_EQ(nextRounds, 0);
  w.Post("gameResume");
  EXPECT_FALSE(w.signals->IsPause());
  EXPECT_EQ(nextRounds, 1);
  w.Post("gameResume");
  EXPECT_EQ(nextRounds, 1) << "a continuation runs once";
}

TEST_F(AdFlow, RequestDuringTheCooldownIsSkippedAndResumesAtOnce) {
  EndHand();
  w.Post("gameResume");
  // 20 of the 30 seconds pass, so the next request falls 10 seconds short.
  w.Run(20);
  w.bridge.TakeMethodCalls();
  EndHand();
  EXPECT_EQ(w.bridge.TakeMethodCalls(),
            (std::vector<std::string>{"sendFirebaseLogEvent(velto_interstitial_call)",
                                      "sendFirebaseLogEvent(velto_ignore_interstitial_while_CD)"}));
  // One continuation came from gameResume and one from the skipped request itself.
  EXPECT_EQ(nextRounds, 2);
  EXPECT_FALSE(w.signals->IsPause());
  EXPECT_TRUE(w.ads->onResumeEvent.Empty());

  w.Run(10.5);  // 30 s after the first request the cooldown is over
  // The timer stops at zero and does not run on into negative values.
  EXPECT_EQ(w.ads->timer, 0);
  EndHand();
  EXPECT_EQ(w.bridge.TakeMethodCalls().back(), "showInterstitialAd");
  EXPECT_EQ(nextRounds, 2);
}

TEST_F(AdFlow, CooldownStartsAtTheRequestAndAnIntervalChangeWaitsForTheNext) {
  EndHand();
  w.Post("setAdInterval", "5");
  w.Run(10);
  EXPECT_EQ(w.ads->timer, 20) << "the running cooldown keeps its 30 s";
  // With the 10 seconds before, 31 have passed, enough to end the old cooldown. The game has been
  // paused all along, so this also shows that the cooldown counts down during a pause.
  w.Run(21);
  w.Post("gameResume");
  EndHand();
  EXPECT_EQ(w.ads->timer, 5);
}

// Zero, a negative number and text that is no number all leave no cooldown, so three hands for
// each of three intervals give nine shown ads and nine continuations.
TEST_F(AdFlow, ZeroOrUnparsableIntervalAsksEveryTime) {
  for (const char* interval : {"0", "-5", "soon"}) {
    w.Post("setAdInterval", interval);
    for (int hand = 0; hand < 3; ++hand) {
      EndHand();
      EXPECT_EQ(w.bridge.TakeMethodCalls().back(), "showInterstitialAd") << interval;
      w.Post("gameResume");
      w.Step();
    }
  }
  EXPECT_EQ(nextRounds, 9);
}

TEST_F(AdFlow, APeekVideoSkipsOnlyTheNextRequest) {
  EndHand();
  w.Post("gameResume");
  // Outlasts the 30 second cooldown, so that the video is the one remaining reason for a skip.
  w.Run(40);
  w.bridge.TakeMethodCalls();
  w.targets->Take();

  w.Post("onRewardedVideoCompleted", "41");
  EXPECT_EQ(w.targets->Take(), std::vector<std::string>{"Peek"});
  EXPECT_EQ(w.bridge.TakeMethodCalls(),
            std::vector<std::string>{"sendFirebaseLogEvent(peek_rewarded_video_completed)"});

  EndHand();
  EXPECT_EQ(w.bridge.TakeMethodCalls(),
            (std::vector<std::string>{"sendFirebaseLogEvent(velto_interstitial_call)",
                                      "sendFirebaseLogEvent(velto_ignore_interstitial_after_RV)"}));
  EXPECT_EQ(nextRounds, 2);
  EXPECT_EQ(w.ads->timer, 0) << "the skip neither tests nor starts the cooldown";
  EXPECT_FALSE(w.signals->IsPause());

  EndHand();
  EXPECT_EQ(w.bridge.TakeMethodCalls().back(), "showInterstitialAd");
  EXPECT_EQ(nextRounds, 2);
}

// The video skip is tested before the cooldown and is used up by one request: the second hand
// reports the video, the third the cooldown that is still running. With the resumed first hand
// that makes three continuations.
TEST_F(AdFlow, APeekVideoSkipsEvenDuringTheCooldown) {
  EndHand();
  w.Post("gameResume");
  w.Post("onRewardedVideoCompleted", "41");
  EndHand();
  EXPECT_EQ(w.bridge.TakeMethodCalls().back(), "sendFirebaseLogEvent(velto_ignore_interstitial_after_RV)");
  EndHand();
  EXPECT_EQ(w.bridge.TakeMethodCalls().back(), "sendFirebaseLogEvent(velto_ignore_interstitial_while_CD)");
  EXPECT_EQ(nextRounds, 3);
}

// The type has to match 41 as a whole, so a sign in front or a letter behind it neither sets the
// skip flag nor calls Peek.
TEST_F(AdFlow, OtherVideoTypesChangeNothing) {
  for (const char* type : {"40", "0", "-41", "41x"}) {
    w.Post("onRewardedVideoCompleted", type);
    EXPECT_FALSE(w.ads->isAfterRewardedVideo) << type;
  }
  EXPECT_TRUE(w.targets->journal.empty());
  EXPECT_TRUE(w.bridge.MethodCalls().empty());
}

TEST_F(AdFlow, GameResumeWithoutCallbacksOnlyClearsThePause) {
  w.Post("gamePause");
  w.Post("gameResume");
  EXPECT_FALSE(w.signals->IsPause());
  EXPECT_EQ(nextRounds, 0);

  // Not paused, with a callback: it still runs, once.
  w.ads->AddOnResumeCallback([this] { ++nextRounds; });
  // Adding 10 instead of 1 tells the two callbacks apart: 11 means each ran once, and a second run
  // of either would show in the sum.
  w.ads->AddOnResumeCallback([this] { nextRounds += 10; });
  w.Post("gameResume");
  EXPECT_EQ(nextRounds, 11);
  w.Post("gameResume");
  EXPECT_EQ(nextRounds, 11);
}

TEST_F(AdFlow, SetReplacesAndAddAppends) {
  std::vector<std::string> ran;
  w.ads->AddOnResumeCallback([&] { ran.push_back("a"); });
  w.ads->SetOnResumeCallback([&] { ran.push_back("b"); });
  w.ads->AddOnResumeCallback([&] { ran.push_back("c"); });
  // An empty function must be harmless: the resume below still gets through b and c.
  w.ads->AddOnResumeCallback({});
  w.Post("gameResume");
  EXPECT_EQ(ran, (std::vector<std::string>{"b", "c"}));
}

TEST_F(AdFlow, AContinuationRegisteredWhileResumingIsKept) {
  // The next round may end at once and register its own continuation before the first
  // returns; clearing after the run would lose it and stall the game.
  int second = 0;
  // The outer callback registers the inner one while the resume event is running. The first
  // gameResume must leave exactly that one waiting, and the second runs it.
  w.ads->SetOnResumeCallback([&] { w.ads->SetOnResumeCallback([&] { ++second; }); });
  w.Post("gameResume");
  EXPECT_EQ(second, 0);
  EXPECT_EQ(w.ads->onResumeEvent.Count(), 1u);
  w.Post("gameResume");
  EXPECT_EQ(second, 1);
}

// Unlike resume callbacks, timeout callbacks survive their run, so the second check brings the
// count to 2 without registering again. 6.9 and then 7.1 seconds bracket the limit.
TEST_F(AdFlow, TimeoutCheckRunsItsCallbacksAfterSevenSecondsAndKeepsThem) {
  int timeouts = 0;
  w.ads->AddOnTimeOutCallback([&] { ++timeouts; });
  w.ads->StartTimeoutCheck();
  EXPECT_TRUE(w.log.Contains("TimeoutCheck"));
  EXPECT_TRUE(w.ads->adTimeoutRoutine.IsRunning());
  w.Run(6.9);
  EXPECT_EQ(timeouts, 0);
  w.Run(0.2);
  EXPECT_EQ(timeouts, 1);
  EXPECT_FALSE(w.ads->adTimeoutRoutine.IsRunning());
  w.ads->StartTimeoutCheck();
  w.Run(7.1);
  EXPECT_EQ(timeouts, 2);
}

TEST_F(AdFlow, SoundsAreDroppedWhileTheInterstitialPauses) {
  using CorvalenGame::TexasHoldEm::SoundManager;
  engine::AudioSource* source = nullptr;
  w.world.Instantiate(
      [&](engine::GameObject& root) {
        source = &root.AddComponent<engine::AudioSource>();
        root.AddComponent<SoundManager>();
      },
      engine::Vec3{}, "SoundManager");
  SoundManager::instance->PlayOneShot("deal");
  EndHand();
  // This sound is requested during the pause. It is missing from the history even after
  // gameResume, so it is dropped and not held back for later.
  SoundManager::instance->PlayOneShot("chip");
  w.Post("gameResume");
  SoundManager::instance->PlayOneShot("win");
  EXPECT_EQ(source->History(), (std::deque<std::string>{"deal", "win"}));
}

TEST(AdFlowStandAlone, EveryHandContinuesWithinTheRequest) {
  HostWorld w(true);
  w.Step();
  EXPECT_EQ(w.ads->cooldown, 20) << "the emulator's interval";
  int nextRounds = 0;
  for (int hand = 0; hand < 4; ++hand) {
    w.ads->SetOnResumeCallback([&] { ++nextRounds; });
    w.ads->ShowIntersitial();
    EXPECT_EQ(nextRounds, hand + 1);
    EXPECT_FALSE(w.signals->IsPause());
    // Hands fall at 0, 15, 30 and 45 seconds. At 15 the 20 second cooldown has 5 left, at 30 it is
    // over and starts anew, and at 45 it has 5 left again.
    w.Run(15);
  }
  EXPECT_EQ(w.log.Count("showAdIfNecessary"), 2u) << "hands at 0 and 30 s; 15 and 45 s are in the cooldown";
  EXPECT_EQ(w.log.Count("FirebaseEvent: velto_ignore_interstitial_while_CD"), 2u);
  EXPECT_TRUE(w.bridge.MethodCalls().empty());
}

}  // namespace
}  // namespace host_test
