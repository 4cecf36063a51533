#pragma once
#include "engine/event.h"
#include "engine/game_object.h"

// Press-and-hold: onPressEvent as the finger goes down, onExitEvent when it is lifted.
// Sliding off the widget while pressed changes nothing.
class LongPressInfoDisp : public engine::Component, public engine::PointerReceiver {
 public:
  engine::Event<> onPressEvent;  // set in the scene
  engine::Event<> onExitEvent;   // set in the scene
  bool isPressed = false;

  void OnPointerDown() override;
  void OnPointerUp() override;
  void OnPointerExit() override;
};
