/*
 * Ties the refresh callbacks of SkinManager to the popup's life: Awake registers a close callback
 * that clears them all, so none is invoked for a closed shop.
 */
#include "economy/skin_shop_popup.h"

#include "economy/skin_manager.h"
#include "ui/sound_manager.h"

namespace CorvalenGame::TexasHoldEm {

void SkinShopPopup::Awake() {
  Popup::Awake();
  AddOnCloseCallback([] {
    if (SkinManager::Instance) SkinManager::Instance->ClearUpdateCallback();
  });
}

void SkinShopPopup::SetTitle(const std::string& s) {
  if (txTitle) txTitle->text = s;
}

void SkinShopPopup::OnCloseButtonPressed() {
  if (SoundManager::instance) SoundManager::instance->PlayButtonSound();
  Close();
}

}  // namespace CorvalenGame::TexasHoldEm
