/*
 * Declares a one-button popup whose callbacks run on the button press and not on the close button.
 */
#pragma once
#include <functional>
#include <string>

#include "ui/popup.h"

namespace CorvalenGame::Core {

// A title, a text and one button.
class InfoPopup : public Popup {
 public:
  engine::Text* txTitle = nullptr;
  engine::Text* txContent = nullptr;
  engine::Text* txButton = nullptr;
  engine::Event<> buttonEvent;

  using Popup::Setup;
  // The using-declaration above keeps the base's Setup() callable, which this overload would
  // otherwise hide.
  void Setup(const std::string& title, const std::string& content, const std::string& bt);
  void AddButtonCallback(std::function<void()> action) { buttonEvent.Add(std::move(action)); }

  void OnButtonPressed();
  void OnCloseButtonPressed();
};

}  // namespace CorvalenGame::Core
