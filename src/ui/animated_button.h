#pragma once
#include "engine/event.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/widgets.h"

namespace CorvalenGame::Core {

// A button that plays "Pressed", fires 0.1 s later and ignores clicks for 0.5 s after an
// accepted one, so a double tap acts once.
class AnimatedButton : public engine::Component, public engine::PointerReceiver {
 public:
  using ButtonClickedEvent = engine::Event<>;
  static constexpr double kFireDelay = 0.1;
  static constexpr double kBlockTime = 0.5;

  bool interactable = true;
  ButtonClickedEvent m_onClick;  // callbacks set in the scene
  engine::Animator* animator = nullptr;  // looked up when first active
  bool blockInput = false;

  ButtonClickedEvent& onClick() { return m_onClick; }
  void setOnClick(ButtonClickedEvent e) { m_onClick = std::move(e); }

  void Start() override;
  // Primary button only (0 = left button or touch).
  void OnPointerClick(int button) override;

  // Plays the press and schedules the click, when the component is enabled and active.
  void Press();

 protected:
  engine::Routine InvokeOnClickAction();
  engine::Routine BlockInputTemporarily();
};

}  // namespace CorvalenGame::Core
