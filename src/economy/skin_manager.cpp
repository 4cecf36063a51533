/*
 * Keeps the selected chip skin and the number of unlocked ones in the settings store and draws the
 * selection on the chip images. Only the instance that Awake registers goes on to Start, which
 * applies the stored choice. Selecting or unlocking then writes the store first and invokes
 * updateCallback last, so listeners read the new values.
 */
#include "economy/skin_manager.h"

#include <string>

#include "game/keys.h"
#include "engine/log.h"
#include "engine/world.h"

void SkinManager::Awake() {
  if (Instance && Instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
}

void SkinManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void SkinManager::Start() {
  if (Instance != this) return;
  auto& store = world().settings();
  ApplySkin(store.HasKey(Keys::INT_CHIP_SKIN_INDEX) ? store.GetInt(Keys::INT_CHIP_SKIN_INDEX) : 0);
  // Written only when missing, so a later start keeps the skins already unlocked.
  if (!store.HasKey(Keys::INT_AVAILABLE_CHIP_SKIN)) store.SetInt(Keys::INT_AVAILABLE_CHIP_SKIN, kFreeSkinCount);
}

void SkinManager::ApplySkin(int i) {
  if (!HasSkin(i)) {
    engine::Log::Write("Chip skin out of range: " + std::to_string(i));
    i = 0;
  }
  world().settings().SetInt(Keys::INT_CHIP_SKIN_INDEX, i);
  // Fails only when there are no pictures at all, since index 0 has replaced a bad one by now.
  if (HasSkin(i)) {
    const engine::Sprite& sprite = chipSkinSprites[static_cast<std::size_t>(i)];
    for (auto& image : chipImages)
      if (image) image->sprite = sprite;
  }
  updateCallback.Invoke();
}

engine::Sprite SkinManager::GetCurrentSkin() const {
  const int i = CurrentSkinIndex();
  if (HasSkin(i)) return chipSkinSprites[static_cast<std::size_t>(i)];
  return chipSkinSprites.empty() ? engine::Sprite{} : chipSkinSprites.front();
}

void SkinManager::UnlockSkin() {
  auto& store = world().settings();
  store.SetInt(Keys::INT_AVAILABLE_CHIP_SKIN, store.GetInt(Keys::INT_AVAILABLE_CHIP_SKIN) + 1);
  updateCallback.Invoke();
}

void SkinManager::UnlockSkin(int i) {
  if (UnlockSkin(world().settings(), i)) updateCallback.Invoke();
}

bool SkinManager::UnlockSkin(engine::SettingsStore& store, int i) {
  // The count is also the index of the next skin: at 2, skins 0 and 1 are unlocked and only skin 2
  // passes, making it 3. A repeated call for skin 2 then returns false.
  if (store.GetInt(Keys::INT_AVAILABLE_CHIP_SKIN) != i) return false;
  store.SetInt(Keys::INT_AVAILABLE_CHIP_SKIN, i + 1);
  return true;
}

void SkinManager::ApplyDefaultChipSprite() {
  for (auto& image : chipImages)
    if (image) image->sprite = tempDefaultSprite;
}

int SkinManager::CurrentSkinIndex() const { return world().settings().GetInt(Keys::INT_CHIP_SKIN_INDEX, 0); }

int SkinManager::AvailableSkinCount() const { return world().settings().GetInt(Keys::INT_AVAILABLE_CHIP_SKIN); }
