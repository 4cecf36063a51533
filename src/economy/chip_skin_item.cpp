/*
 * Derives one shop item's look from two stored settings and hands taps on to the managers. Start
 * registers Setup with SkinManager, so each update callback rereads the settings and redraws lock,
 * purchase button and tick together. Select and Unlock leave those three widgets alone.
 */
#include "economy/chip_skin_item.h"

#include <string>

#include "economy/gem_manager.h"
#include "game/keys.h"
#include "economy/skin_manager.h"
#include "engine/world.h"
#include "localization/localization.h"
#include "ui/sound_manager.h"

using S = Enums::StringMapping;

namespace {

void PlayButtonSound() {
  if (CorvalenGame::TexasHoldEm::SoundManager::instance)
    CorvalenGame::TexasHoldEm::SoundManager::instance->PlayButtonSound();
}

// With no GemManager the balance counts as 0, so any positive price reads as unaffordable.
int GemBalance() { return GemManager::Instance ? GemManager::Instance->Amount : 0; }

void SetActive(engine::Handle<engine::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

void ChipSkinItem::Start() {
  if (SkinManager* skins = SkinManager::Instance) {
    // The item may go before the manager clears its callbacks; then it drops out.
    skins->AddUpdateCallback([self = engine::Handle<ChipSkinItem>(this)] {
      if (self) self->Setup();
    });
    // An idx without a sprite leaves the scene's picture in place.
    if (imgSkin && idx >= 0 && static_cast<std::size_t>(idx) < skins->chipSkinSprites.size())
      imgSkin->sprite = skins->chipSkinSprites[static_cast<std::size_t>(idx)];
  }
  if (txPrize) txPrize->text = std::to_string(prize);
  Setup();
}

void ChipSkinItem::Setup() {
  SetLock();
  SetUnlockButton();
  SetTick();
}

void ChipSkinItem::SetLock() {
  // The setting is the first locked index: at 3, skins 0 to 2 are open, 3 is locked with the
  // purchase button, and 4 is locked without it.
  SetActive(imgLock, idx >= world().settings().GetInt(Keys::INT_AVAILABLE_CHIP_SKIN));
  if (txUnlockInfo)
    txUnlockInfo->text = Localization::LocalizedString(GemBalance() >= prize ? S::TapToUnlock : S::NoEnoughGem);
}

void ChipSkinItem::SetUnlockButton() {
  SetActive(unlockButton, world().settings().GetInt(Keys::INT_AVAILABLE_CHIP_SKIN) == idx);
}

void ChipSkinItem::SetTick() { SetActive(selectTick, world().settings().GetInt(Keys::INT_CHIP_SKIN_INDEX) == idx); }

void ChipSkinItem::Select() {
  if (SkinManager::Instance) SkinManager::Instance->ApplySkin(idx);
  PlayButtonSound();
}

void ChipSkinItem::Unlock() {
  if (GemBalance() < prize) {
    if (txUnlockInfo) txUnlockInfo->text = Localization::LocalizedString(S::NoEnoughGem);
    return;
  }
  PlayButtonSound();
  // Only queues the spend; the unlock waits for the host's confirmation.
  if (GemManager::Instance) GemManager::Instance->BuySkin(idx, prize);
}
