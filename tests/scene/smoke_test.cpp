/*
 * Opens a table, checks or calls one hand through to its result and prints the game's log lines.
 */
#include <gtest/gtest.h>

#include "support/world_fixture.h"

using table_support::GameWorld;

TEST(Smoke, HandRunsToResult) {
  GameWorld w;
  EXPECT_EQ(w.Wallet(), 1000);
  ASSERT_TRUE(w.OpenTable());
  EXPECT_EQ(w.Wallet(), 500);
  // Each side's 500 buy-in less its blind, 5 and 10.
  EXPECT_EQ(w.PlayerStack(), 495);
  EXPECT_EQ(w.BankStack(), 490);
  int guard = 0;
  while (w.ResultCount() == 0 && guard++ < 60) {
    if (w.PlayersTurn()) w.Tap("callOrCheckButton");
    w.Run(0.5);
  }
  EXPECT_EQ(w.ResultCount(), 1u);
  for (auto& l : w.log.Lines()) std::cout << l << "\n";
}
