#pragma once
#include <functional>
#include <string>

#include "engine/event.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/widgets.h"

namespace CorvalenGame::Core {

// Base of every popup: a component on the popup's object. A derived popup extends Awake
// (running this one first) and may override the set-up hooks that PopupManager calls.
class Popup : public engine::Component {
 public:
  static constexpr double kCloseAnimationTime = 0.5;  // the "Close" state's length

  engine::Event<> onOpen;   // run when the popup first becomes active; set in the scene
  engine::Event<> onClose;  // run when the popup closes
  bool IsCancelable = false;               // set per template: may CancelPopup close it
  engine::Animator* animator = nullptr;    // on the popup's own object; may be absent

  // Creation step: looks up the animator.
  void Awake() override;
  // First activation: runs onOpen.
  void Start() override;

  // Adds to onClose; an empty callback is ignored. A popup that must run close callbacks
  // before the controller's own close handling adds them in its Awake.
  void AddOnCloseCallback(std::function<void()> callback) { onClose.Add(std::move(callback)); }

  // Runs onClose, then destroys the object at once (no animator) or plays "Close" and
  // destroys it 0.5 s later. Only the first call counts: a closing popup takes no more
  // presses and cannot close twice.
  void Close();
  bool IsClosing() const { return closing_; }

  // Hooks PopupManager calls on the popups it opens by template (the mission popup's
  // Setup, the skin shop's SetTitle); they do nothing here.
  virtual void Setup() {}
  virtual void SetTitle(const std::string& /*title*/) {}

 protected:
  virtual engine::Routine DestroyPopup();

 private:
  bool closing_ = false;
};

}  // namespace CorvalenGame::Core
