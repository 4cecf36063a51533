/*
 * Offers one open operation per popup type on top of PopupController. Each passes OpenPopup a
 * set-up lambda that runs only if the popup was created and has the expected class; it fills the
 * texts, adds the caller's callbacks and registers PopupCloseCallback last. When another popup is
 * open, the request is dropped and the caller's callbacks are never attached.
 */
#include "ui/popup_manager.h"

#include "engine/world.h"
#include "localization/localization.h"
#include "ui/alert_popup.h"
#include "ui/buy_in_popup.h"
#include "ui/in_game_buy_in_popup.h"
#include "ui/info_popup.h"
#include "ui/shell_links.h"

namespace CorvalenGame::TexasHoldEm {

using Core::Popup;
using Type = Enums::PopupType;
using S = Enums::StringMapping;

void PopupManager::Awake() {
  // Keeps the first manager; a duplicate destroys its own object and never becomes Instance.
  if (Instance && Instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
}

void PopupManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void PopupManager::OpenAlertPopup(const std::string& bodyText, const std::string& buttonText,
                                  std::function<void()> onButtonPressed, std::function<void()> onClosePress) {
  // Capturing the parameters by reference works only because OpenPopup runs the lambda before it
  // returns; kept for later, it would hold dangling references.
  OpenPopup<Core::AlertPopup>(Type::AlertPopup, true, [&, this](Core::AlertPopup* p) {
    p->AddButtonCallback(std::move(onButtonPressed));
    p->SetButtonText(buttonText);
    p->SetBodyText(bodyText);
    // Added before PopupCloseCallback, so it runs while popupOpened is still set; a popup
    // requested directly from it is dropped.
    p->AddOnCloseCallback(std::move(onClosePress));
    p->AddOnCloseCallback(PopupCloseCallback());
  });
}

void PopupManager::OpenShopPopup() {
  OpenPopup<Popup>(Type::SkinShopPopup, true, [this](Popup* p) {
    // SetTitle is virtual, so the call through the base class reaches the shop popup's own
    // version.
    p->SetTitle(Localization::LocalizedString(S::ChipStore));
    p->AddOnCloseCallback(PopupCloseCallback());
  });
}

void PopupManager::OpenBuyInPopup(std::function<void()> onBuyInPressed, std::function<void()> onLeavePressed) {
  OpenPopup<Core::BuyInPopup>(Type::BuyInPopup, true, [&, this](Core::BuyInPopup* p) {
    p->SetBodyText(Localization::LocalizedString(S::NoEnoughChip));
    p->SetButtons(Localization::LocalizedString(S::BuyIn), Localization::LocalizedString(S::Leave));
    p->AddButtonCallback(std::move(onBuyInPressed), std::move(onLeavePressed));
    p->AddOnCloseCallback(PopupCloseCallback());
  });
}

void PopupManager::OpenMissionPopup() {
  OpenPopup<Popup>(Type::MissionPopup, true, [this](Popup* p) {
    p->Setup();
    p->AddOnCloseCallback(PopupCloseCallback());
  });
}

void PopupManager::OpenInGameBuyInPopup(std::function<void()> onBuyInPressed) {
  OpenPopup<Core::InGameBuyInPopup>(Type::InGameBuyInPopup, true, [&, this](Core::InGameBuyInPopup* p) {
    // The amount is formatted once, on opening; a later change does not alter the text shown.
    p->SetBodyText(Localization::FixedText("Buy in: ") +
                   Core::ShellLinks::ChipStringFormat(Core::ShellLinks::BuyInAmount()));
    p->AddButtonCallback(std::move(onBuyInPressed));
    p->AddOnCloseCallback(PopupCloseCallback());
  });
}

void PopupManager::OpenInfoPopup(const std::string& title, const std::string& content, const std::string& bt,
                                 std::function<void()> onButtonPressed) {
  OpenPopup<Core::InfoPopup>(Type::InfoPopup, true, [&, this](Core::InfoPopup* p) {
    // The three-argument overload of InfoPopup, not the virtual Setup() hook.
    p->Setup(title, content, bt);
    p->AddButtonCallback(std::move(onButtonPressed));
    p->AddOnCloseCallback(PopupCloseCallback());
  });
}

}  // namespace CorvalenGame::TexasHoldEm
