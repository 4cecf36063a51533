#pragma once
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/widgets.h"

// Shows, hides and fades a panel through the canvas group on its object, and decides
// whether the panel takes input. Every operation first stops every routine of this
// component (for a derived panel, its own routines too), so a new fade continues from
// the current alpha and Show/Hide cancel a running fade.
class FadeInOutEffect : public engine::Component {
 public:
  static constexpr float kStep = 0.2f;       // alpha per step
  static constexpr double kStepWait = 0.05;  // seconds between steps

  engine::CanvasGroup* canvasGroup = nullptr;  // on the same object, taken at creation

  void Awake() override;

  virtual void Show();     // input on, alpha 1, at once
  virtual void Hide();     // input off, alpha 0, at once
  virtual void FadeIn();   // input unchanged until alpha reaches 1, then on
  virtual void FadeOut();  // input off at once, then down to alpha 0; the object stays active

 protected:
  virtual engine::Routine FadeInRoutine();
  virtual engine::Routine FadeOutRoutine();
  // False (after logging once) when the object has no canvas group: a scene fault.
  bool HasCanvasGroup();
  virtual const char* LogName() const { return "FadeInOutEffect"; }

 private:
  bool warned_ = false;
};

namespace toool {

// The scene-only variant: also activates its object when showing or fading in and
// deactivates it when hidden or faded out.
class FadeInOutEffect : public ::FadeInOutEffect {
 public:
  void Show() override;    // activates the object, input on, alpha 1
  void Hide() override;    // input off, alpha 0, deactivates the object
  void FadeIn() override;  // activates the object; blocks input at the first step, interactable at the end
  // FadeOut: input off at once; the routine deactivates the object at alpha 0.

 protected:
  engine::Routine FadeInRoutine() override;
  engine::Routine FadeOutRoutine() override;
  const char* LogName() const override { return "toool.FadeInOutEffect"; }
};

}  // namespace toool
