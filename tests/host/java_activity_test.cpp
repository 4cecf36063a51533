/*
 * Drives JavaActivity, the game's way out to the Java host, through a HostWorld whose bridge
 * records calls so that they can be compared. The flag given to HostWorld picks the mode: false is
 * embedded, where operations become method calls on the activity obtained in the first frame, and
 * true is stand-alone, where they become log lines or answers from an emulator. In embedded mode a
 * first Step has to come before the operations, and Clear or Take then drops start-up traffic from
 * the record. The bridge shows what went out, and targets->Take() what came back to the game.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/parameters.h"
#include "game/values.h"
#include "host_world.h"

namespace host_test {
namespace {

using host_support::HostCall;

// The bridge is given the host's methods by name, so these strings have to match the Java side
// letter for letter, odd spellings included. EXPECT_STREQ compares the characters, not the
// pointers.
TEST(Parameters, HostNamesAndLimits) {
  EXPECT_STREQ(Parameters::ACTIVITY_PATH, HOLDEM_ACTIVITY_PATH);
  const std::vector<std::pair<const char*, const char*>> names = {
      {Parameters::FUNC_GET_ACTIVITY, "getmForVeltoActitviy"},
      {Parameters::FUNC_SHOW_INTERSTITIAL, "showInterstitialAd"},
      {Parameters::FUNC_ASK_FOR_GEM, "earnGemFromReward"},
      {Parameters::FUNC_SHOW_REWARDED_VIDEO_WITH_TYPE, "showRewardedVideoWithType"},
      {Parameters::FUNC_DEBUG_LOG, "sendDebugLogEvent"},
      {Parameters::FUNC_PROFILE_PAGE, "switchIndividualPageFragment"},
      {Parameters::FUNC_ADD_GAME_RECORD, "addGameRecord"},
      {Parameters::FUNC_ADD_GAME_PLAY, "addGamePlay"},
      {Parameters::FUNC_ADD_GAME_PLAY_HP, "addGamePlayHP"},
      {Parameters::FUNC_MUST_SHOW_AD, "sureShowInterstitialAd"},
      {Parameters::FUNC_FIREBASE_EVENT, "sendFirebaseLogEvent"},
      {Parameters::FUNC_CONSUME_GEMS, "consumeGems"},
  };
  for (const auto& [actual, expected] : names) EXPECT_STREQ(actual, expected);
  EXPECT_EQ(Parameters::MAX_LIFE, 20);
  EXPECT_EQ(Parameters::MAX_CHIP, 1000);
  EXPECT_EQ(Parameters::RECOVER_TIME, 180);
  EXPECT_EQ(Parameters::NUM_RECOVER_AMOUNT, 500);
  EXPECT_EQ(Parameters::AD_MINIMUM_INTERVAL, 30);
  EXPECT_EQ(Parameters::AD_TIMEOUT, 7);
  EXPECT_EQ(Parameters::PEEK_PRIZE, 50);
  EXPECT_EQ(Parameters::AI_IRRATIONAL_PERCENTAGE, 5);
  EXPECT_EQ(Parameters::EMBEDDED_IN_JAVA, !Signals::IsVeltoStandAlone);
  EXPECT_EQ(Values::VID_REFILL_HP, static_cast<int>(Enums::VideoType::LifeRefill));
  EXPECT_EQ(Values::VID_SPINNER, 44);
  // 41 travels as a bare number both ways, out with showRewardedVideoWithType and back with
  // onRewardedVideoCompleted, so a new value here would break the match with the host.
  EXPECT_EQ(static_cast<int>(Enums::VideoType::Peek), 41);
}

TEST(JavaActivityStartUp, ObtainsTheActivityWhenFirstActiveInBothModes) {
  for (bool standAlone : {false, true}) {
    HostWorld w(standAlone);
    EXPECT_TRUE(w.bridge.calls.empty()) << "nothing before the first frame";
    w.Step();
    // The class lookup comes first because its result is the target of the static call, which
    // returns the activity. The lists are compared whole, so order, targets and absent arguments
    // are checked too.
    const std::vector<HostCall> expected = {
        {"FindClass", {}, HOLDEM_ACTIVITY_PATH, std::nullopt},
        {"CallStaticObjectMethod", w.bridge.classRef, "getmForVeltoActitviy", std::nullopt},
    };
    EXPECT_EQ(w.bridge.calls, expected);
    EXPECT_EQ(w.activity->mActivityInstance, w.bridge.activityRef);
  }
}

// Start-up can fail at three points: no class, a class but no activity, and no bridge at all. In
// these cases a later operation is logged and dropped rather than sent.
TEST(JavaActivityStartUp, MissingClassOrActivityDropsLaterCalls) {
  {
    HostWorld w(false);
    w.bridge.classRef = {};
    w.Step();
    ASSERT_EQ(w.bridge.calls.size(), 1u) << "no static call on a class that was not found";
    w.activity->ConsumeGems(50);
    EXPECT_EQ(w.bridge.calls.size(), 1u);
    EXPECT_TRUE(w.log.Contains("No host activity for consumeGems"));
  }
  {
    HostWorld w(false);
    w.bridge.activityRef = {};
    w.Step();
    w.activity->AddGamePlay();
    EXPECT_TRUE(w.bridge.MethodCalls().empty());
    EXPECT_TRUE(w.log.Contains("No host activity for addGamePlay"));
  }
  {
    HostWorld w(false, /*withBridge=*/false);
    w.Step();
    w.activity->ShowAdIfNecessary();
    // The pause is set even though no ad could be requested, so it doesn't depend on the call
    // reaching the host.
    EXPECT_TRUE(w.signals->IsPause());
    EXPECT_TRUE(w.log.Contains("No host activity for showInterstitialAd"));
  }
}

