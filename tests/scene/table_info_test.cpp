// The table's read-outs: the pot, the price to call, the bank's last action, free mode and the
// hand's log, on the real scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "scene/table_info.h"
#include "support/world_fixture.h"

namespace {

using scene::TableInfo;
using table_support::GameWorld;

// Amounts count in thousands, so 5 reads 5K and 1500 reads 1.50M. A call names only the chips put
// in; a raise adds the new total, as in 30 in on top of 10 for "to 40K". Fold and check show
// neither number.
TEST(TableInfoTexts, SayWhoDidWhatAndForHowMuch) {
  struct Case {
    bool byBank;
    Enums::Action action;
    int chipsIn, total;
    bool japanese;
    const char* text;
  };
  const Case cases[] = {
      {false, Enums::Action::Call, 5, 10, false, "You call 5K"},
      {true, Enums::Action::Call, 10, 20, false, "Bank calls 10K"},
      {true, Enums::Action::Raise, 30, 40, false, "Bank raises 30K (to 40K)"},
      {false, Enums::Action::Raise, 1500, 2000, false, "You raise 1.50M (to 2.00M)"},
      {true, Enums::Action::Fold, 0, 10, false, "Bank folds"},
      {false, Enums::Action::Check, 0, 10, false, "You check"},
      {true, Enums::Action::Raise, 30, 40, true, "バンク：レイズ 30K（計 40K）"},
      {false, Enums::Action::Fold, 0, 5, true, "あなた：フォールド"},
  };
  for (const Case& c : cases) EXPECT_EQ(TableInfo::ActionText(c.byBank, c.action, c.chipsIn, c.total, c.japanese), c.text);
  EXPECT_EQ(TableInfo::PotText(15, false), "Pot 15K");
  // 1005 is 1.005M and must round up to 1.01M. Printing the double 1.005 with two decimals would
  // give 1.00, because it is stored slightly below that value.
  EXPECT_EQ(TableInfo::PotText(1005, true), "ポット 1.01M");
  EXPECT_EQ(TableInfo::CallPriceText(0), "") << "nothing to pay: the label stays empty";
}

// Each test gets a fresh world, stepped one frame before the lookup. `info` points into `w`, and a
// failed assert here keeps the test body from running.
struct TableInfoTest : ::testing::Test {
  GameWorld w;
  TableInfo* info = nullptr;
  void SetUp() override {
    w.Step();
    info = w.Get<TableInfo>("tableInfo");
    ASSERT_NE(info, nullptr);
  }
  // Matches a whole line, so the "Pre-flop · " prefix has to be part of `line`.
  bool LogHas(const std::string& line) const {
    const auto& lines = info->LogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(TableInfoTest, APlayerSeesThePotThePriceAndTheBanksAnswerUntilTheyAct) {
  EXPECT_EQ(w.Text("txPot"), "") << "no pot in the lobby";
  ASSERT_TRUE(w.OpenTable());
  w.Step();
  EXPECT_EQ(w.Text("txPot"), "Pot 15K");
  EXPECT_EQ(w.Text("txCallPrice"), "5K") << "the small blind owes half a big blind";
  EXPECT_TRUE(LogHas("Pre-flop · You post 5K"));
  EXPECT_TRUE(LogHas("Pre-flop · Bank posts 10K"));

  ASSERT_TRUE(w.Tap("raiseButton"));
  w.Step();
  EXPECT_EQ(w.Text("txCallPrice"), "") << "the bank owes now, not the player";
  // The raise puts in 15: 5 to match the big blind and 10 on top, which with the small blind
  // already posted makes 20.
  EXPECT_TRUE(LogHas("Pre-flop · You raise 15K (to 20K)"));
  // The bank answers; its last word stays readable until the player acts again.
  if (!w.WaitForPlayersTurn()) return;  // the bank folded: the hand is over
  const std::string answer = w.Text("txBankLast");
  // `rfind` from position 0 can match only at the start, so any action by the bank passes; the
  // deck is not stacked here.
  EXPECT_EQ(answer.rfind("Bank ", 0), 0u) << answer;
  w.Run(3);
  EXPECT_EQ(w.Text("txBankLast"), answer) << "still up, long after the animated label's second";
  ASSERT_TRUE(w.Tap("callOrCheckButton"));
  // No frame is stepped after the tap, so the label must be empty by the time the tap returns.
  EXPECT_EQ(w.Text("txBankLast"), "") << "the player answered";
}

TEST_F(TableInfoTest, TheLogOpensFromTheTableClosesAgainAndEndsWithTheResult) {
  ASSERT_TRUE(w.OpenTable());
  EXPECT_FALSE(info->IsLogOpen());
  ASSERT_TRUE(w.Tap("handLogButton"));
  EXPECT_TRUE(info->IsLogOpen());
  ASSERT_TRUE(w.Tap("handLogButton"));
  EXPECT_FALSE(info->IsLogOpen()) << "the log's button closes it again";
  ASSERT_TRUE(w.Tap("handLogButton"));
  EXPECT_NE(w.Text("txHandLog").find("You post 5K"), std::string::npos);
  ASSERT_TRUE(w.Tap("handLogCloseButton"));
  EXPECT_FALSE(info->IsLogOpen());
  // Folding before any raise leaves just the blinds in the pot, 5 + 10, hence the 15K below.
  ASSERT_TRUE(w.Tap("foldButton"));
  ASSERT_TRUE(w.RunUntil([&] { return w.ResultCount() > 0; }, 10));
  EXPECT_EQ(info->LogLines().back(), "Bank wins 15K");
  EXPECT_TRUE(LogHas("Pre-flop · You fold"));
}

TEST(TableInfoFreeMode, OnlyAFreeTableSaysSo) {
  for (const bool free : {false, true}) {
    SCOPED_TRACE(free);
    GameWorld w;
    ASSERT_TRUE(w.TapWhenReady(free ? "freeModeButton" : "playButton"));
    // The free table needs a second press, on `infoButton`, before play starts.
    if (free) {
      ASSERT_TRUE(w.TapWhenReady("infoButton"));
    }
    ASSERT_TRUE(w.WaitForPlayersTurn());
    w.Step();
    EXPECT_EQ(w.world.Find("freeModeBadge")->activeInHierarchy(), free);
    if (free) {
      EXPECT_EQ(w.Text("txFreeModeBadge"), "FREE MODE");
    }
  }
}

}  // namespace
