#pragma once
#include <string>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/widgets.h"

// One mission's claim button and its label.
class ClaimButton : public engine::Component {
 public:
  engine::Handle<engine::Button> button;  // set in the scene
  engine::Handle<engine::Text> txButton;  // set in the scene

  void SetInteractable(bool b) {
    if (button) button->interactable = b;
  }
  void SetText(const std::string& s) {
    if (txButton) txButton->text = s;
  }
};
