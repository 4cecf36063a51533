/*
 * Builds a small game world that holds the wallet, gem, life, mission and skin managers with the
 * texts, panels and popups they drive, so that a test can press, step and read results without a
 * full scene. The constructor picks the settings store, lets the test seed it, sets the buy-in
 * hook and then builds one object tree, filling the public pointers as it goes. Popups are
 * registered as template functions and built when PopupManager opens them, while HP panels are
 * added by call. Two free functions write and read the wallet's recovery time in the same store
 * keys, so a test can prepare a state and check what was left.
 */
#pragma once
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "economy/chip_manager.h"
#include "economy/chip_skin_item.h"
#include "economy/claim_button.h"
#include "economy/gem_manager.h"
#include "economy/hp_panel.h"
#include "economy/life_manager.h"
#include "economy/mission_manager.h"
#include "economy/mission_popup.h"
#include "economy/skin_catalog.h"
#include "economy/skin_manager.h"
#include "economy/skin_shop_popup.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "engine/world.h"
#include "host/java_activity.h"
#include "host/velto_function_caller.h"
#include "localization/localization.h"
#include "support/store_file.h"
#include "support/test_world.h"
#include "ui/fade_in_out_effect.h"
#include "ui/popup_manager.h"
#include "ui/shell_links.h"
#include "ui/sound_manager.h"

namespace economy_test {

using CorvalenGame::Core::JavaActivity;
using CorvalenGame::Core::ShellLinks;
using CorvalenGame::Core::VeltoFunctionCaller;
using CorvalenGame::TexasHoldEm::MissionPopup;
using CorvalenGame::TexasHoldEm::PopupManager;
using CorvalenGame::TexasHoldEm::SkinShopPopup;
using CorvalenGame::TexasHoldEm::SoundManager;

// These settings are used only while EconomyWorld is being constructed, so changing an Options
// object afterwards has no effect on a world already made from it.
struct Options {
  engine::DateTime start{2024, 3, 5, 12, 0, 0};
  const StoreFile* storeFile = nullptr;  // none: an in-memory store
  // Writes to the store before any manager is created (and flushes, for a file store).
  std::function<void(engine::SettingsStore&)> seed{};
  // A language chosen before the managers first become active.
  std::optional<Enums::LanguageCode> earlyLanguage{};
  int buyIn = 500;
};

// The economy's managers in one headless world with a virtual clock, a recording host
// bridge (embedded mode), the real message receiver and the built-in string tables.
// Popups and panels are added on demand. Nothing has started until the first Step.
struct EconomyWorld : test_support::TestWorld {
  // Passed to TestWorld as the frame length: at 0.05 s, twenty frames make up one virtual second.
  static constexpr double kFrame = 0.05;

  // The pointers from here on do not own anything. Build and its helpers fill them while the
  // constructor runs, and they point into objects that belong to the world, so they must not be
  // used after their object or the world is gone.
  Localization* localization = nullptr;
  JavaActivity* activity = nullptr;
  VeltoFunctionCaller* caller = nullptr;
  SoundManager* sound = nullptr;
  engine::AudioSource* audio = nullptr;
  PopupManager* popups = nullptr;

  ChipManager* chips = nullptr;
  engine::Text* txNumChip = nullptr;
  engine::GameObject* countdownPanelJP = nullptr;
  engine::GameObject* countdownPanelUS = nullptr;
  engine::Text* txCountdownJP = nullptr;
  engine::Text* txCountdownUS = nullptr;

  GemManager* gems = nullptr;
  engine::Text* txGems = nullptr;
  FadeInOutEffect* waitingPanel = nullptr;

  LifeManager* life = nullptr;
  MissionManager* missions = nullptr;
  SkinManager* skins = nullptr;
  // Holds the images in the order chip0, chip1, chip2, which is also the order in which
  // SkinManager receives them in chipImages.
  std::vector<engine::Image*> tableChips;

  explicit EconomyWorld(const Options& options = {}) : TestWorld(kFrame, options.start) {
    AttachBridge();
    // The store has to be swapped before the seed runs, otherwise the seeded values would go into
    // the store that is being replaced.
    if (options.storeFile) world.SetSettings(std::make_unique<engine::SettingsStore>(options.storeFile->file));
    if (options.seed) {
      options.seed(world.settings());
      world.settings().Flush();
    }
    // The amount is copied because the hook outlives this constructor, while options may be a
    // temporary, as it is when the default argument is used.
    const int buyIn = options.buyIn;
    ShellLinks::Of(world).buyInAmount = [buyIn] { return buyIn; };

    world.Instantiate([&](engine::GameObject& root) { Build(root); }, engine::Vec3{}, "Economy");
    // This has to follow Instantiate, since localization is null until Build has set it.
    if (options.earlyLanguage) localization->SetLanguage(*options.earlyLanguage);
  }

