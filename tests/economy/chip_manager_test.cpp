/*
 * Drives a chip wallet in a simulated world and compares its balance, due time, on-screen text and
 * stored file. Three numbers run through the cases: a ceiling of 1000 chips, a refill of 500 and a
 * period of 180 seconds; the text shows one chip as 1,000. Country() gives the language the wallet
 * waits for before it initialises, and Step and Run move the clock frame by frame. A StoreFile
 * outlives its world, so a second world on the same file plays the next launch.
 */
#include <gtest/gtest.h>

#include "support/economy_world.h"

namespace economy_test {
namespace {

using engine::DateTime;

const DateTime kStart{2024, 3, 5, 12, 0, 0};

TEST(ChipWallet, FirstLaunchWaitsForTheLanguageThenStartsFullAndFlushed) {
  StoreFile file;
  EconomyWorld w({.storeFile = &file});
  w.Step();
  EXPECT_FALSE(w.chips->IsInitialized());
  EXPECT_EQ(w.chips->GetNumChip(), 0);
  // Nothing may be stored before the language is known, or the next launch would not count as a
  // first one.
  EXPECT_FALSE(file.Reload().HasKey(Keys::INT_NUM_CHIP));

  w.Country("US");
  EXPECT_TRUE(w.chips->IsInitialized());
  EXPECT_EQ(w.chips->GetNumChip(), 1000);
  EXPECT_EQ(w.txNumChip->text, "1,000,000");
  // A balance of 1000 is at the ceiling, so neither layout has a countdown to show.
  EXPECT_FALSE(w.countdownPanelUS->activeSelf());
  EXPECT_FALSE(w.countdownPanelJP->activeSelf());
  EXPECT_EQ(ShellLinks::WalletChips(), 1000);

  // Durable without any further flush: what the next launch would read.
  const auto stored = file.Reload();
  EXPECT_EQ(stored.GetInt(Keys::INT_NUM_CHIP), 1000);
  // Even a full wallet stores a due time, one period of 180 seconds after the start.
  EXPECT_EQ(StoredDueTime(stored), kStart.AddSeconds(180));
}

TEST(ChipWallet, InitialisesAtOnceWhenTheLanguageCameFirst) {
  EconomyWorld w({.earlyLanguage = Enums::LanguageCode::EN});
  // No Country() call here: with the language known beforehand, one frame has to be enough.
  w.Step();
  EXPECT_TRUE(w.chips->IsInitialized());
  EXPECT_EQ(w.txNumChip->text, "1,000,000");
}

TEST(ChipWallet, UsesTheCountdownLayoutOfTheLanguageAndFollowsALaterChoice) {
  EconomyWorld w({.seed = [](engine::SettingsStore& s) { SeedWallet(s, 400, kStart.AddSeconds(100)); }});
  w.Step();
  w.Country("JP");
  w.Step();
  EXPECT_TRUE(w.countdownPanelJP->activeSelf());
  EXPECT_FALSE(w.countdownPanelUS->activeSelf());
  EXPECT_FALSE(w.txCountdownUS->gameObject().activeSelf());
  // The due time was 100 seconds off and a little has passed, so 99 whole seconds remain: 01:39.
  EXPECT_EQ(w.txCountdownJP->text, "01:39");

  w.Country("US");
  w.Step();
  EXPECT_TRUE(w.countdownPanelUS->activeSelf());
  // Asks for the whole hierarchy, because an active text under a hidden parent would still not be
  // seen.
  EXPECT_TRUE(w.txCountdownUS->gameObject().activeInHierarchy());
  EXPECT_FALSE(w.countdownPanelJP->activeSelf());
  EXPECT_EQ(w.txCountdownUS->text, "01:39");
}

// At or above the ceiling no refill is pending, so a buy-in that drops below 1000 starts a fresh
// 180 seconds. A wallet of 900 is already waiting for its refill, and paying 500 must not push
// that back.
TEST(ChipWallet, ABuyInRestartsTheTimerOnlyWhenItTakesTheWalletBelowTheCeiling) {
  struct Case {
    int balance;
    int after;
    bool restarts;
  };
  for (const Case c : {Case{1200, 700, true}, Case{1000, 500, true}, Case{900, 400, false}}) {
    SCOPED_TRACE(c.balance);
    StoreFile file;
    // Differs from a fresh due time by 80 seconds, so a restarted timer cannot be mistaken for a
    // kept one.
    const DateTime oldDue = kStart.AddSeconds(100);
    EconomyWorld w({.storeFile = &file,
                    .seed = [&](engine::SettingsStore& s) { SeedWallet(s, c.balance, oldDue); },
                    .buyIn = 500});
    w.Country("US");
    w.Step(0.3);  // mid-second: the new due time keeps the fraction

    w.chips->CostJoinChip();
    EXPECT_EQ(w.chips->GetNumChip(), c.after);
    w.Step();  // saved at the end of the frame
    const auto stored = file.Reload();
    EXPECT_EQ(stored.GetInt(Keys::INT_NUM_CHIP), c.after);
    if (c.restarts) {
      EXPECT_EQ(w.chips->RecoverTime(), kStart.AddSeconds(180));
      w.Step();
      EXPECT_EQ(w.txCountdownUS->text, "02:59");
      w.Step();
      EXPECT_EQ(w.txCountdownUS->text, "02:59");
    } else {
      EXPECT_EQ(w.chips->RecoverTime(), oldDue);
      EXPECT_EQ(StoredDueTime(stored), oldDue);
    }
    EXPECT_TRUE(w.countdownPanelUS->activeSelf());
  }
}

// The text runs to the new balance in a straight line over 0.4 seconds: half of the 500 chips are
// gone after 0.2 seconds (1200 - 250 = 950), all of them after 0.4.
TEST(ChipWallet, ABuyInCountsTheBalanceDown) {
  EconomyWorld w({.seed = [](engine::SettingsStore& s) { SeedWallet(s, 1200, kStart); }, .buyIn = 500});
  w.Country("US");
  w.chips->CostJoinChip();
  EXPECT_EQ(w.txNumChip->text, "1,200,000");
  w.Step(0.2);
  EXPECT_EQ(w.txNumChip->text, "950,000");
  w.Step(0.2);
  EXPECT_EQ(w.txNumChip->text, "700,000");
}

TEST(ChipWallet, RefillsWhenDueAndMovesTheDueTimeOnByExactlyThreeMinutes) {
  StoreFile file;
  const DateTime due = kStart.AddSeconds(10);
  EconomyWorld w({.storeFile = &file, .seed = [&](engine::SettingsStore& s) { SeedWallet(s, 400, due); }});
  w.Country("US");
  // 1.5 seconds are left, which the text cuts to 00:01; a refill needs less than one second to go.
  w.Run(8.5);
  EXPECT_EQ(w.chips->GetNumChip(), 400);
  EXPECT_EQ(w.txCountdownUS->text, "00:01");

  w.Run(1.0);  // less than a second to go
  EXPECT_EQ(w.chips->GetNumChip(), 900);
  EXPECT_EQ(w.txNumChip->text, "900,000");  // a jump, no count-up
  // Counted from the old due time and not from the moment of the refill, so running up to a second
  // early does not add up over many periods.
  EXPECT_EQ(w.chips->RecoverTime(), due.AddSeconds(180));
  EXPECT_EQ(file.Reload().GetInt(Keys::INT_NUM_CHIP), 900);
  EXPECT_EQ(StoredDueTime(file.Reload()), due.AddSeconds(180));
  EXPECT_TRUE(w.countdownPanelUS->activeSelf());

  // Reaches 189.5 seconds against a due time of 190, again inside the last second: 900 + 500 =
  // 1400. The refill may overshoot the ceiling, and the countdown then goes away.
  w.Run(180);
  EXPECT_EQ(w.chips->GetNumChip(), 1400);
  EXPECT_FALSE(w.countdownPanelUS->activeSelf());
  // More than two further periods, enough to expose a refill that ignored the ceiling.
  w.Run(400);
  EXPECT_EQ(w.chips->GetNumChip(), 1400);  // nothing above the ceiling
}

// Owed refills are paid one per frame and stop as soon as the balance reaches 1000. A day holds
// 480 periods, yet 0 gets two refills (500, 1000), 600 gets one (1100) and 400 gets two (900,
// 1400).
TEST(ChipWallet, ARestartCreditsAtMostTheRefillsThatReachTheCeiling) {
  struct Case {
    int balance;
    std::vector<int> frames;  // balance after each of the first frames
  };
  for (const Case& c : {Case{0, {500, 1000, 1000, 1000}}, Case{600, {1100, 1100}}, Case{400, {900, 1400, 1400}}}) {
    SCOPED_TRACE(c.balance);
    StoreFile file;
    {
      EconomyWorld first({.storeFile = &file,
                          .seed = [&](engine::SettingsStore& s) { SeedWallet(s, c.balance, kStart.AddSeconds(60)); }});
      first.Country("US");
      // Stops short of the due time at 60 seconds, so the first launch leaves the balance as
      // seeded. The block then ends that world before the next is built, as two wallets cannot
      // live side by side.
      first.Run(30);
    }
    EconomyWorld later({.start = kStart.AddSeconds(86400), .storeFile = &file});
    later.Step();
    later.Country("US");
    // The first refill is already in the balance when the language arrives, before another frame
    // has run.
    std::vector<int> seen{later.chips->GetNumChip()};
    for (std::size_t i = 1; i < c.frames.size(); ++i) {
      later.Step();
      seen.push_back(later.chips->GetNumChip());
    }
    EXPECT_EQ(seen, c.frames);
    // Over three periods more: the refills dropped at the ceiling must not turn up later.
    later.Run(600);
    EXPECT_EQ(later.chips->GetNumChip(), c.frames.back());
    EXPECT_EQ(file.Reload().GetInt(Keys::INT_NUM_CHIP), c.frames.back());
  }
}

TEST(ChipWallet, AddChipCountsUpLogsAndHidesTheCountdown) {
  StoreFile file;
  EconomyWorld w({.storeFile = &file, .seed = [](engine::SettingsStore& s) { SeedWallet(s, 400, kStart.AddSeconds(90)); }});
  w.Country("US");
  const DateTime due = w.chips->RecoverTime();

  w.chips->AddChip(1000);
  EXPECT_TRUE(w.log.Contains("AddChip1000"));
  // The balance changes at once; only the text takes time to catch up.
  EXPECT_EQ(w.chips->GetNumChip(), 1400);
  EXPECT_FALSE(w.countdownPanelUS->activeSelf());
  EXPECT_EQ(w.chips->RecoverTime(), due);  // the timer is not touched

  std::vector<std::string> texts{w.txNumChip->text};
  for (int i = 0; i < 5; ++i) {
    w.Step(0.1);
    texts.push_back(w.txNumChip->text);
  }
  // 1000 chips over 0.4 seconds make 250 per step of 0.1, starting from 400. The fifth step
  // repeats the final number, so the count-up neither overshoots nor starts again.
  EXPECT_EQ(texts, (std::vector<std::string>{"400,000", "650,000", "900,000", "1,150,000", "1,400,000", "1,400,000"}));
  EXPECT_EQ(file.Reload().GetInt(Keys::INT_NUM_CHIP), 1400);
}

// The due time is stored as separate calendar fields, so a damaged file can hold a date that does
// not exist. The wallet then keeps its balance and waits one full period from now.
TEST(ChipWallet, DueTimeFieldsThatNameNoMomentRestartTheTimer) {
  struct Case {
    const char* what;
    std::function<void(engine::SettingsStore&)> damage;
  };
  const Case cases[] = {
      {"day key missing", [](engine::SettingsStore& s) { s.DeleteKey(Keys::INT_RECOVER_DAY_CHIP); }},
      {"month 13", [](engine::SettingsStore& s) { s.SetInt(Keys::INT_RECOVER_MONTH_CHIP, 13); }},
      {"30 February", [](engine::SettingsStore& s) {
         s.SetInt(Keys::INT_RECOVER_MONTH_CHIP, 2);
         s.SetInt(Keys::INT_RECOVER_DAY_CHIP, 30);
       }},
      {"all zero", [](engine::SettingsStore& s) { SeedWallet(s, 400, DateTime{0, 0, 0, 0, 0, 0}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoreFile file;
    EconomyWorld w({.storeFile = &file, .seed = [&](engine::SettingsStore& s) {
                      // An hour in the past: read as valid, it would pay refills at once, so a
                      // balance still at 400 shows that the damaged fields were not used.
                      SeedWallet(s, 400, kStart.AddSeconds(-3600));
                      c.damage(s);
                    }});
    w.Country("US");
    EXPECT_EQ(w.chips->GetNumChip(), 400);
    EXPECT_EQ(w.chips->RecoverTime(), kStart.AddSeconds(180));
    EXPECT_EQ(StoredDueTime(file.Reload()), kStart.AddSeconds(180));
    w.Step();
    EXPECT_EQ(w.chips->GetNumChip(), 400);  // no refill from a garbage due time
  }
}

// A due time further ahead than one refill (the clock was ahead and then corrected, or a
// damaged file) would freeze the wallet for as long: it becomes one refill from now.
TEST(ChipWallet, ADueTimeMoreThanOneRefillAheadBecomesOneRefillFromNow) {
  struct Case {
    const char* what;
    DateTime stored;
    DateTime due;
  };
  // The limit is 181 seconds, not 180. A refill runs up to a second before its due time and then
  // adds 180, so a healthy wallet can be up to 181 seconds ahead; 182 is cut back to 180.
  const Case cases[] = {
      {"hours ahead", kStart.AddSeconds(5 * 3600), kStart.AddSeconds(180)},
      {"year 9999", DateTime{9999, 12, 31, 23, 59, 59}, kStart.AddSeconds(180)},
      {"two seconds too far", kStart.AddSeconds(182), kStart.AddSeconds(180)},
      {"one refill and the second a refill runs early", kStart.AddSeconds(181), kStart.AddSeconds(181)},
      {"exactly one refill", kStart.AddSeconds(180), kStart.AddSeconds(180)},
      {"inside one refill", kStart.AddSeconds(100), kStart.AddSeconds(100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoreFile file;
    EconomyWorld w({.storeFile = &file, .seed = [&](engine::SettingsStore& s) { SeedWallet(s, 0, c.stored); }});
    w.Country("US");
    EXPECT_EQ(w.chips->RecoverTime(), c.due);
    EXPECT_EQ(StoredDueTime(file.Reload()), c.due);
    bool logged = false;
    for (const auto& line : w.log.Lines()) logged = logged || line.rfind("Chip recover time too far ahead", 0) == 0;
    // Holds both ways: a corrected due time is logged, and an accepted one must not be.
    EXPECT_EQ(logged, c.due != c.stored);
    // Long enough for the longest accepted wait and too short for a second refill, so each case
    // ends at exactly 500.
    w.Run(181);
    EXPECT_EQ(w.chips->GetNumChip(), 500);
  }
}

// The limit also holds in a running game. Moving the clock back 7200 seconds puts a due time 120
// seconds away at 7320, far past the limit, and the next frame replaces it with 180 seconds from
// the corrected time.
TEST(ChipWallet, ADueTimeSetBackWhileRunningBecomesOneRefillFromNow) {
  EconomyWorld w({.seed = [](engine::SettingsStore& s) { SeedWallet(s, 0, kStart.AddSeconds(120)); }});
  w.Country("US");
  w.world.clock().UseVirtualTime(kStart.AddSeconds(-7200));  // the device clock corrected back two hours
  w.Step();
  EXPECT_EQ(w.chips->RecoverTime(), kStart.AddSeconds(-7200 + 180));
  EXPECT_EQ(w.txCountdownUS->text, "03:00");
}

TEST(ChipWallet, CountdownTextShowsMinutesAndSecondsAndHoursFromAnHourOn) {
  struct Case {
    double seconds;
    const char* text;
  };
  for (const Case c : {Case{179.95, "02:59"}, Case{0.4, "00:00"}, Case{59, "00:59"}, Case{3599, "59:59"},
                       Case{3600, "01:00:00"}, Case{3665, "01:01:05"}, Case{5 * 3600 + 59 * 60 + 32, "05:59:32"},
                       Case{100 * 3600, "100:00:00"}, Case{-65.5, "-01:-05"}, Case{-0.5, "00:00"},
                       Case{600, "10:00"}, Case{3599.999, "59:59"}}) {
    EXPECT_EQ(ChipManager::CountdownText(c.seconds), c.text) << c.seconds;
  }
}

TEST(ChipWallet, ASecondWalletDestroysItself) {
  EconomyWorld w;
  ChipManager* second = nullptr;
  w.world.Instantiate([&](engine::GameObject& root) { second = &root.AddComponent<ChipManager>(); }, engine::Vec3{},
                      "SecondWallet");
  // The first wallet must stay registered from the moment the second wakes, not only once the
  // second is gone.
  EXPECT_EQ(ChipManager::Instance, w.chips);
  // The second object is looked up only after a frame, which gives its removal time to take
  // effect.
  w.Step();
  EXPECT_EQ(w.world.Find("SecondWallet"), nullptr);
  EXPECT_EQ(ChipManager::Instance, w.chips);
}

}  // namespace
}  // namespace economy_test
