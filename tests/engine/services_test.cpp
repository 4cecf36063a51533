/*
 * Checks the engine's plain services: number formatting, date arithmetic, the clock, random
 * ranges, the host inbox and log capture. Many inputs sit at the edges, such as the smallest
 * integer or a leap day. The clock and the inbox are tested through a World, because its Step is
 * what moves virtual time and hands over posted messages.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/clock.h"
#include "engine/format.h"
#include "engine/host_inbox.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/world.h"

namespace {

TEST(FormatTest, GroupedIntegers) {
  // INT64_MIN has no positive counterpart in 64 bits, so a formatter that simply negates its input
  // would overflow.
  const std::pair<long long, const char*> cases[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {-1234567, "-1,234,567"}, {1000000, "1,000,000"},
      {INT64_MIN, "-9,223,372,036,854,775,808"}};
  for (auto [v, want] : cases) EXPECT_EQ(engine::FormatN0(v), want) << v;
}

TEST(FormatTest, FixedDecimalsAndTwoDigits) {
  EXPECT_EQ(engine::FormatFixed(2.5, 2), "2.50");
  // 0.125 is exact in binary, so this is a true tie; half to even would give 0.12.
  EXPECT_EQ(engine::FormatFixed(0.125, 2), "0.13");  // half away from zero
  EXPECT_EQ(engine::FormatFixed(-0.001, 2), "0.00");
  EXPECT_EQ(engine::FormatTwoDigits(5), "05");
  EXPECT_EQ(engine::FormatTwoDigits(59), "59");
  EXPECT_EQ(engine::FormatTwoDigits(123), "123");
}

TEST(DateTimeTest, ArithmeticCrossesMonthsYearsAndLeapDays) {
  using engine::DateTime;
  EXPECT_EQ((DateTime{2026, 12, 31, 23, 59, 0}.AddSeconds(180)), (DateTime{2027, 1, 1, 0, 2, 0}));
  // 2028 is a leap year, so the hour lands on 29 February; in 2027 the day before 1 March is the
  // 28th.
  EXPECT_EQ((DateTime{2028, 2, 28, 23, 0, 0}.AddSeconds(3600)), (DateTime{2028, 2, 29, 0, 0, 0}));
  EXPECT_EQ((DateTime{2027, 3, 1, 0, 0, 0}.AddSeconds(-1)), (DateTime{2027, 2, 28, 23, 59, 59}));
  EXPECT_TRUE(DateTime::IsValid(2028, 2, 29, 0, 0, 0));
  EXPECT_FALSE(DateTime::IsValid(2027, 2, 29, 0, 0, 0));
  EXPECT_FALSE(DateTime::IsValid(0, 0, 0, 0, 0, 0));
  EXPECT_FALSE(DateTime::IsValid(2026, 13, 1, 0, 0, 0));
  EXPECT_FALSE(DateTime::IsValid(2026, 1, 1, 24, 0, 0));
}

TEST(ClockTest, VirtualWallClockFollowsFrames) {
  engine::World world;
  world.clock().UseVirtualTime({2026, 12, 31, 23, 59, 59});
  world.Step(0.5);
  // Half a second doesn't complete the second; the next step does and crosses midnight into the
  // new year.
  EXPECT_EQ(world.clock().Now().year, 2026);
  world.Step(0.5);
  EXPECT_EQ(world.clock().Now(), (engine::DateTime{2027, 1, 1, 0, 0, 0}));
  world.clock().JumpWallClock(86400);
  EXPECT_EQ(world.clock().Now().day, 2);
}

TEST(RandomTest, RangesAreHalfOpenAndGuidsDiffer) {
  engine::Random r(7);
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) seen.insert(r.Range(0, 3));
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(r.Range(5, 5), 5);
  for (int i = 0; i < 1000; ++i) {
    float f = r.Range(1.0f, 2.0f);
    // The upper bound is let through because float rounding can reach it.
    ASSERT_TRUE(f >= 1.0f && f <= 2.0f);
  }
  EXPECT_NE(r.NewGuid(), r.NewGuid());
}

TEST(HostInboxTest, MessagesFromManyThreadsArriveNextFrameInEachThreadsOrder) {
  engine::World world;
  std::vector<engine::HostMessage> got;
  std::thread::id mainThread = std::this_thread::get_id();
  bool onMain = true;
  world.SetMessageReceiver([&](const engine::HostMessage& m) {
    onMain = onMain && std::this_thread::get_id() == mainThread;
    got.push_back(m);
  });
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t)
    senders.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) world.inbox().Post({"obj" + std::to_string(t), "m", std::to_string(i)});
    });
  for (auto& s : senders) s.join();
  // The senders have all joined, yet nothing is delivered until Step.
  EXPECT_TRUE(got.empty());
  world.Step(0.016);
  ASSERT_EQ(got.size(), 2000u);
  EXPECT_TRUE(onMain);
  int next[4] = {0, 0, 0, 0};
  for (auto& m : got) {
    int t = m.objectName.back() - '0';
    // Threads may interleave freely; next[t] holds the number due from sender t.
    EXPECT_EQ(m.argument, std::to_string(next[t]++));
  }
}

TEST(LogTest, CaptureSeesExactLinesAndRestoresThePreviousSink) {
  engine::LogCapture outer;
  {
    engine::LogCapture inner;
    engine::Log::Write("InitialCard");
    EXPECT_TRUE(inner.Contains("InitialCard"));
  }
  engine::Log::Write("after");
  // The inner capture took the first line, so the outer one sees only what came after it ended.
  EXPECT_EQ(outer.Lines(), (std::vector<std::string>{"after"}));
}

}  // namespace
