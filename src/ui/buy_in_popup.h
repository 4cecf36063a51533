#pragma once
#include <functional>
#include <string>

#include "ui/popup.h"

namespace CorvalenGame::Core {

// "You chips left: " and the wallet's chips × 1000, digit-grouped.
std::string RestChipText(int walletChips);

// Offers a new buy-in or leaving; the buy-in button shows only when the wallet covers
// the table's buy-in.
class BuyInPopup : public Popup {
 public:
  engine::Text* txBody = nullptr;
  engine::Text* txBuyIn = nullptr;
  engine::Text* txLeave = nullptr;
  engine::GameObject* btBuyIn = nullptr;
  engine::Text* txRestChip = nullptr;
  engine::Event<> buyInEvent;
  engine::Event<> leaveEvent;

  void Awake() override;  // buy-in button and rest-chip text from the wallet

  void SetBodyText(const std::string& text);
  void SetButtons(const std::string& strBuyIn, const std::string& strLeave);
  void AddButtonCallback(std::function<void()> actionBuyIn, std::function<void()> actionLeave);

  void OnBuyInButtonPressed();
  void OnLeaveButtonPressed();
};

}  // namespace CorvalenGame::Core
