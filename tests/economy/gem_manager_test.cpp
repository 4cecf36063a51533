#include <gtest/gtest.h>

#include "support/economy_world.h"

namespace economy_test {
namespace {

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
  EXPECT_EQ(w.txGems->text, "12.34K");
}

TEST_F(GemsTest, AnAddCountsUpWhileTheHostSettlesTheBalance) {
  w.gems->AskForGemFromServer(500);
  EXPECT_EQ(w.HostCalls(), std::vector<std::string>{"earnGemFromReward(500)"});
  EXPECT_EQ(w.gems->Amount, 100);  // not changed by the request
  EXPECT_EQ(w.txGems->text, "100");
  w.Step(0.5);
  EXPECT_EQ(w.txGems->text, "350");
  w.Run(0.6);
  EXPECT_FALSE(w.gems->IsAdding());
  EXPECT_EQ(w.gems->Amount, 100);  // no answer: the panel keeps the last animated number
  EXPECT_NE(w.txGems->text, "100");
}

TEST_F(GemsTest, ACountUpPastTheTopOfIntStopsThere) {
  w.Post("setGems", "2147483000");
  w.gems->AskForGemFromServer(1000);
  std::vector<std::string> texts;
  while (w.gems->IsAdding()) {
    w.Step(0.05);
    texts.push_back(w.txGems->text);
  }
  ASSERT_FALSE(texts.empty());
  for (const std::string& t : texts) EXPECT_NE(t.front(), '-') << t;
  EXPECT_EQ(texts.back(), "2147.48M");
}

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
  w.gems->AskForGemFromServer(1000);
  w.Run(0.2);
  w.Post("setGems", "1600");
  w.Run(2.0);
  EXPECT_EQ(w.txGems->text, "1,600");
}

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

  w.Post("onConsumeResultReceived");
  w.Run(10);
  EXPECT_EQ(runs, 1);
}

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

  w.gems->ConsumeGemFromServer(30, [&] { ++second; });
  w.Run(1);
  w.Post("onConsumeResultReceived");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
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
  w.Post("onConsumeResultReceived");
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace economy_test
