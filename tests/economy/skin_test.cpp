/*
 * Checks the chip skin shop and the skin it puts on the table chips. One stored number, how many
 * skins are unlocked, drives the shop: with 2, skins 0 and 1 are open and skin 2 is next for sale.
 * A purchase runs from the button press to a consumeGems call, and the number rises only after the
 * host has answered. The selected skin is a separate stored index. Shop tests call Open first and
 * compare the items through StateOf.
 */
#include <gtest/gtest.h>

#include "support/economy_world.h"

namespace economy_test {
namespace {

// Which items show their lock, purchase button and tick, as one line per state.
struct ShopState {
  // Each string joins item indices in list order: "2345", "2", "0" means skins 2 to 5 locked, 2
  // for sale and 0 selected. Skin 1, unlocked but not selected, is in none.
  std::string locked, onOffer, ticked;
  friend bool operator==(const ShopState&, const ShopState&) = default;
  friend std::ostream& operator<<(std::ostream& o, const ShopState& s) {
    return o << "locked " << s.locked << " offer " << s.onOffer << " tick " << s.ticked;
  }
};

ShopState StateOf(const std::vector<ChipSkinItem*>& items) {
  ShopState s;
  for (auto* item : items) {
    const std::string i = std::to_string(item->idx);
    if (item->imgLock->activeSelf()) s.locked += i;
    if (item->unlockButton->activeSelf()) s.onOffer += i;
    if (item->selectTick->activeSelf()) s.ticked += i;
  }
  return s;
}

struct ShopTest : testing::Test {
  std::unique_ptr<EconomyWorld> w;
  // Plain pointers into the open shop, filled by Open; they must not be read once the popup is
  // gone.
  std::vector<ChipSkinItem*> items;

