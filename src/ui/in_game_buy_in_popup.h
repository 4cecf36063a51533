#pragma once
#include <functional>
#include <string>

#include "ui/popup.h"

namespace CorvalenGame::Core {

// Buying in again at the table.
class InGameBuyInPopup : public Popup {
 public:
  engine::Text* txBody = nullptr;
  engine::Text* txRestChip = nullptr;
  engine::Event<> buyInEvent;

  void Awake() override;  // rest-chip text from the wallet

  void SetBodyText(const std::string& text);
  void AddButtonCallback(std::function<void()> actionBuyIn) { buyInEvent.Add(std::move(actionBuyIn)); }

  void OnBuyInButtonPressed();
  void OnCloseButtonPressed();
};

}  // namespace CorvalenGame::Core
