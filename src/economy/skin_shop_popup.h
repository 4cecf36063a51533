#pragma once
#include <string>

#include "engine/handle.h"
#include "engine/widgets.h"
#include "ui/popup.h"

namespace CorvalenGame::TexasHoldEm {

// The chip shop popup: a title over the shop items (ChipSkinItem children). Closing it
// drops the items' refresh callbacks before the controller's own close handling.
class SkinShopPopup : public Core::Popup {
 public:
  engine::Handle<engine::Text> txTitle;  // set in the scene

  void Awake() override;
  void SetTitle(const std::string& s) override;
  void OnCloseButtonPressed();
};

}  // namespace CorvalenGame::TexasHoldEm
