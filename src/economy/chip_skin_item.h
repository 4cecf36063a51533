#pragma once
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/widgets.h"

// One skin in the shop: its picture and price, the lock while it is locked, the purchase
// button on the one skin on offer, and the tick on the selected skin.
class ChipSkinItem : public engine::Component {
 public:
  // Scene data.
  int idx = 0;
  int prize = 0;  // gems
  engine::Handle<engine::Image> imgSkin;
  engine::Handle<engine::GameObject> imgLock;
  engine::Handle<engine::GameObject> unlockButton;
  engine::Handle<engine::GameObject> selectTick;
  engine::Handle<engine::Text> txPrize;
  engine::Handle<engine::Text> txUnlockInfo;

  void Start() override;

  void Setup();
  void SetLock();
  void SetUnlockButton();
  void SetTick();

  // Bound to the item's buttons.
  void Select();
  void Unlock();
};