// One row serves the tests of both modes. hostCall has the form MethodCalls() gives: the name,
// then the argument in brackets if there is one, as in consumeGems(50). standAlone is null for the
// two gem operations, which have no log line to look for.
struct Operation {
  const char* label;
  std::function<void(JavaActivity&)> run;
  const char* hostCall;     // embedded: the method call sent
  const char* standAlone;   // stand-alone: the log line written
};

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> ops = {
      {"ShowAdIfNecessary", [](JavaActivity& a) { a.ShowAdIfNecessary(); }, "showInterstitialAd", "showAdIfNecessary"},
      {"AskForGem", [](JavaActivity& a) { a.AskForGem(450); }, "earnGemFromReward(450)", nullptr},
      {"ConsumeGems", [](JavaActivity& a) { a.ConsumeGems(50); }, "consumeGems(50)", nullptr},
      {"ShowRewardedVideoWithType", [](JavaActivity& a) { a.ShowRewardedVideoWithType(41); },
       "showRewardedVideoWithType(41)", "ShowRewardedVideo: 41"},
      {"DebugLog", [](JavaActivity& a) { a.DebugLog("hello host"); }, "sendDebugLogEvent(hello host)", "hello host"},
      {"SendFirebaseLogEvent", [](JavaActivity& a) { a.SendFirebaseLogEvent("show_peek_option"); },
       "sendFirebaseLogEvent(show_peek_option)", "FirebaseEvent: show_peek_option"},
      {"AddGamePlay", [](JavaActivity& a) { a.AddGamePlay(); }, "addGamePlay", "One game"},
      {"AddGamePlayHp", [](JavaActivity& a) { a.AddGamePlayHp(); }, "addGamePlayHP", "Add game play Hp"},
      {"AddGameRecord", [](JavaActivity& a) { a.AddGameRecord("1\n450"); }, "addGameRecord(1\n450)",
       "Add game record:1\n450"},
  };
  return ops;
}

TEST(JavaActivityEmbedded, EachOperationCallsItsHostMethodOnTheActivity) {
  for (const auto& op : Operations()) {
    SCOPED_TRACE(op.label);
    HostWorld w(false);
    w.Step();
    // Drops the two start-up calls, so the count of one below belongs to the operation alone.
    w.bridge.Clear();
    op.run(*w.activity);
    EXPECT_EQ(w.bridge.MethodCalls(), std::vector<std::string>{op.hostCall});
    ASSERT_EQ(w.bridge.calls.size(), 1u);
    EXPECT_EQ(w.bridge.calls[0].target, w.bridge.activityRef);
    if (op.standAlone) {
      EXPECT_FALSE(w.log.Contains(op.standAlone)) << "no stand-alone diversion";
    }
  }
}

TEST(JavaActivityEmbedded, StringArgumentsTravelUnchanged) {
  HostWorld w(false);
  w.Step();
  w.bridge.Clear();
  // The explicit length 5 keeps the zero byte and what follows it; without it the literal would
  // end after the a. The whole text is 10005 bytes and not valid UTF-8, so cutting, re-encoding or
  // stopping at a zero would show.
  const std::string odd = std::string("a\0b\xff\xfe", 5) + std::string(10000, 'x');
  w.activity->DebugLog(odd);
  w.activity->AskForGem(-7);
  ASSERT_EQ(w.bridge.calls.size(), 2u);
  EXPECT_EQ(w.bridge.calls[0].argument, odd);
  EXPECT_EQ(w.bridge.calls[1].argument, "-7");
}

