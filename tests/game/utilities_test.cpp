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
