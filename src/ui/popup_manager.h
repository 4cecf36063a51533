#pragma once
#include <functional>
#include <string>

#include "ui/popup_controller.h"

namespace CorvalenGame::TexasHoldEm {

// The game's popups: one open operation per type. Each darkens the background and ends
// its set-up by registering OnPopupClose as the popup's last close callback.
class PopupManager : public Core::PopupController {
 public:
  static inline thread_local PopupManager* Instance = nullptr;

  void Awake() override;
  void OnDestroy() override;

  void OpenAlertPopup(const std::string& bodyText, const std::string& buttonText,
                      std::function<void()> onButtonPressed, std::function<void()> onClosePress);
  // Skin shop: SetTitle(ChipStore); the popup's own close callbacks (added in its Awake)
  // run before OnPopupClose.
  void OpenShopPopup();
  void OpenBuyInPopup(std::function<void()> onBuyInPressed, std::function<void()> onLeavePressed);
  // Mission popup: its Setup() once open.
  void OpenMissionPopup();
  void OpenInGameBuyInPopup(std::function<void()> onBuyInPressed);
  void OpenInfoPopup(const std::string& title, const std::string& content, const std::string& bt,
                     std::function<void()> onButtonPressed);
};

}  // namespace CorvalenGame::TexasHoldEm
