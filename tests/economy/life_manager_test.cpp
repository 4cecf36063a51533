/*
 * Checks the ticket count and its refill countdown, both fed by host messages and passed on to
 * observers as text. A refill adds one ticket and starts another period only while the count is
 * below the ceiling. Most expectations depend on the order of the messages, because a new time
 * replaces the running countdown whereas a new ceiling or period does not.
 */
#include <gtest/gtest.h>

#include "support/economy_world.h"

namespace economy_test {
namespace {

// Minutes run on past 59 (6000 seconds give 100:00); unlike the wallet's countdown, this one has
// no hour part.
TEST(TicketCountdownFormat, MinutesAndSecondsWithTwoDigitsAtLeast) {
  struct Case {
    int seconds;
    const char* text;
  };
  for (const Case c : {Case{180, "03:00"}, Case{59, "00:59"}, Case{6000, "100:00"}, Case{0, "00:00"}, Case{61, "01:01"}})
    EXPECT_EQ(LifeManager::GetCountdownFormat(c.seconds), c.text) << c.seconds;
}

struct TicketsTest : testing::Test {
  EconomyWorld w;
  std::vector<std::string> times;
  std::vector<std::string> counts;

  void SetUp() override {
    w.Step();
    w.life->ObserveRefillTime([this](const std::string& s) { times.push_back(s); });
    w.life->ObserveHpCount([this](const std::string& s) { counts.push_back(s); });
    // Observing calls back at once with the current value; clearing leaves only what the test
    // itself causes.
    times.clear();
    counts.clear();
  }
};

TEST_F(TicketsTest, StartsAtTwentyWithoutACountdown) {
  EXPECT_EQ(w.life->HpCount(), 20);
  EXPECT_EQ(w.life->maxHp, 20);
  EXPECT_EQ(w.life->refillPeriod, 180);
  EXPECT_FALSE(w.life->IsCountingDown());
}

TEST_F(TicketsTest, ACountdownShowsEverySecondThenRefillsUpToTheCeiling) {
  w.Post("hpNumSync", "19");
  w.Post("hpTimeSync", "3");
  // The starting value arrives twice, and each later second arrives once.
  EXPECT_EQ(times, (std::vector<std::string>{"00:03", "00:03"}));
  w.Run(2.9);
  EXPECT_EQ(times, (std::vector<std::string>{"00:03", "00:03", "00:02", "00:01"}));
  EXPECT_EQ(w.life->HpCount(), 19);
  w.Run(0.2);
  EXPECT_EQ(w.life->HpCount(), 20);
  EXPECT_EQ(counts, (std::vector<std::string>{"19", "20"}));
  EXPECT_EQ(times.back(), "");
  EXPECT_TRUE(w.log.Contains("20"));
  EXPECT_FALSE(w.life->IsCountingDown());
}

TEST_F(TicketsTest, BelowTheCeilingARefillStartsTheNextPeriodAndANewHostTimeReplacesIt) {
  w.Post("hpNumSync", "5");
  w.Post("hpTimeSync", "2");
  w.Run(2.05);
  EXPECT_EQ(w.life->HpCount(), 6);
  // 6 is still below 20, so the default period of 180 seconds starts at once.
  EXPECT_EQ(times.back(), "03:00");
  EXPECT_TRUE(w.life->IsCountingDown());

  w.Run(10);
  w.Post("hpTimeSync", "100");
  w.Run(5.01);
  // One countdown only: five seconds take exactly five off.
  EXPECT_EQ(w.life->refillCountdown, 94);
  // The field runs one second ahead of the text: after five seconds 95 is on show and 94 is
  // already stored as the next value.
  EXPECT_EQ(times.back(), "01:35");
  EXPECT_EQ(w.life->HpCount(), 6);
}

TEST_F(TicketsTest, ANonPositiveHostTimeStopsTheCountdownAndEmptiesTheText) {
  for (const char* time : {"0", "-1", "garbage"}) {
    SCOPED_TRACE(time);
    w.Post("hpTimeSync", "30");
    w.Post("hpTimeSync", time);
    EXPECT_EQ(times.back(), "");
    EXPECT_FALSE(w.life->IsCountingDown());
    // Outlasts the 30 seconds set first. A countdown still running would add a ticket even at the
    // ceiling, so a count of 20 proves that it stopped.
    w.Run(40);
    EXPECT_EQ(w.life->HpCount(), 20);
  }
}

TEST_F(TicketsTest, CeilingAndPeriodOnlyStoreTheirValue) {
  w.Post("hpNumSync", "3");
  w.Post("hpTimeSync", "10");
  w.Post("setMaxHp", "5");
  w.Post("setRefillPeriod", "4");
  EXPECT_EQ(w.life->maxHp, 5);
  EXPECT_EQ(w.life->refillPeriod, 4);
  w.Run(9.5);
  EXPECT_EQ(w.life->HpCount(), 3);  // the running countdown kept its length
  w.Run(0.6);
  EXPECT_EQ(w.life->HpCount(), 4);
  // The new period of 4 applies from the refill at 10 seconds, so the next one comes at 14 and
  // reaches the new ceiling of 5.
  w.Run(4.0);
  EXPECT_EQ(w.life->HpCount(), 5);
  EXPECT_FALSE(w.life->IsCountingDown());
}

TEST_F(TicketsTest, ARefillPeriodOfZeroWaitsForTheHostInsteadOfFillingEverything) {
  // A huge ceiling makes the failure plain: refills with no wait between them would race towards a
  // million, where only one is expected.
  w.Post("setMaxHp", "1000000");
  w.Post("setRefillPeriod", "0");
  w.Post("hpNumSync", "1");
  w.Post("hpTimeSync", "1");
  w.Run(1.1);
  EXPECT_EQ(w.life->HpCount(), 2);
  EXPECT_EQ(times.back(), "");
  EXPECT_FALSE(w.life->IsCountingDown());
}

TEST_F(TicketsTest, ATicketRefillTimeAtTheCeilingStillAddsOne) {
  w.Post("hpTimeSync", "1");
  w.Run(1.1);
  // The host's time counts even at the ceiling, 20 + 1 = 21, but no further period follows.
  EXPECT_EQ(w.life->HpCount(), 21);
  EXPECT_FALSE(w.life->IsCountingDown());
}

TEST_F(TicketsTest, APanelShowsTheCurrentValuesAtOnceAndFollowsChanges) {
  w.Post("hpNumSync", "7");
  w.Post("hpTimeSync", "65");
  auto panel = w.AddHpPanel();
  w.Step();
  EXPECT_EQ(panel.txHpCount->text, "7");
  // 65 has already been announced and the field holds 64, which is what a newly added panel
  // receives.
  EXPECT_EQ(panel.txCountdown->text, "01:04");
  w.Post("hpNumSync", "6");
  EXPECT_EQ(panel.txHpCount->text, "6");

  // A destroyed panel drops out of the observers.
  w.world.Destroy(&panel.panel->gameObject());
  w.Step();
  w.Post("hpNumSync", "5");
  EXPECT_EQ(counts.back(), "5");
}

TEST_F(TicketsTest, ObservingAZeroCountdownShowsZeroWhileSettingZeroShowsNothing) {
  w.life->refillCountdown = 0;
  std::string seen = "unset";
  w.life->ObserveRefillTime([&](const std::string& s) { seen = s; });
  EXPECT_EQ(seen, "00:00");
  w.life->SetRefillTime(0);
  EXPECT_EQ(seen, "");
}

}  // namespace
}  // namespace economy_test
