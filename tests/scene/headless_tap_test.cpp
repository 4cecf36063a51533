// The headless drivers (the host's press, the scripted player, the simulator, these
// tests) press through the window's own hit test, so what the scene covers on screen is
// covered for them too.
#include <gtest/gtest.h>

#include "game/keys.h"
#include "support/world_fixture.h"

using table_support::GameWorld;
using namespace CorvalenGame::TexasHoldEm;

// The lock over a locked skin's select button is what keeps it from being chosen: a
// press by name must not reach the button under it and hand out an unpaid skin.
TEST(HeadlessTap, ALockedSkinCannotBeSelectedFromUnderItsLock) {
  GameWorld w;
  ASSERT_TRUE(w.TapWhenReady("chipShopButton", 10));
  ASSERT_TRUE(w.RunUntil([&] { return w.CanTap("shopCloseButton"); }, 10));
  ASSERT_TRUE(w.PopupOpen("SkinShopPopup"));
  auto& store = w.world.settings();
  ASSERT_EQ(store.GetInt(Keys::INT_AVAILABLE_CHIP_SKIN), 2);

  for (const char* locked : {"selectButton2", "selectButton4"}) {
    SCOPED_TRACE(locked);
    EXPECT_FALSE(w.CanTap(locked));
    EXPECT_FALSE(w.Tap(locked));
    EXPECT_FALSE(w.world.Press(locked));  // the host's press
    EXPECT_EQ(store.GetInt(Keys::INT_CHIP_SKIN_INDEX), 0);
  }
  ASSERT_TRUE(w.Tap("selectButton1"));  // a free skin: no lock over it
  EXPECT_EQ(store.GetInt(Keys::INT_CHIP_SKIN_INDEX), 1);
}
