#pragma once
#include "engine/game_object.h"
#include "engine/widgets.h"

// On a dialog: shows it, plays its hide animation, and switches it off when that ends.
class DialogControl : public engine::Component {
 public:
  engine::Animator* animator = nullptr;  // on the same object, taken when first active

  void Start() override { animator = GetComponent<engine::Animator>(); }

  void ShowDialog() { gameObject().SetActive(true); }
  void HideDialog() {
    if (animator) animator->SetTrigger("Hide");
  }
  // The hide animation's end event.
  void DisableThisObject() { gameObject().SetActive(false); }
};
