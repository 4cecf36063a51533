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
