/*
 * Fills whichever of the three text widgets are set, and runs the button callbacks before closing
 * unless the popup is already closing.
 */
#include "ui/info_popup.h"

namespace CorvalenGame::Core {

void InfoPopup::Setup(const std::string& title, const std::string& content, const std::string& bt) {
  if (txTitle) txTitle->text = title;
  if (txContent) txContent->text = content;
  if (txButton) txButton->text = bt;
}

void InfoPopup::OnButtonPressed() {
  if (IsClosing()) return;
  buttonEvent.Invoke();
  Close();
}

void InfoPopup::OnCloseButtonPressed() { Close(); }

}  // namespace CorvalenGame::Core