TEST(JavaActivityEmbedded, InterstitialPausesUntilTheHostResumes) {
  HostWorld w(false);
  w.Step();
  w.activity->ShowAdIfNecessary();
  EXPECT_TRUE(w.signals->IsPause());
  // Nothing is posted while this runs, so a pause that ended here would have ended by itself.
  w.Run(60);
  EXPECT_TRUE(w.signals->IsPause()) << "no time-out on the interstitial";
  w.Post("gameResume");
  EXPECT_FALSE(w.signals->IsPause());
}

TEST(JavaActivityStandAlone, EachOperationIsALogLineOrAnEmulatorAnswer) {
  for (const auto& op : Operations()) {
    SCOPED_TRACE(op.label);
    HostWorld w(true);
    w.Step();
    w.bridge.Clear();
    w.log.Clear();
    // Take returns the journal and empties it, so this discards what start-up reported.
    w.targets->Take();
    op.run(*w.activity);
    w.Run(1);
    EXPECT_TRUE(w.bridge.calls.empty()) << "no Java call in stand-alone mode";
    if (op.standAlone) {
      EXPECT_TRUE(w.log.Contains(op.standAlone));
    }
  }
}

TEST(JavaActivityStandAlone, RequestsAreAnsweredByTheEmulator) {
  HostWorld w(true);
  w.Step();
  w.targets->Take();

  w.activity->AskForGem(10);
  w.Run(1);
  // The emulator keeps a running balance and reports the total, not the change: 522 after adding
  // 10 means 512 before, and spending 50 then gives 472.
  EXPECT_EQ(w.targets->Take(), std::vector<std::string>{"SetAmount(522)"});

  w.activity->ConsumeGems(50);
  w.Run(1);
  EXPECT_EQ(w.targets->Take(), (std::vector<std::string>{"SetAmount(472)", "ConsumeCallback"}));

  // Answered within the call, so there is no Run before Take. One life is gone from the full 20,
  // and the refill time starts at the full 180.
  w.activity->AddGamePlayHp();
  EXPECT_EQ(w.targets->Take(), (std::vector<std::string>{"SetHpCount(19)", "SetRefillTime(180)"}));

  w.activity->ShowRewardedVideoWithType(41);
  w.Run(1);
  EXPECT_EQ(w.targets->Take(), std::vector<std::string>{"Peek"});
}

TEST(JavaActivityStandAlone, InterstitialPauseNeverLastsAFrame) {
  HostWorld w(true);
  w.Step();
  bool resumed = false;
  w.ads->SetOnResumeCallback([&] { resumed = true; });
  w.activity->ShowAdIfNecessary();
  EXPECT_TRUE(w.log.Contains("showAdIfNecessary"));
  // No frame has run since the call, so the pause was lifted and the resume callback run inside
  // ShowAdIfNecessary.
  EXPECT_FALSE(w.signals->IsPause());
  EXPECT_TRUE(resumed);
}

// The text is two lines: 1 or 0 for the flag, then the amount. With the flag false the amount is
// forced to 0, so (false, 450) gives the same text as (false, 0).
TEST(JavaActivity, GameRecordTexts) {
  EXPECT_EQ(JavaActivity::GameRecord(true, 450), "1\n450");
  EXPECT_EQ(JavaActivity::GameRecord(true, 0), "1\n0");
  EXPECT_EQ(JavaActivity::GameRecord(false, 450), "0\n0");
  EXPECT_EQ(JavaActivity::GameRecord(false, 0), "0\n0");
}

TEST(JavaActivity, ALaterDuplicateRemovesItselfWithoutTouchingTheHost) {
  HostWorld w(false);
  JavaActivity* first = w.activity;
  // Added before the first frame, so both components exist when the activity is obtained. The
  // first keeps Instance and makes the two start-up calls, and the duplicate's whole object is
  // gone after the step.
  engine::GameObject* dup = w.world.Instantiate(
      [](engine::GameObject& root) { root.AddComponent<JavaActivity>(false); }, engine::Vec3{}, "Duplicate");
  w.Step();
  EXPECT_EQ(JavaActivity::Instance, first);
  EXPECT_EQ(w.world.Find("Duplicate"), nullptr);
  EXPECT_EQ(w.bridge.calls.size(), 2u) << "only the first obtains the activity";
  (void)dup;
}

}  // namespace
}  // namespace host_test
