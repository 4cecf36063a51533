/*
 * Tests the emulator that plays the host's part in a stand-alone game: what it announces at
 * start-up, how gems, videos and tickets answer over virtual time, and what survives a restart.
 * Most checks read the journal of the fake targets, where order matters, and take it empty before
 * the next action. The launch tests build one world after another on the same folder and shift the
 * clock between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "host_world.h"
#include "support/store_file.h"

namespace host_test {
namespace {

using Journal = std::vector<std::string>;

TEST(EmulatorStartUp, AnnouncesTheHostStateInOrder) {
  HostWorld w(true);
  // The fields have to be set before the first Step, since that is when the emulator announces
  // them.
  w.emulator->hasRewardedVideo = true;
  w.emulator->isDoubleRewardPeriod = true;
  w.emulator->country = CountryIndex::JP;
  w.Step();
  EXPECT_EQ(w.targets->Take(), (Journal{"SetAmount(512)", "UpdateGemPanel", "SetMaxHp(20)", "SetRefillPeriod(180)",
                                        "SetHpCount(20)", "SetRefillTime(-1)"}));
  EXPECT_TRUE(w.signals->HasRewardedVideo());
  EXPECT_TRUE(w.signals->IsDoubleRewardPeroid());
  EXPECT_EQ(w.ads->cooldown, 20);
  EXPECT_TRUE(w.localization->IsInitDone()) << "the country goes out in the same frame";
  EXPECT_EQ(w.localization->Language(), Enums::LanguageCode::JP);
}

TEST(EmulatorStartUp, DefaultSettingsAnnounceNoFlagsAndTheUS) {
  HostWorld w(true);
  w.Step();
  EXPECT_FALSE(w.signals->HasRewardedVideo());
  EXPECT_FALSE(w.signals->IsDoubleRewardPeroid());
  EXPECT_EQ(w.localization->Language(), Enums::LanguageCode::EN);
}

// Embedded, the emulator must keep silent even with a flag set: no target is called, no country
// goes out, and the ad cooldown stays at 30 instead of the emulator's 20.
TEST(EmulatorStartUp, IdleWhenEmbedded) {
  HostWorld w(false);
  w.emulator->hasRewardedVideo = true;
  w.Run(5);
  EXPECT_TRUE(w.targets->journal.empty());
  EXPECT_FALSE(w.signals->HasRewardedVideo());
  EXPECT_FALSE(w.localization->IsInitDone());
  EXPECT_EQ(w.ads->cooldown, 30);
}

TEST(EmulatorStartUp, ALaterDuplicateDoesNotAnnounceAgain) {
  HostWorld w(true);
  w.world.Instantiate([](engine::GameObject& root) { root.AddComponent<JavaActivityEmulator>(true); },
                      engine::Vec3{}, "SecondEmulator");
  w.Step();
  // Six entries are a single announcement; a second emulator that also announced would make
  // twelve. Its object is gone after the same Step.
  EXPECT_EQ(w.targets->Take().size(), 6u);
  EXPECT_EQ(w.world.Find("SecondEmulator"), nullptr);
}

struct Emulator : ::testing::Test {
  HostWorld w{true};
  // Takes the start-up announcement away, so each test begins with an empty journal, 512 gems and
  // 20 tickets.
  void SetUp() override {
    w.Step();
    w.targets->Take();
  }
};

// The answer takes half a second and carries the new balance, not the change: 512 + 10 = 522, then
// 522 - 600 = -78.
TEST_F(Emulator, GemAnswersComeAfterTheServerDelay) {
  w.emulator->AskForGem(10);
  w.Run(0.45);
  EXPECT_TRUE(w.targets->journal.empty());
  w.Run(0.1);
  EXPECT_EQ(w.targets->Take(), Journal{"SetAmount(522)"});

  w.emulator->ConsumeGems(600);  // not checked against the balance
  w.Run(0.55);
  EXPECT_EQ(w.targets->Take(), (Journal{"SetAmount(-78)", "ConsumeCallback"}));
}

TEST_F(Emulator, GemBalanceStaysInsideThirtyTwoBits) {
  w.emulator->AskForGem(2147483647);
  // Consuming a negative amount adds gems, so both calls push past the upper limit and both must
  // stop at 2147483647. The lowest int is written as a subtraction because 2147483648 does not fit
  // in an int.
  w.emulator->ConsumeGems(-2147483647 - 1);
  w.Run(1);
  EXPECT_EQ(w.targets->Take(), (Journal{"SetAmount(2147483647)", "SetAmount(2147483647)", "ConsumeCallback"}));
}

TEST_F(Emulator, PeekVideoLeavesTheTicketsAndCompletesAfterHalfASecond) {
  w.emulator->ShowRewardedVideoWithType(41);
  EXPECT_TRUE(w.log.Contains("ShowRewardedVideo: 41"));
  EXPECT_TRUE(w.targets->journal.empty());
  w.Run(0.45);
  EXPECT_FALSE(w.ads->isAfterRewardedVideo);
  w.Run(0.1);
  EXPECT_EQ(w.targets->Take(), Journal{"Peek"});
  EXPECT_TRUE(w.ads->isAfterRewardedVideo);
}

TEST_F(Emulator, RefillVideoFillsTheTicketsAtOnce) {
  // Despite its name, AddGamePlayHp spends a ticket. Two go first, so that the refill has
  // something to fill.
  w.emulator->AddGamePlayHp();
  w.emulator->AddGamePlayHp();
  w.targets->Take();
  w.emulator->ShowRewardedVideoWithType(40);
  EXPECT_EQ(w.targets->Take(), (Journal{"SetHpCount(20)", "SetRefillTime(-1)"}));
  // Waits past the half second after which a video completes, to show that the completion adds
  // nothing to the refill already made.
  w.Run(0.55);
  EXPECT_FALSE(w.ads->isAfterRewardedVideo) << "completion of 40 grants nothing";
  EXPECT_TRUE(w.targets->journal.empty());

  // Without a type, the call refills at once just as type 40 does.
  w.emulator->ShowRewardedVideo();
  EXPECT_TRUE(w.log.Contains("showRewardedVideo"));
  EXPECT_EQ(w.targets->Take(), (Journal{"SetHpCount(20)", "SetRefillTime(-1)"}));
}

TEST_F(Emulator, TicketsComeBackOneEveryThreeMinutes) {
  w.emulator->AddGamePlayHp();
  EXPECT_TRUE(w.log.Contains("Add game play Hp"));
  EXPECT_EQ(w.targets->Take(), (Journal{"SetHpCount(19)", "SetRefillTime(180)"}));

  w.Run(30);
  // Spending a second ticket must not restart the countdown: 30 of the 180 seconds are gone, so
  // about 150 are left. The range below allows a second either way for frame steps and rounding.
  w.emulator->AddGamePlayHp();
  const Journal second = w.targets->Take();
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0], "SetHpCount(18)");
  // Cuts off the call's name and bracket; stoi then stops by itself at the closing bracket.
  const int left = std::stoi(second[1].substr(std::string("SetRefillTime(").size()));
  EXPECT_GE(left, 149);
  EXPECT_LE(left, 151);

  w.Run(150.5);  // the first ticket is back
  EXPECT_EQ(w.targets->Take(), (Journal{"SetHpCount(19)", "SetRefillTime(180)"}));
  // The second period began about half a second ago, so this ends just short of its 180 seconds.
  w.Run(179);
  EXPECT_TRUE(w.targets->journal.empty());
  w.Run(1.5);
  EXPECT_EQ(w.targets->Take(), (Journal{"SetHpCount(20)", "SetRefillTime(-1)"}));
  // More than two periods pass at the full count, and no further ticket or countdown may appear.
  w.Run(400);
  EXPECT_TRUE(w.targets->journal.empty());
  EXPECT_FALSE(w.emulator->IsCountingDown());
}

TEST_F(Emulator, RefillDuringACountdownEndsItSoTheCountNeverPassesTwenty) {
  w.emulator->AddGamePlayHp();
  w.Run(100);
  w.emulator->ShowRewardedVideoWithType(40);
  EXPECT_FALSE(w.emulator->IsCountingDown());
  // Had the first countdown survived the refill, it would have come due 80 seconds into this wait
  // and added a 21st ticket.
  w.Run(400);
  EXPECT_EQ(w.emulator->numHp, 20);
  for (const auto& entry : w.targets->Take()) EXPECT_NE(entry, "SetHpCount(21)");

  // Spending from full starts a fresh countdown.
  w.emulator->AddGamePlayHp();
  EXPECT_EQ(w.targets->Take(), (Journal{"SetHpCount(19)", "SetRefillTime(180)"}));
  w.Run(180.5);
  EXPECT_EQ(w.targets->Take(), (Journal{"SetHpCount(20)", "SetRefillTime(-1)"}));
}

// For zero or a negative time the action runs before StartRoutine returns, without waiting for a
// frame.
TEST_F(Emulator, InvokeActionWaitsOnlyForAPositiveTime) {
  int ran = 0;
  w.emulator->StartRoutine(w.emulator->InvokeAction([&] { ++ran; }, 0));
  EXPECT_EQ(ran, 1);
  w.emulator->StartRoutine(w.emulator->InvokeAction([&] { ++ran; }, -1));
  EXPECT_EQ(ran, 2);
  w.emulator->StartRoutine(w.emulator->InvokeAction([&] { ++ran; }, 1));
  EXPECT_EQ(ran, 2);
  w.Run(1.05);
  EXPECT_EQ(ran, 3);
}

// The emulator's gems and tickets across launches: each world is one launch on the same
// folder, its virtual wall clock starting `startOffset` seconds after the first launch's.
struct EmulatorLaunches : ::testing::Test {
  StoreFile store;
  const engine::DateTime firstStart{2026, 12, 1, 12, 0, 0};

  std::unique_ptr<HostWorld> Launch(std::int64_t startOffset) { return Launch(store, startOffset); }
  // The clock and the settings must be in place before the Step, because start-up works out the
  // saved tickets from them. Destroying the returned world ends the launch.
  std::unique_ptr<HostWorld> Launch(const StoreFile& on, std::int64_t startOffset) {
    auto w = std::make_unique<HostWorld>(true);
    w->world.clock().UseVirtualTime(firstStart.AddSeconds(startOffset));
    w->world.SetSettings(std::make_unique<engine::SettingsStore>(on.file));
    w->Step();
    return w;
  }
  // The emulator keeps its state in a file of its own in the store's folder. Call this after the
  // launch has ended, so that it opens what that launch left behind.
  engine::SettingsStore HostFile() const { return engine::SettingsStore(store.dir / JavaActivityEmulator::kHostFileName); }
};

TEST_F(EmulatorLaunches, GemsAndTicketsAreWhatTheyWereAfterARestart) {
  {
    auto w = Launch(0);
    EXPECT_EQ(w->targets->Take(), (Journal{"SetAmount(512)", "UpdateGemPanel", "SetMaxHp(20)", "SetRefillPeriod(180)",
                                           "SetHpCount(20)", "SetRefillTime(-1)"}))
        << "a first launch starts from the host's first values";
    w->emulator->AddGamePlayHp();
    w->emulator->AddGamePlayHp();
    w->emulator->AskForGem(300);
    w->Run(1);
    w->emulator->ConsumeGems(50);
    w->Run(1);
  }
  // The balance is 512 + 300 - 50 = 762. The offset counts from the first launch's start, where
  // both tickets were spent, so 180 - 10 = 170 seconds are left.
  auto w = Launch(10);
  EXPECT_EQ(w->targets->Take(), (Journal{"SetAmount(762)", "UpdateGemPanel", "SetMaxHp(20)", "SetRefillPeriod(180)",
                                         "SetHpCount(18)", "SetRefillTime(170)"}))
      << "the countdown went on while the game was closed";
  EXPECT_TRUE(w->emulator->IsCountingDown());
  w->Run(170.5);
  EXPECT_EQ(w->targets->Take(), (Journal{"SetHpCount(19)", "SetRefillTime(180)"}));
}

TEST_F(EmulatorLaunches, TicketsDueWhileClosedComeBackAtTheNextLaunch) {
  struct Case {
    std::int64_t closedFor;
    int tickets;
    int refillTime;
  };
  // Three tickets spent at the start are due at 180, 360 and 540 seconds. After 100 none is back
  // and 80 seconds remain; after 400 two are back and the third needs 540 - 400 = 140; after 3600
  // all are back and -1 reports no countdown.
  for (const Case& c : {Case{100, 17, 80}, Case{400, 19, 140}, Case{3600, 20, -1}}) {
    SCOPED_TRACE(c.closedFor);
    // A fresh folder for each case keeps the tickets of one from reaching the next.
    const StoreFile folder;
    {
      auto w = Launch(folder, 0);
      for (int i = 0; i < 3; ++i) w->emulator->AddGamePlayHp();
    }
    auto w = Launch(folder, c.closedFor);
    const Journal start = w->targets->Take();
    ASSERT_EQ(start.size(), 6u);
    EXPECT_EQ(start[4], "SetHpCount(" + std::to_string(c.tickets) + ")");
    EXPECT_EQ(start[5], "SetRefillTime(" + std::to_string(c.refillTime) + ")");
    EXPECT_EQ(w->emulator->IsCountingDown(), c.tickets < 20);
  }
}

TEST_F(EmulatorLaunches, ADueTimeFarAheadWaitsOnePeriodNotForEver) {
  { Launch(0)->emulator->AddGamePlayHp(); }
  engine::SettingsStore host = HostFile();
  // Taken as it stands, this due time would hold the ticket back for thousands of years; the wait
  // is cut to one period of 180 seconds.
  host.SetString("nextTicketAt", std::to_string(engine::DateTime{9999, 1, 1, 0, 0, 0}.ToSeconds()));
  // The change has to be on disk before the next launch reads the file.
  ASSERT_TRUE(host.Flush());
  auto w = Launch(5);
  const Journal start = w->targets->Take();
  ASSERT_EQ(start.size(), 6u);
  EXPECT_EQ(start[5], "SetRefillTime(180)");
}

TEST_F(EmulatorLaunches, AnUnreadableDueTimeStartsTheCountdownAgain) {
  { Launch(0)->emulator->AddGamePlayHp(); }
  engine::SettingsStore host = HostFile();
  host.SetString("nextTicketAt", "soon");
  ASSERT_TRUE(host.Flush());
  auto w = Launch(5);
  // A full 180 shows a new countdown; the old one would have had 175 seconds left after the 5 that
  // passed.
  EXPECT_EQ(w->targets->Take().back(), "SetRefillTime(180)");
  EXPECT_TRUE(w->log.Contains("The host file's next ticket time is unreadable; the countdown starts again"));
}

}  // namespace
}  // namespace host_test