  // The host's country message.
  void Country(const std::string& country) { Post("setCountry", country); }

  engine::SettingsStore& store() { return world.settings(); }
  // The world is const inside a const method, so the cast is needed to call clock() on it; only
  // the time is read.
  double Now() const { return const_cast<engine::World&>(world).clock().NowSeconds(); }
  // Counts by adding the result of each comparison, 1 for a match and 0 otherwise: a history of
  // "button", "coin", "button" gives 2. The history is not cleared, so a test that wants the
  // sounds of one press compares the counts before and after it.
  std::size_t ButtonSounds() const {
    std::size_t n = 0;
    for (const auto& clip : audio->History()) n += clip == "button";
    return n;
  }

  // --- panels and popups, created on demand ---

  struct Panel {
    HpPanel* panel = nullptr;
    engine::Text* txHpCount = nullptr;
    engine::Text* txCountdown = nullptr;
  };
  // The callback fills the local p by reference, and p is returned by value with its pointers set.
  // Each call adds a separate root object named HpPanel.
  Panel AddHpPanel() {
    Panel p;
    world.Instantiate(
        [&](engine::GameObject& root) {
          p.txHpCount = &root.AddChild("txHpCount").AddComponent<engine::Text>();
          p.txCountdown = &root.AddChild("txCountdown").AddComponent<engine::Text>();
          p.panel = &root.AddComponent<HpPanel>();
          p.panel->txHpCount = p.txHpCount;
          p.panel->txCountdown = p.txCountdown;
        },
        engine::Vec3{}, "HpPanel");
    return p;
  }

  // Opens the mission popup as the game does (its Setup runs); nullptr when refused.
  MissionPopup* OpenMissionPopup() {
    // The return value is whatever popupOpened holds right after the request, without a frame
    // being stepped in between.
    popups->OpenMissionPopup();
    return OpenedPopup<MissionPopup>();
  }
  SkinShopPopup* OpenShopPopup() {
    popups->OpenShopPopup();
    return OpenedPopup<SkinShopPopup>();
  }
  template <typename T>
  T* OpenedPopup() const {
    return popups->popupOpened ? popups->popupOpened->GetComponent<T>() : nullptr;
  }
  // The shop's items by skin index, once the shop is open.
  std::vector<ChipSkinItem*> ShopItems() const {
    std::vector<ChipSkinItem*> items;
    // The items were added by ShopPopupTemplate as skinItem0, skinItem1 and so on. With no popup
    // open the list stays empty.
    if (popups->popupOpened) popups->popupOpened->GetComponentsInChildren(items, true);
    return items;
  }

 private:
  static engine::Text& AddText(engine::GameObject& parent, const std::string& name) {
    return parent.AddChild(name).AddComponent<engine::Text>();
  }
  // The click handlers passed in by the templates hold references to components of the popup being
  // built, so a handler must not be run once that popup has been destroyed.
  static engine::Button& AddButton(engine::GameObject& parent, const std::string& name,
                                   std::function<void()> onClick) {
    auto& button = parent.AddChild(name).AddComponent<engine::Button>();
    button.onClick.Add(std::move(onClick));
    return button;
  }

  void Build(engine::GameObject& root) {
    auto& loc = root.AddChild("Localization");
    auto& strings = loc.AddComponent<StringResource>();
    // The tables are loaded here, during Build, so they are already filled when the constructor
    // applies earlyLanguage.
    strings.LoadBuiltInTables();
    localization = &loc.AddComponent<Localization>();
    localization->stringResource = &strings;

    activity = &root.AddChild("JavaActivity").AddComponent<JavaActivity>(false);
    caller = &root.AddChild("VeltoFunctionCaller").AddComponent<VeltoFunctionCaller>();

    auto& soundObject = root.AddChild("SoundManager");
    audio = &soundObject.AddComponent<engine::AudioSource>();
    sound = &soundObject.AddComponent<SoundManager>();
    // ButtonSounds compares the history with this same literal, so the two must change together.
    sound->buttonAudioClip = "button";

    BuildWallet(root.AddChild("TopPanel"));
    BuildGems(root);
    life = &root.AddChild("LifeManager").AddComponent<LifeManager>();
    missions = &root.AddChild("MissionManager").AddComponent<MissionManager>();
    BuildSkins(root);
    BuildPopups(root);
  }

