#include <gtest/gtest.h>

#include "engine/world.h"
#include "ui/shell_links.h"

namespace {

using CorvalenGame::Core::ShellLinks;

// A link belongs to the world whose scene installed it: a later world (the next launch of
// the simulator, the next test) starts without it, with nobody resetting anything.
TEST(ShellLinks, BelongToTheWorldThatInstalledThem) {
  {
    engine::World first;
    ShellLinks::Current().isPause = [] { return true; };
    ShellLinks::Current().buyInAmount = [] { return 500; };
    EXPECT_TRUE(ShellLinks::IsPause());
    {
      engine::World second;
      EXPECT_FALSE(ShellLinks::IsPause());
      EXPECT_EQ(ShellLinks::BuyInAmount(), 0);
    }
    EXPECT_EQ(ShellLinks::BuyInAmount(), 500);
  }
  {
    engine::World next;
    EXPECT_FALSE(ShellLinks::IsPause());
    EXPECT_EQ(ShellLinks::WalletChips(), 0);
  }
  // No world at all reads as nothing too.
  EXPECT_FALSE(ShellLinks::IsDoubleRewardPeriod());
  ShellLinks::UsePlayerGuideCards();
}

}  // namespace
