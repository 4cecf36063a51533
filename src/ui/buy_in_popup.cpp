/*
 * Asks the player to buy in again or leave, running the chosen callbacks before closing; once
 * closing starts, neither choice can fire.
 */
#include "ui/buy_in_popup.h"

#include "engine/format.h"
#include "localization/localization.h"
#include "ui/shell_links.h"

namespace CorvalenGame::Core {

std::string RestChipText(int walletChips) {
  // Widened to 64 bits before multiplying: 3,000,000 wallet chips become 3,000,000,000, which a
  // 32-bit int cannot hold.
  return Localization::FixedText("You chips left: ") + engine::FormatN0(static_cast<std::int64_t>(walletChips) * 1000);
}

void BuyInPopup::Awake() {
  Popup::Awake();
  const int chips = ShellLinks::WalletChips();
  // A wallet exactly equal to the buy-in is enough. The check is made once, here, so a later
  // wallet change does not update the button.
  if (btBuyIn) btBuyIn->SetActive(chips >= ShellLinks::BuyInAmount());
  if (txRestChip) txRestChip->text = RestChipText(chips);
}

void BuyInPopup::SetBodyText(const std::string& text) {
  if (txBody) txBody->text = text;
}

void BuyInPopup::SetButtons(const std::string& strBuyIn, const std::string& strLeave) {
  if (txBuyIn) txBuyIn->text = strBuyIn;
  if (txLeave) txLeave->text = strLeave;
}

void BuyInPopup::AddButtonCallback(std::function<void()> actionBuyIn, std::function<void()> actionLeave) {
  buyInEvent.Add(std::move(actionBuyIn));
  leaveEvent.Add(std::move(actionLeave));
}

void BuyInPopup::OnBuyInButtonPressed() {
  if (IsClosing()) return;
  buyInEvent.Invoke();
  Close();
}

void BuyInPopup::OnLeaveButtonPressed() {
  if (IsClosing()) return;
  leaveEvent.Invoke();
  Close();
}

}  // namespace CorvalenGame::Core
