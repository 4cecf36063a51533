/*
 * Runs the main button's callbacks before closing the popup, and ignores further presses of that
 * button once closing has begun.
 */
#include "ui/alert_popup.h"

namespace CorvalenGame::Core {

void AlertPopup::SetBodyText(const std::string& text) {
  if (txBody) txBody->text = text;
}

void AlertPopup::SetButtonText(const std::string& text) {
  if (txButton) txButton->text = text;
}

void AlertPopup::OnButtonPressed() {
  if (IsClosing()) return;
  buttonEvent.Invoke();
  Close();
}

void AlertPopup::OnCloseButtonPressed() { Close(); }

}  // namespace CorvalenGame::Core