  void Open(int gems, const Options& options = {}) {
    w = std::make_unique<EconomyWorld>(options);
    w->Step();
    w->Country("US");
    w->Post("setGems", std::to_string(gems));
    ASSERT_NE(w->OpenShopPopup(), nullptr);
    w->Run(0.3);  // the items start; the background fades in and takes input
    items = w->ShopItems();
    ASSERT_EQ(items.size(), SkinCatalog::kSkins.size());
    // Empties the list of start-up calls, so a test's first read holds only its own.
    w->HostCalls();
  }
};

TEST(SkinCatalogData, TwoFreeSkinsThenRisingPrices) {
  ASSERT_GE(SkinCatalog::kSkins.size(), 6u);
  EXPECT_EQ(SkinCatalog::kSkins[0].price, 0);
  EXPECT_EQ(SkinCatalog::kSkins[1].price, 0);
  for (std::size_t i = 2; i < SkinCatalog::kSkins.size(); ++i) {
    EXPECT_GT(SkinCatalog::kSkins[i].price, SkinCatalog::kSkins[i - 1].price) << i;
    EXPECT_EQ(std::string(SkinCatalog::kSkins[i].sprite), "ChipSkin" + std::to_string(i));
  }
}

TEST_F(ShopTest, AFirstRunSelectsSkinZeroWithTwoUnlocked) {
  Open(0);
  EXPECT_EQ(w->store().GetInt(Keys::INT_CHIP_SKIN_INDEX, -1), 0);
  EXPECT_EQ(w->store().GetInt(Keys::INT_AVAILABLE_CHIP_SKIN), 2);
  for (auto* chip : w->tableChips) EXPECT_EQ(chip->sprite.name, "ChipSkin0");
  EXPECT_EQ(StateOf(items), (ShopState{"2345", "2", "0"}));
  EXPECT_EQ(items[3]->imgSkin->sprite.name, "ChipSkin3");
  EXPECT_EQ(items[3]->txPrize->text, "3000");
  EXPECT_EQ(w->OpenedPopup<SkinShopPopup>()->txTitle->text, "Chip Shop");
}

TEST_F(ShopTest, SkinsAreBoughtInOrderAfterTheHostConfirms) {
  Open(2000);
  EXPECT_EQ(items[2]->txUnlockInfo->text, "Tap to unlock");
  ASSERT_TRUE(w->world.Press("unlock2"));
  EXPECT_EQ(w->HostCalls(), std::vector<std::string>{"consumeGems(1500)"});
  EXPECT_FLOAT_EQ(w->waitingPanel->canvasGroup->alpha(), 1);
  EXPECT_EQ(StateOf(items), (ShopState{"2345", "2", "0"}));  // nothing before the answer
  // Kept for a restart to complete if the host takes the gems and the game dies.
  EXPECT_EQ(w->store().GetString(Keys::STR_PENDING_GEMS), "skin 1500 2 @2000");

  w->Run(1);
  // The host sends the new balance, 2000 - 1500 = 500, before the result, one second after the
  // request.
  w->Post("setGems", "500");
  w->Post("onConsumeResultReceived");
  EXPECT_EQ(w->store().GetInt(Keys::INT_AVAILABLE_CHIP_SKIN), 3);
  EXPECT_FALSE(w->store().HasKey(Keys::STR_PENDING_GEMS));
  EXPECT_EQ(StateOf(items), (ShopState{"345", "3", "0"}));  // bought, not selected
  EXPECT_EQ(w->ButtonSounds(), 1u);

  ASSERT_TRUE(w->world.Press("select2"));
  EXPECT_EQ(StateOf(items), (ShopState{"345", "3", "2"}));
  for (auto* chip : w->tableChips) EXPECT_EQ(chip->sprite.name, "ChipSkin2");
  EXPECT_EQ(w->skins->GetCurrentSkin().name, "ChipSkin2");
}

TEST_F(ShopTest, NotEnoughGemsRefusesWithoutAskingTheHost) {
  Open(1499);
  EXPECT_EQ(items[2]->txUnlockInfo->text, "Not enough gems");
  // The label already says this before the press, so it is cleared to prove that the press writes
  // it again.
  items[2]->txUnlockInfo->text = "";
  ASSERT_TRUE(w->world.Press("unlock2"));
  EXPECT_EQ(items[2]->txUnlockInfo->text, "Not enough gems");
  EXPECT_TRUE(w->HostCalls().empty());
  EXPECT_FLOAT_EQ(w->waitingPanel->canvasGroup->alpha(), 0);
  EXPECT_EQ(w->ButtonSounds(), 0u);
  EXPECT_EQ(StateOf(items), (ShopState{"2345", "2", "0"}));
}

TEST_F(ShopTest, AnUnconfirmedPurchaseUnlocksNothing) {
  Open(5000);
  ASSERT_TRUE(w->world.Press("unlock2"));
  // Differs from the confirmed purchase in two ways: over ten seconds pass, and the result arrives
  // with no new balance before it.
  w->Run(10.1);
  w->Post("onConsumeResultReceived");
  EXPECT_EQ(w->store().GetInt(Keys::INT_AVAILABLE_CHIP_SKIN), 2);
  EXPECT_EQ(StateOf(items), (ShopState{"2345", "2", "0"}));
}

TEST_F(ShopTest, ClosingTheShopDropsTheItemsRefresh) {
  Open(0);
  // Each item has one refresh registered. Closing must remove them, or a later ApplySkin would
  // call into items that are gone.
  EXPECT_EQ(w->skins->updateCallback.Count(), items.size());
  ASSERT_TRUE(w->world.Press("shopCloseButton"));
  EXPECT_TRUE(w->skins->updateCallback.Empty());
  w->Step();
  EXPECT_FALSE(w->popups->popupOpened);
  w->skins->ApplySkin(1);  // nothing left to refresh
  EXPECT_EQ(w->tableChips[0]->sprite.name, "ChipSkin1");
}

TEST(SkinSelection, AStoredSkinOutsideTheListFallsBackToSkinZero) {
  // The six skins have indices 0 to 5, so 6 is the first past the end and -1 covers the other
  // side.
  for (int stored : {6, 99, -1}) {
    SCOPED_TRACE(stored);
    EconomyWorld w({.seed = [&](engine::SettingsStore& s) {
      s.SetInt(Keys::INT_CHIP_SKIN_INDEX, stored);
      s.SetInt(Keys::INT_AVAILABLE_CHIP_SKIN, 4);
    }});
    EXPECT_EQ(w.skins->GetCurrentSkin().name, "ChipSkin0");  // even before the manager started
    w.Step();
    // GetCurrentSkin already answered skin 0 for the bad index; the start then also rewrites it in
    // the store.
    EXPECT_EQ(w.store().GetInt(Keys::INT_CHIP_SKIN_INDEX), 0);
    EXPECT_EQ(w.store().GetInt(Keys::INT_AVAILABLE_CHIP_SKIN), 4);  // kept
    for (auto* chip : w.tableChips) EXPECT_EQ(chip->sprite.name, "ChipSkin0");
  }
}

TEST(SkinSelection, AStoredSkinIsAppliedAtStartAndTheDefaultSpriteOnRequest) {
  EconomyWorld w({.seed = [](engine::SettingsStore& s) { s.SetInt(Keys::INT_CHIP_SKIN_INDEX, 4); }});
  w.Step();
  for (auto* chip : w.tableChips) EXPECT_EQ(chip->sprite.name, "ChipSkin4");
  // Changes only what the table shows; the selected skin is still 4 afterwards.
  w.skins->ApplyDefaultChipSprite();
  for (auto* chip : w.tableChips) EXPECT_EQ(chip->sprite.name, "ChipSkinDefault");
  EXPECT_EQ(w.skins->GetCurrentSkin().name, "ChipSkin4");
}

}  // namespace
}  // namespace economy_test
