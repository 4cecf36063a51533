#pragma once
#include <functional>
#include <string>

#include "ui/popup.h"

namespace CorvalenGame::Core {

// A message with one button and a close control.
class AlertPopup : public Popup {
 public:
  engine::Text* txBody = nullptr;
  engine::Text* txButton = nullptr;
  engine::Event<> buttonEvent;

  void SetBodyText(const std::string& text);
  void SetButtonText(const std::string& text);
  void AddButtonCallback(std::function<void()> action) { buttonEvent.Add(std::move(action)); }

  void OnButtonPressed();       // main button: buttonEvent, then Close
  void OnCloseButtonPressed();  // close control: Close alone
};

}  // namespace CorvalenGame::Core