  // Both countries' countdown panels are built and wired, so a test can post either country
  // without rebuilding the world.
  void BuildWallet(engine::GameObject& top) {
    txNumChip = &AddText(top, "txNumChip");
    countdownPanelJP = &top.AddChild("countdownPanelJP");
    txCountdownJP = &AddText(*countdownPanelJP, "txCountdownJP");
    countdownPanelUS = &top.AddChild("countdownPanelUS");
    txCountdownUS = &AddText(*countdownPanelUS, "txCountdownUS");
    chips = &top.AddChild("ChipManager").AddComponent<ChipManager>();
    chips->txNumChip = txNumChip;
    chips->txCountdownJP = txCountdownJP;
    chips->txCountdownUS = txCountdownUS;
    chips->countdownPanelJP = countdownPanelJP;
    chips->countdownPanelUS = countdownPanelUS;
  }

  void BuildGems(engine::GameObject& root) {
    auto& object = root.AddChild("GemManager");
    txGems = &AddText(object, "txAmount");
    auto& waiting = root.AddChild("waitingPanel");
    auto& group = waiting.AddComponent<engine::CanvasGroup>();
    // The group is put into its hidden state before the fade effect joins the same object.
    // GemManager is then given the effect, not the group.
    group.SetAlpha(0);  // hidden until a spend waits, as laid out in the scene
    group.interactable = false;
    group.blocksRaycasts = false;
    waitingPanel = &waiting.AddComponent<FadeInOutEffect>();
    gems = &object.AddComponent<GemManager>();
    gems->txAmount = txGems;
    gems->waitingPanel = waitingPanel;
  }

  void BuildSkins(engine::GameObject& root) {
    auto& table = root.AddChild("TableChips");
    for (int i = 0; i < 3; ++i) tableChips.push_back(&table.AddChild("chip" + std::to_string(i)).AddComponent<engine::Image>());
    skins = &root.AddChild("SkinManager").AddComponent<SkinManager>();
    // Sprites here and prices in ShopPopupTemplate both come from SkinCatalog, which keeps the
    // shop's items and the manager's skins on the same source.
    skins->chipSkinSprites = SkinCatalog::Sprites();
    skins->tempDefaultSprite = engine::Sprite{SkinCatalog::kDefaultSprite};
    for (auto* image : tableChips) skins->chipImages.push_back(image);
  }

  void BuildPopups(engine::GameObject& root) {
    auto& background = root.AddChild("PopupBackground");
    background.AddComponent<engine::Image>();
    background.AddComponent<engine::CanvasGroup>();
    background.AddComponent<FadeInOutEffect>();
    popups = &root.AddChild("PopupManager").AddComponent<PopupManager>();
    popups->background = &background;
    // The vector is indexed by the value of PopupType, so it must be sized before the two
    // assignments below. Only the mission and shop slots get a builder; the others stay empty, so
    // a test that needs another kind of popup has to register its template first.
    popups->popupTemplates.resize(6);
    popups->popupTemplates[static_cast<int>(Enums::PopupType::MissionPopup)] = MissionPopupTemplate;
    popups->popupTemplates[static_cast<int>(Enums::PopupType::SkinShopPopup)] = ShopPopupTemplate;
  }

  static void MissionPopupTemplate(engine::GameObject& root) {
    auto& p = root.AddComponent<MissionPopup>();
    p.imgChip = &root.AddChild("imgChip").AddComponent<engine::Image>();
    p.txMission1 = &AddText(root, "txMission1");
    p.txMission2 = &AddText(root, "txMission2");
    p.txMission3 = &AddText(root, "txMission3");
    p.txMission3Reward = &AddText(root, "txMission3Reward");
    // These parallel tables hold the addresses of the popup's numbered fields and handlers, so one
    // loop can wire all three rows. For i = 1 the suffix is "2": cgMission2, txProgress2 and
    // btClaim2 are created, and the button calls OnClaimButton2Pressed. The entries of every table
    // must stay in the same order.
    engine::Handle<engine::CanvasGroup>* rows[] = {&p.cgMission1, &p.cgMission2, &p.cgMission3};
    engine::Handle<engine::Text>* progress[] = {&p.txProgress1, &p.txProgress2, &p.txProgress3};
    engine::Handle<ClaimButton>* claims[] = {&p.btClaim1, &p.btClaim2, &p.btClaim3};
    void (MissionPopup::*pressed[])() = {&MissionPopup::OnClaimButton1Pressed, &MissionPopup::OnClaimButton2Pressed,
                                         &MissionPopup::OnClaimButton3Pressed};
    for (int i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i + 1);
      auto& row = root.AddChild("cgMission" + n);
      *rows[i] = &row.AddComponent<engine::CanvasGroup>();
      *progress[i] = &AddText(row, "txProgress" + n);
      // The member pointer is copied into the handler because the table and i are gone when the
      // button is pressed; p is taken by reference because it names the component on the popup
      // root.
      auto& button = AddButton(row, "btClaim" + n, [&p, f = pressed[i]] { (p.*f)(); });
      // ClaimButton sits on the same object as the engine button it controls, and its label is a
      // child of that object.
      auto& claim = button.gameObject().AddComponent<ClaimButton>();
      claim.button = &button;
      claim.txButton = &AddText(button.gameObject(), "txButton");
      *claims[i] = &claim;
    }
    AddButton(root, "missionCloseButton", [&p] { p.OnCloseButtonPressed(); });
    auto& mask = root.AddChild("mask");
    p.mask = &mask;
    p.txCompleted = &AddText(mask, "txCompleted");
  }

