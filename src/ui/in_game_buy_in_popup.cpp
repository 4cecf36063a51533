/*
 * Fills the body and remaining-chip texts where those widgets are set, and on a buy-in press runs
 * the callbacks before closing; presses during closing are ignored.
 */
#include "ui/in_game_buy_in_popup.h"

#include "ui/buy_in_popup.h"
#include "ui/shell_links.h"

namespace CorvalenGame::Core {

void InGameBuyInPopup::Awake() {
  Popup::Awake();
  if (txRestChip) txRestChip->text = RestChipText(ShellLinks::WalletChips());
}

void InGameBuyInPopup::SetBodyText(const std::string& text) {
  if (txBody) txBody->text = text;
}

void InGameBuyInPopup::OnBuyInButtonPressed() {
  if (IsClosing()) return;
  buyInEvent.Invoke();
  Close();
}

void InGameBuyInPopup::OnCloseButtonPressed() { Close(); }

}  // namespace CorvalenGame::Core
