#include <gtest/gtest.h>

#include "game/utilities.h"
#include "engine/world.h"

namespace {

TEST(ChipFormatTest, TableForm) {
  const std::pair<int, const char*> cases[] = {{0, "0"},       {1, "1K"},         {999, "999K"},
                                               {1000, "1.00M"}, {2500, "2.50M"},   {10000, "10.00M"},
                                               {-20, "-20K"},   {1234567, "1234.57M"}};
  for (auto [v, want] : cases) EXPECT_EQ(Utilities::GetChipStringFormat(v), want) << v;
  EXPECT_EQ(Utilities::GetWalletFormat(1000), "1,000,000");
}

TEST(GemFormat, GroupsSmallAmountsAndCutsLargeOnesToTwoDecimals) {
  struct Case {
    int amount;
    const char* text;
  };
  for (const Case c : {Case{0, "0"}, Case{9999, "9,999"}, Case{10000, "10.00K"}, Case{12345, "12.34K"},
                       Case{999999, "999.99K"}, Case{1000000, "1.00M"}, Case{1234567, "1.23M"}, Case{-5, "-5"},
                       Case{-12345, "-12,345"}, Case{2147483647, "2147.48M"}}) {
    EXPECT_EQ(Utilities::GetGemFormat(c.amount), c.text) << c.amount;
  }
}

// The float is taken to 7 significant digits before the two decimals round half away
// from zero, so a stack ending in 5 rounds up even where its float lies just below.
TEST(ChipFormatTest, HalvesRoundUpAfterSevenDigits) {
  const std::pair<int, const char*> cases[] = {
      {1000, "1.00M"},     {1004, "1.00M"},     {1005, "1.01M"},     {1015, "1.02M"},
      {1025, "1.03M"},     {1995, "2.00M"},     {2005, "2.01M"},     {10005, "10.01M"},
      {12345, "12.35M"},   {99995, "100.00M"},  {100005, "100.01M"}, {199995, "200.00M"},
      {5, "5K"},           {999, "999K"},       {0, "0"},            {2147483647, "2147484.00M"}};
  for (auto [v, want] : cases) EXPECT_EQ(Utilities::GetChipStringFormat(v), want) << v;
}

TEST(UtilitiesTest, CountersStartFromZero) {
  engine::World world;
  Utilities::IncreaseByOne("DAILYGAMEPLAY");
  EXPECT_EQ(world.settings().GetInt("DAILYGAMEPLAY"), 1);
  Utilities::IncreaseByAmount("DAILYCHIPEARN", 0);
  EXPECT_TRUE(world.settings().HasKey("DAILYCHIPEARN"));
  Utilities::IncreaseByAmount("DAILYCHIPEARN", 250);
  Utilities::IncreaseByAmount("DAILYCHIPEARN", 250);
  EXPECT_EQ(world.settings().GetInt("DAILYCHIPEARN"), 500);
}

}  // namespace