  static void ShopPopupTemplate(engine::GameObject& root) {
    auto& p = root.AddComponent<SkinShopPopup>();
    p.txTitle = &AddText(root, "txTitle");
    AddButton(root, "shopCloseButton", [&p] { p.OnCloseButtonPressed(); });
    // The number of items follows the catalogue. The index goes into the object names as well, so
    // a test can address one item's buttons: i = 2 gives skinItem2 with select2 and unlock2.
    for (std::size_t i = 0; i < SkinCatalog::kSkins.size(); ++i) {
      const std::string n = std::to_string(i);
      auto& object = root.AddChild("skinItem" + n);
      auto& item = object.AddComponent<ChipSkinItem>();
      item.idx = static_cast<int>(i);
      item.prize = SkinCatalog::kSkins[i].price;
      item.imgSkin = &object.AddChild("imgSkin").AddComponent<engine::Image>();
      // Each handler refers to the component made in its own pass of the loop, not to a shared
      // loop variable, so every button acts on its own item.
      AddButton(object, "select" + n, [&item] { item.Select(); });
      item.imgLock = &object.AddChild("imgLock");
      auto& unlock = AddButton(object, "unlock" + n, [&item] { item.Unlock(); });
      // The item is given the button's whole object here, as it is for the lock and the tick,
      // rather than the button component.
      item.unlockButton = &unlock.gameObject();
      item.selectTick = &object.AddChild("selectTick");
      item.txPrize = &AddText(object, "txPrize");
      item.txUnlockInfo = &AddText(object, "txUnlockInfo");
    }
  }
};

// Writes a wallet balance and due time as an earlier launch would have left them.
inline void SeedWallet(engine::SettingsStore& store, int numChip, const engine::DateTime& due) {
  // The due time is split into six integers, so 2024-03-05 12:10:00 is stored as 2024, 3, 5, 12,
  // 10 and 0. Nothing is flushed here; when this is called from Options::seed, the constructor
  // flushes afterwards.
  store.SetInt(Keys::INT_NUM_CHIP, numChip);
  store.SetInt(Keys::INT_RECOVER_YEAR_CHIP, due.year);
  store.SetInt(Keys::INT_RECOVER_MONTH_CHIP, due.month);
  store.SetInt(Keys::INT_RECOVER_DAY_CHIP, due.day);
  store.SetInt(Keys::INT_RECOVER_HOUR_CHIP, due.hour);
  store.SetInt(Keys::INT_RECOVER_MINUTE_CHIP, due.minute);
  store.SetInt(Keys::INT_RECOVER_SECOND_CHIP, due.second);
}

// The stored due time.
inline engine::DateTime StoredDueTime(const engine::SettingsStore& store) {
  // The values fill DateTime by position, so they must stay in the order year, month, day, hour,
  // minute, second and use the same keys as SeedWallet.
  return {store.GetInt(Keys::INT_RECOVER_YEAR_CHIP), store.GetInt(Keys::INT_RECOVER_MONTH_CHIP),
          store.GetInt(Keys::INT_RECOVER_DAY_CHIP),  store.GetInt(Keys::INT_RECOVER_HOUR_CHIP),
          store.GetInt(Keys::INT_RECOVER_MINUTE_CHIP), store.GetInt(Keys::INT_RECOVER_SECOND_CHIP)};
}

}  // namespace economy_test
