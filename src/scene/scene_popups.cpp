/*
 * Builds the game's popups in code. Each template function takes a root object, gives it a framed
 * panel, adds the popup's own component, then creates labels and buttons, points the component's
 * fields at them and ties clicks to its handlers. Frame has to size the root and draw the panel
 * that everything else sits on, and all drawing orders are offsets from one base so that later
 * layers cover earlier ones. PopupTemplates hands these functions out by popup type, so nothing is
 * built until a template is called.
 */
#include "scene/scene_popups.h"

#include <string>

#include "economy/chip_skin_item.h"
#include "economy/claim_button.h"
#include "economy/mission_popup.h"
#include "economy/skin_catalog.h"
#include "economy/skin_shop_popup.h"
#include "game/enums.h"
#include "localization/localization.h"
#include "scene/scene_builder.h"
#include "scene/layout.h"
#include "scene/scene_data.h"
#include "ui/alert_popup.h"
#include "ui/buy_in_popup.h"
#include "ui/in_game_buy_in_popup.h"
#include "ui/info_popup.h"
#include "ui/popup.h"

namespace scene {

namespace {
using namespace build;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace L = layout;
// Base drawing order, 21. The panel sits on it, and the pieces go up to kO + 5 = 26, which still
// stays under the waiting panel's 30. A new layer has to keep within that gap.
constexpr int kO = data::kOrderPopup;

// Every popup: a panel picture, an animator whose "Close" state lasts as long as the
// popup's closing, and a close cross in the corner.
void Frame(GameObject& root, Vec2 size) {
  root.transform.size = size;
  auto& bg = root.AddComponent<engine::Image>();
  bg.sprite = engine::Sprite{"PopupPanel", size};
  bg.sortingOrder = kO;
  auto& animator = root.AddComponent<engine::Animator>();
  animator.AddState("Open", {});
  animator.AddState("Close", {static_cast<float>(CorvalenGame::Core::Popup::kCloseAnimationTime), "", {}});
}

engine::Button& CloseCross(GameObject& root, const std::string& name, Vec2 size) {
  return ButtonAt(root, name, {size.x / 2 - L::kCloseCrossInset, size.y / 2 - L::kCloseCrossInset, 0}, {0.4f, 0.4f},
                  "CloseCross", kO + 1);
}

// The click handlers hold a reference to the component on the root, so that component must stay in
// place for as long as the buttons can be pressed. The same holds for the templates below.
void Alert(GameObject& root) {
  const Vec2 size{4.6f, 2.8f};
  Frame(root, size);
  auto& p = root.AddComponent<CorvalenGame::Core::AlertPopup>();
  p.txBody = &Label(root, "txBody", L::alert::kTxBody, {4.0f, 1.2f}, "", 26, kO + 1);
  auto& button = ButtonAt(root, "alertButton", L::alert::kAlertButton, {1.8f, 0.6f}, "BtYes", kO + 1);
  // The caption is a child of the button at offset zero, so it is centred on it, and it draws one
  // order higher; at the button's own order the picture could cover it.
  p.txButton = &Label(button.gameObject(), "txButton", {}, {1.7f, 0.5f}, "", 26, kO + 2);
  button.onClick.Add([&p] { p.OnButtonPressed(); });
  CloseCross(root, "alertCloseButton", size).onClick.Add([&p] { p.OnCloseButtonPressed(); });
}

// Built like Alert, with a title above the content and a taller panel to hold it.
void Info(GameObject& root) {
  const Vec2 size{4.8f, 3.4f};
  Frame(root, size);
  auto& p = root.AddComponent<CorvalenGame::Core::InfoPopup>();
  p.txTitle = &Label(root, "txTitle", L::info::kTxTitle, {4.2f, 0.5f}, "", 32, kO + 1);
  p.txContent = &Label(root, "txContent", L::info::kTxContent, {4.2f, 1.4f}, "", 24, kO + 1);
  auto& button = ButtonAt(root, "infoButton", L::info::kInfoButton, {1.8f, 0.6f}, "BtOk", kO + 1);
  p.txButton = &Label(button.gameObject(), "txButton", {}, {1.7f, 0.5f}, "", 26, kO + 2);
  button.onClick.Add([&p] { p.OnButtonPressed(); });
  CloseCross(root, "infoCloseButton", size).onClick.Add([&p] { p.OnCloseButtonPressed(); });
}

// Has no close cross: the buttons offered are buying in and leaving, each with its own handler.
void BuyIn(GameObject& root) {
  const Vec2 size{4.8f, 3.2f};
  Frame(root, size);
  auto& p = root.AddComponent<CorvalenGame::Core::BuyInPopup>();
  p.txBody = &Label(root, "txBody", L::buyIn::kTxBody, {4.2f, 0.8f}, "", 28, kO + 1);
  p.txRestChip = &Label(root, "txRestChip", L::buyIn::kTxRestChip, {4.2f, 0.4f}, "", 22, kO + 1);
  auto& buy = ButtonAt(root, "btBuyIn", L::buyIn::kBtBuyIn, {1.8f, 0.6f}, "BtBuyIn", kO + 1);
  p.btBuyIn = &buy.gameObject();
  p.txBuyIn = &Label(buy.gameObject(), "txBuyIn", {}, {1.7f, 0.5f}, "", 24, kO + 2);
  buy.onClick.Add([&p] { p.OnBuyInButtonPressed(); });
  auto& leave = ButtonAt(root, "btLeave", L::buyIn::kBtLeave, {1.8f, 0.6f}, "BtLeave", kO + 1);
  p.txLeave = &Label(leave.gameObject(), "txLeave", {}, {1.7f, 0.5f}, "", 24, kO + 2);
  leave.onClick.Add([&p] { p.OnLeaveButtonPressed(); });
}

// Unlike BuyIn, this one can be dismissed with a cross. Its buy button has no caption label, so
// the BtBuyIn picture has to speak for itself.
void InGameBuyIn(GameObject& root) {
  const Vec2 size{4.6f, 2.8f};
  Frame(root, size);
  auto& p = root.AddComponent<CorvalenGame::Core::InGameBuyInPopup>();
  p.txBody = &Label(root, "txBody", L::inGameBuyIn::kTxBody, {4.0f, 0.6f}, "", 28, kO + 1);
  p.txRestChip = &Label(root, "txRestChip", L::inGameBuyIn::kTxRestChip, {4.0f, 0.4f}, "", 22, kO + 1);
  auto& buy = ButtonAt(root, "inGameBuyInButton", L::inGameBuyIn::kInGameBuyInButton, {1.8f, 0.6f}, "BtBuyIn", kO + 1);
  buy.onClick.Add([&p] { p.OnBuyInButtonPressed(); });
  CloseCross(root, "inGameBuyInCloseButton", size).onClick.Add([&p] { p.OnCloseButtonPressed(); });
}

// Layers, from the bottom: panel, row contents at kO + 1, claim captions at kO + 2, the mask at kO
// + 3, its text at kO + 4 and the close cross at kO + 5. Anything added to a row must stay below
// kO + 3, or it shows through the mask.
void Missions(GameObject& root) {
  using CorvalenGame::TexasHoldEm::MissionPopup;
  const Vec2 size{5.2f, 5.0f};
  Frame(root, size);
  auto& p = root.AddComponent<MissionPopup>();
  p.IsCancelable = true;
  Label(root, "txMissionTitle", L::missions::kTxMissionTitle, {4.6f, 0.5f}, Localization::FixedText("MISSIONS"), 32, kO + 1);
  p.imgChip = &Picture(root, "imgChip", L::missions::kImgChip, {0.4f, 0.4f}, "ChipSkin0", kO + 1);
  // The popup keeps its three missions in separately numbered fields. A Row collects the addresses
  // of one mission's fields and its claim handler, so that a single loop can build all three.
  struct Row {
    engine::Handle<engine::Text>* text;
    engine::Handle<engine::CanvasGroup>* group;
    engine::Handle<engine::Text>* progress;
    engine::Handle<ClaimButton>* claim;
    void (MissionPopup::*pressed)();
  };
  const Row rows[3] = {
      {&p.txMission1, &p.cgMission1, &p.txProgress1, &p.btClaim1, &MissionPopup::OnClaimButton1Pressed},
      {&p.txMission2, &p.cgMission2, &p.txProgress2, &p.btClaim2, &MissionPopup::OnClaimButton2Pressed},
      {&p.txMission3, &p.cgMission3, &p.txProgress3, &p.btClaim3, &MissionPopup::OnClaimButton3Pressed},
  };
  for (int i = 0; i < 3; ++i) {
    // Object names and fields count from 1 while the loop counts from 0, so i = 0 builds
    // cgMission1. Rows go downwards: the third lies two kRowStep below kRowTopY.
    const std::string n = std::to_string(i + 1);
    GameObject& row = Node(root, "cgMission" + n,
                           {0, L::missions::kRowTopY - L::missions::kRowStep * static_cast<float>(i), 0}, {4.8f, 1.0f});
    *rows[i].group = &row.AddComponent<engine::CanvasGroup>();
    *rows[i].text = &Label(row, "txMission" + n, L::missions::kTxMission, {3.4f, 0.5f}, "", 22, kO + 1,
                           engine::TextAnchor::MiddleLeft);
    *rows[i].progress = &Label(row, "txProgress" + n, L::missions::kTxProgress, {3.4f, 0.4f}, "", 20, kO + 1,
                               engine::TextAnchor::MiddleLeft);
    // The ClaimButton shares the object of the plain Button and is given both that button and its
    // caption; the click itself goes to the popup, not to the ClaimButton.
    auto& button = ButtonAt(row, "btClaim" + n, L::missions::kBtClaim, {1.2f, 0.55f}, "BtClaim", kO + 1);
    auto& claim = button.gameObject().AddComponent<ClaimButton>();
    claim.button = &button;
    claim.txButton = &Label(button.gameObject(), "txClaim" + n, {}, {1.1f, 0.45f}, "", 20, kO + 2);
    *rows[i].claim = &claim;
    // Copied out because rows is a local array that is gone once the template returns, while the
    // click handler lives on. The popup can be captured by reference since it is a component, not
    // a local object.
    const auto pressed = rows[i].pressed;
    button.onClick.Add([&p, pressed] { (p.*pressed)(); });
  }
  // Placed on the root and not in the third row, so it lies outside that row's canvas group.
  p.txMission3Reward = &Label(root, "txMission3Reward", L::missions::kTxMission3Reward, {1.2f, 0.4f}, "", 20, kO + 1);
  // A black sheet at 70 percent opacity, as large as the whole panel. It is put together by hand
  // because Picture would turn its raycastTarget off.
  GameObject& mask = Node(root, "missionMask", {0, 0, 0}, size);
  auto& maskImage = mask.AddComponent<engine::Image>();
  maskImage.sprite = engine::Sprite{"DimMask", size};
  maskImage.color = {0, 0, 0, 0.7f};
  maskImage.sortingOrder = kO + 3;
  p.txCompleted = &Label(mask, "txCompleted", {}, {4.6f, 1.2f}, "", 26, kO + 4);
  // Hidden at the start. The completed text is a child of the mask, so switching this one object
  // shows or hides both.
  mask.SetActive(false);
  p.mask = &mask;
  auto& cross = CloseCross(root, "missionCloseButton", size);
  // Above the all-claimed mask: that popup must still close.
  if (auto* image = cross.gameObject().GetComponent<engine::Image>()) image->sortingOrder = kO + 5;
  cross.onClick.Add([&p] { p.OnCloseButtonPressed(); });
}

// Makes one cell per catalogue entry, in catalogue order. The position in the catalogue becomes
// the item's idx, so reordering the catalogue changes which skin an index means.
void SkinShop(GameObject& root) {
  using CorvalenGame::TexasHoldEm::SkinShopPopup;
  const Vec2 size{5.2f, 5.6f};
  Frame(root, size);
  auto& p = root.AddComponent<SkinShopPopup>();
  p.IsCancelable = true;
  p.txTitle = &Label(root, "txTitle", L::skinShop::kTxTitle, {4.6f, 0.5f}, "", 32, kO + 1);
  int idx = 0;
  for (const auto& skin : SkinCatalog::kSkins) {
    const std::string n = std::to_string(idx);
    namespace G = L::skinShop;
    // Cells fill left to right, then top to bottom: the remainder picks the column and the
    // quotient the row. If kColumns were 3, idx 4 would land in the second column of the second
    // row.
    const float x = G::kCellLeftX + G::kCellStepX * static_cast<float>(idx % G::kColumns);
    const float y = G::kCellTopY - G::kCellStepY * static_cast<float>(idx / G::kColumns);
    GameObject& cell = Node(root, "skinItem" + n, {x, y, 0}, {1.5f, 1.9f});
    auto& item = cell.AddComponent<ChipSkinItem>();
    item.idx = idx;
    item.prize = skin.price;
    item.imgSkin = &Picture(cell, "imgSkin" + n, L::skinShop::kImgSkin, {0.9f, 0.9f}, skin.sprite, kO + 1);
    auto& select = ButtonAt(cell, "selectButton" + n, L::skinShop::kSelectButton, {0.9f, 0.9f}, "SelectFrame", kO + 2);
    // item is a reference to this cell's component, so the handler stays bound to that component
    // after the loop moves on to the next skin.
    select.onClick.Add([&item] { item.Select(); });
    // The tick draws above the select frame at kO + 2 and below the lock at kO + 4. The field
    // takes the object, not the Image.
    item.selectTick =
        &Picture(cell, "selectTick" + n, L::skinShop::kSelectTick, {0.35f, 0.35f}, "Tick", kO + 3).gameObject();
    item.txPrize = &Label(cell, "txPrize" + n, L::skinShop::kTxPrize, {1.4f, 0.35f}, "", 20, kO + 1);
    auto& unlock = ButtonAt(cell, "unlockButton" + n, L::skinShop::kUnlockButton, {1.2f, 0.4f}, "BtBuy", kO + 1);
    unlock.onClick.Add([&item] { item.Unlock(); });
    item.unlockButton = &unlock.gameObject();
    item.txUnlockInfo = &Label(cell, "txUnlockInfo" + n, L::skinShop::kTxUnlockInfo, {1.5f, 0.3f}, "", 14, kO + 1);
    // The lock covers the select button of a locked skin.
    GameObject& lock = Node(cell, "imgLock" + n, L::skinShop::kImgLock, {0.9f, 0.9f});
    // Made directly, not with Picture, which would set raycastTarget to false.
    auto& lockImage = lock.AddComponent<engine::Image>();
    lockImage.sprite = engine::Sprite{"Lock", {0.9f, 0.9f}};
    lockImage.sortingOrder = kO + 4;
    item.imgLock = &lock;
    ++idx;
  }
  CloseCross(root, "shopCloseButton", size).onClick.Add([&p] { p.OnCloseButtonPressed(); });
}
}  // namespace

std::vector<engine::Template> PopupTemplates() {
  // The size must exceed the highest PopupType value used below, since operator[] does no bounds
  // check. A new popup type needs a larger vector as well as its own line; slots go by enum value,
  // so the order of these lines does not matter.
  std::vector<engine::Template> t(6);
  t[static_cast<std::size_t>(Enums::PopupType::AlertPopup)] = Alert;
  t[static_cast<std::size_t>(Enums::PopupType::SkinShopPopup)] = SkinShop;
  t[static_cast<std::size_t>(Enums::PopupType::BuyInPopup)] = BuyIn;
  t[static_cast<std::size_t>(Enums::PopupType::MissionPopup)] = Missions;
  t[static_cast<std::size_t>(Enums::PopupType::InGameBuyInPopup)] = InGameBuyIn;
  t[static_cast<std::size_t>(Enums::PopupType::InfoPopup)] = Info;
  return t;
}

}  // namespace scene
