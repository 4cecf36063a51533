/*
 * Plays the host's side of the gem balance: requests the game sends are read with HostCalls, and
 * answers come back through Post. The host owns the balance, so a request alone changes no amount;
 * it starts a count-up or shows a waiting panel until a report or a time-out settles it. Requests
 * are also kept in a stored journal, one in flight at a time, and the restart cases check how a
 * later launch settles what was left there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "game/keys.h"
#include "support/economy_world.h"

namespace economy_test {
namespace {

// Starts each test with a known balance of 100 and an empty call list; HostCalls hands over the
// calls since it was last asked, so the one in SetUp discards those made while starting.
struct GemsTest : testing::Test {
  EconomyWorld w;
  void SetUp() override {
    w.Step();  // everything active; the host activity object obtained
    w.Post("setGems", "100");
    w.HostCalls();
  }
};

TEST_F(GemsTest, ShowsTheReportedBalance) {
  EXPECT_EQ(w.gems->Amount, 100);
  EXPECT_EQ(w.txGems->text, "100");
  w.gems->Amount = 12345;
  w.Post("updateGemUI");
  // 12345 is 12.345 thousand, shown with two decimals.
  EXPECT_EQ(w.txGems->text, "12.34K");
}

TEST_F(GemsTest, AnAddCountsUpWhileTheHostSettlesTheBalance) {
  w.gems->AskForGemFromServer(500);
  EXPECT_EQ(w.HostCalls(), std::vector<std::string>{"earnGemFromReward(500)"});
  EXPECT_EQ(w.gems->Amount, 100);  // not changed by the request
  EXPECT_EQ(w.txGems->text, "100");
  w.Step(0.5);
  // The count-up is linear and lasts a second: halfway, 100 + 250 of the 500.
  EXPECT_EQ(w.txGems->text, "350");
  w.Run(0.6);
  EXPECT_FALSE(w.gems->IsAdding());
  EXPECT_EQ(w.gems->Amount, 100);  // no answer: the panel keeps the last animated number
  EXPECT_NE(w.txGems->text, "100");
}

// 2147483000 + 1000 lies past the largest int, 2147483647. The count-up has to stop at that limit,
// since a wrapped sum would show as a negative number.
TEST_F(GemsTest, ACountUpPastTheTopOfIntStopsThere) {
  w.Post("setGems", "2147483000");
  w.gems->AskForGemFromServer(1000);
  std::vector<std::string> texts;
  while (w.gems->IsAdding()) {
    w.Step(0.05);
    texts.push_back(w.txGems->text);
  }
  ASSERT_FALSE(texts.empty());
  // A leading minus sign in any sampled frame would mean that the sum had wrapped.
  for (const std::string& t : texts) EXPECT_NE(t.front(), '-') << t;
  EXPECT_EQ(texts.back(), "2147.48M");
}

// A report updates Amount at once, but the text belongs to the count-up until that ends; otherwise
// the number would jump to 600 and then fall back to the animation.
TEST_F(GemsTest, ABalanceReportDuringTheCountUpShowsWhenTheCountUpEnds) {
  w.gems->AskForGemFromServer(500);
  w.Run(0.3);
  w.Post("setGems", "600");
  EXPECT_EQ(w.gems->Amount, 600);
  const std::string during = w.txGems->text;
  EXPECT_NE(during, "600");
  w.Run(0.5);  // 0.85 s in: still counting
  EXPECT_TRUE(w.gems->IsAdding());
  EXPECT_NE(w.txGems->text, "600");

  while (w.gems->IsAdding()) w.Step();
  // The wait for the final text is capped at one second, so a text that never settles fails the
  // test instead of hanging it. The allowance below is 0.1 seconds, plus a little for rounding.
  const double ended = w.world.clock().Time();
  while (w.txGems->text != "600" && w.world.clock().Time() < ended + 1) w.Step();
  EXPECT_EQ(w.txGems->text, "600");
  EXPECT_LE(w.world.clock().Time() - ended, 0.1 + 1e-6);
}

TEST_F(GemsTest, OverlappingAddsSettleOnTheLastReport) {
  // Missions 2 and 3 claimed half a second apart.
  w.gems->AskForGemFromServer(500);
  w.Run(0.2);
  w.Post("setGems", "600");
  w.Run(0.3);
  // Falls inside the first count-up, so two animations and two reports overlap; only the last
  // report, 1600, may remain on the panel.
  w.gems->AskForGemFromServer(1000);
  w.Run(0.2);
  w.Post("setGems", "1600");
  w.Run(2.0);
  EXPECT_EQ(w.txGems->text, "1,600");
}

// The action belongs to the host's confirmation: neither the passing of time nor the new balance
// alone may run it.
TEST_F(GemsTest, AConfirmedSpendRunsItsActionOnceAndHidesTheWaitingPanel) {
  int runs = 0;
  w.gems->ConsumeGemFromServer(50, [&] { ++runs; });
  EXPECT_EQ(w.HostCalls(), std::vector<std::string>{"consumeGems(50)"});
  EXPECT_FLOAT_EQ(w.waitingPanel->canvasGroup->alpha(), 1);
  EXPECT_TRUE(w.waitingPanel->canvasGroup->blocksRaycasts);

  w.Run(2);
  EXPECT_EQ(runs, 0);
  w.Post("setGems", "50");
  w.Post("onConsumeResultReceived");
  EXPECT_EQ(runs, 1);
  EXPECT_FLOAT_EQ(w.waitingPanel->canvasGroup->alpha(), 0);
  EXPECT_FALSE(w.waitingPanel->canvasGroup->blocksRaycasts);
  EXPECT_FALSE(w.gems->IsWaitingForConsume());

  // A repeated confirmation, and then the time-out period running out, find the action already
  // used up.
  w.Post("onConsumeResultReceived");
  w.Run(10);
  EXPECT_EQ(runs, 1);
}

// The limit lies between the two checks, at 9.9 and 10.05 seconds. After it the action is dropped
// for good, so a late confirmation cannot run it.
TEST_F(GemsTest, AnUnconfirmedSpendTimesOutAndNeverRuns) {
  int first = 0;
  int second = 0;
  w.gems->ConsumeGemFromServer(50, [&] { ++first; });
  w.Run(9.9);
  EXPECT_FLOAT_EQ(w.waitingPanel->canvasGroup->alpha(), 1);
  w.Run(0.15);
  EXPECT_FLOAT_EQ(w.waitingPanel->canvasGroup->alpha(), 0);
  EXPECT_FALSE(w.waitingPanel->canvasGroup->blocksRaycasts);
  w.Post("onConsumeResultReceived");  // too late
  EXPECT_EQ(first, 0);

  // Not kept for a restart to complete either.
  EXPECT_FALSE(w.store().HasKey(Keys::STR_PENDING_GEMS));

  // A new spend after the time-out must start clean: its confirmation runs its own action and not
  // the abandoned one.
  w.gems->ConsumeGemFromServer(30, [&] { ++second; });
  w.Run(1);
  w.Post("onConsumeResultReceived");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

// With one request in flight, the host's balance after a kill tells whether it was applied;
// two in flight could add up to the same balance either way.
TEST_F(GemsTest, TheHostIsAskedOneRequestAtATime) {
  int runs = 0;
  w.gems->AskForGemFromServer(500);
  w.gems->ConsumeGemFromServer(50, [&] { ++runs; });
  EXPECT_EQ(w.HostCalls(), std::vector<std::string>{"earnGemFromReward(500)"});
  // Entries stand in the order asked. "@100" marks the one already sent, with the balance it was
  // sent against; the spend has no mark because it is still waiting.
  EXPECT_EQ(w.store().GetString(Keys::STR_PENDING_GEMS), "earn 500 @100;spend 50");
  w.Post("setGems", "100");  // the balance it was sent against: not its answer
  w.Post("onConsumeResultReceived");  // the spend was not asked yet
  EXPECT_TRUE(w.HostCalls().empty());
  EXPECT_EQ(runs, 0);

  // 100 + 500 is the sum the add was to produce, so this report answers it. The spend goes out
  // next, marked with the new balance of 600.
  w.Post("setGems", "600");
  EXPECT_EQ(w.HostCalls(), std::vector<std::string>{"consumeGems(50)"});
  EXPECT_EQ(w.store().GetString(Keys::STR_PENDING_GEMS), "spend 50 @600");
  w.Post("setGems", "550");
  w.Post("onConsumeResultReceived");
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(w.store().HasKey(Keys::STR_PENDING_GEMS));
}

// After the time-out the silent add is given up, not sent again, and the next one goes out. No
// report has changed the balance, so its mark is still @100.
TEST_F(GemsTest, AnAddTheHostNeverAnswersHoldsUpTheNextOnlyUntilItsTimeOut) {
  w.gems->AskForGemFromServer(500);
  w.gems->AskForGemFromServer(20);
  EXPECT_EQ(w.HostCalls(), std::vector<std::string>{"earnGemFromReward(500)"});
  w.Run(GemManager::kAnswerTimeout + 0.1);
  EXPECT_EQ(w.HostCalls(), std::vector<std::string>{"earnGemFromReward(20)"});
  EXPECT_EQ(w.store().GetString(Keys::STR_PENDING_GEMS), "earn 20 @100");
}

// A launch after a kill: the journal an earlier launch left, the host's first balance
// report, and what the game then does.
TEST(GemJournal, ARestartSettlesWhatTheHostMayHaveHadExactlyOnce) {
  // One launch after a kill: what the journal held, what the host reports, and the calls, journal,
  // skin count and log line expected from that.
  struct Case {
    const char* name;
    const char* journal;             // nullptr: a file of a version without the journal
    std::optional<int> report;       // none: the host never reports
    std::vector<std::string> calls;  // after the report
    const char* left;                // the journal then; nullptr: none
    int skins = 2;                   // unlocked then, of 2 at the kill
    bool said = false;               // the log says the report tells nothing
  };
  // The report is compared with the mark. For "earn 500 @100", 100 means not applied, so it is
  // asked again; 600 means applied, so it is done; 900 fits neither, and asking again could pay
  // twice. A skin works downwards: 2000 - 1500 = 500 unlocks the third one, while an unchanged
  // 2000 drops the purchase. "@?" marks a request sent with no balance known, which no report can
  // settle.
  const Case cases[] = {
      {"old file", nullptr, 100, {}, nullptr},
      {"add not applied: asked again", "earn 500 @100", 100, {"earnGemFromReward(500)"}, "earn 500 @100"},
      {"add applied", "earn 500 @100", 600, {}, nullptr},
      {"add unknown: never paid twice", "earn 500 @100", 900, {}, nullptr, 2, true},
      {"add sent before any report", "earn 500 @?", 600, {}, nullptr, 2, true},
      {"add never sent", "earn 500", 100, {"earnGemFromReward(500)"}, "earn 500 @100"},
      {"the next waits its turn", "earn 500 @100;earn 3000", 600, {"earnGemFromReward(3000)"}, "earn 3000 @600"},
      {"skin paid: unlocked", "skin 1500 2 @2000", 500, {}, nullptr, 3},
      {"skin not paid: dropped", "skin 1500 2 @2000", 2000, {}, nullptr, 2},
      {"skin unknown: not unlocked", "skin 1500 2 @2000", 700, {}, nullptr, 2, true},
      {"peek paid: its hand is gone", "spend 50 @100", 50, {}, nullptr},
      {"unreadable entries left out", "earn x;skin 1500;earn 20 @5 9;earn 20", 100, {"earnGemFromReward(20)"}, "earn 20 @100"},
      {"no report: the next goes on", "earn 500 @100;earn 20", std::nullopt, {"earnGemFromReward(20)"}, "earn 20 @?", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EconomyWorld w({.seed = [&](engine::SettingsStore& s) {
      s.SetInt(Keys::INT_AVAILABLE_CHIP_SKIN, 2);
      if (c.journal) s.SetString(Keys::STR_PENDING_GEMS, c.journal);
    }});
    w.Step();
    // Sending anything before the first report would change the very balance that has to settle
    // the old entry.
    EXPECT_TRUE(w.HostCalls().empty()) << "asked before the host's balance";
    if (c.report) w.Post("setGems", std::to_string(*c.report));
    else w.Run(GemManager::kAnswerTimeout + 0.1);
    EXPECT_EQ(w.HostCalls(), c.calls);
    if (c.left) EXPECT_EQ(w.store().GetString(Keys::STR_PENDING_GEMS), c.left);
    else EXPECT_FALSE(w.store().HasKey(Keys::STR_PENDING_GEMS));
    EXPECT_EQ(w.store().GetInt(Keys::INT_AVAILABLE_CHIP_SKIN), c.skins);
    const auto lines = w.log.Lines();
    const bool said = std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("tells nothing") != std::string::npos; });
    // Compared both ways, so a needless log line fails as well as a missing one.
    EXPECT_EQ(said, c.said);
  }
}

TEST_F(GemsTest, ZeroOrNegativeAmountsAskNothing) {
  bool ran = false;
  for (int n : {0, -10}) {
    w.gems->AskForGemFromServer(n);
    w.gems->ConsumeGemFromServer(n, [&] { ran = true; });
  }
  EXPECT_TRUE(w.HostCalls().empty());
  EXPECT_FALSE(w.gems->IsAdding());
  EXPECT_FALSE(w.gems->IsWaitingForConsume());
  EXPECT_FLOAT_EQ(w.waitingPanel->canvasGroup->alpha(), 0);
  // A stray confirmation must find no action left behind by the refused spends.
  w.Post("onConsumeResultReceived");
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace economy_test
