#pragma once
#include <functional>
#include <vector>

#include "engine/event.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/settings_store.h"
#include "engine/widgets.h"

// The chip skins: the selected one ("CHIPSKININDEX") drawn on the table's chip images,
// and how many are unlocked ("AVAILABLECHIPSKIN"; skins unlock strictly in index order).
// Open shop items listen to updateCallback to refresh after a selection or an unlock.
class SkinManager : public engine::Component {
 public:
  static inline thread_local SkinManager* Instance = nullptr;
  static constexpr int kFreeSkinCount = 2;

  // Scene data.
  std::vector<engine::Sprite> chipSkinSprites;
  std::vector<engine::Handle<engine::Image>> chipImages;
  engine::Sprite tempDefaultSprite;

  engine::Event<> updateCallback;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Selects skin i. An index without a picture selects skin 0 instead, so a damaged
  // store or scene cannot leave the chips without a picture.
  void ApplySkin(int i);
  // The selected skin's picture; skin 0's when the stored index has none.
  engine::Sprite GetCurrentSkin() const;
  void UnlockSkin();
  // Unlocks skin i when it is the one on offer; a second unlock of it changes nothing.
  void UnlockSkin(int i);
  static bool UnlockSkin(engine::SettingsStore& store, int i);
  void AddUpdateCallback(std::function<void()> action) { updateCallback.Add(std::move(action)); }
  void ClearUpdateCallback() { updateCallback.Clear(); }
  void ApplyDefaultChipSprite();

  int CurrentSkinIndex() const;
  int AvailableSkinCount() const;

 private:
  bool HasSkin(int i) const { return i >= 0 && static_cast<std::size_t>(i) < chipSkinSprites.size(); }
};
