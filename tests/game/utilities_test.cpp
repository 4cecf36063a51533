#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/utilities.h"
#include "engine/world.h"

namespace {

// The chip form by way of printf's "%.6e", the plain way to get a float's 7 significant
// digits: the integer arithmetic that replaced it must give the same text everywhere.
std::string ChipFormatByPrintf(int amount) {
  if (amount == 0) return "0";
  if (amount < 1000) return std::to_string(amount) + "K";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(static_cast<float>(amount) / 1000.0f));
  std::int64_t digits = buf[0] - '0';
  for (int i = 2; i < 8; ++i) digits = digits * 10 + (buf[i] - '0');
  const int exponent = std::atoi(buf + 9);
  std::int64_t hundredths = digits;
  for (int k = exponent - 4; k > 0; --k) hundredths *= 10;
  if (exponent < 4) {
    std::int64_t divisor = 1;
    for (int k = exponent - 4; k < 0; ++k) divisor *= 10;
    const std::int64_t rest = hundredths % divisor;
    hundredths = hundredths / divisor + (2 * rest >= divisor ? 1 : 0);
  }
  const std::int64_t cents = hundredths % 100;
  return std::to_string(hundredths / 100) + "." + char('0' + cents / 10) + char('0' + cents % 10) + "M";
}

TEST(ChipFormatTest, SameTextAsPrintfsDigits) {
  for (int v : {INT_MIN, INT_MIN + 1, -1000000, -1000, -999, -1, 0, 1, 999, 1000, 1001, 9999, 10000, 99999,
                100000, 999999, 1000000, 1234567, 8388607, 8388608, 9999999, 10000000, 16777215, 16777216,
                16777217, 99999999, 100000000, 1000000000, INT_MAX - 1, INT_MAX})
    EXPECT_EQ(Utilities::GetChipStringFormat(v), ChipFormatByPrintf(v)) << v;
  // Every amount where the two decimals still show thousands, then a stride over the rest
  // (an odd one, so every last digit comes up).
  for (int v = 1000; v <= 200000; ++v) ASSERT_EQ(Utilities::GetChipStringFormat(v), ChipFormatByPrintf(v)) << v;
  for (std::int64_t v = 200000; v <= INT_MAX; v += 99991)
    ASSERT_EQ(Utilities::GetChipStringFormat(int(v)), ChipFormatByPrintf(int(v))) << v;
}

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
