/*
 * Drives a panel's alpha and input flags, either at once or through a stepped routine. The public
 * calls stop running routines first, then check for a canvas group, so the routines can use it
 * without checking. The toool variant wraps the same steps with switching the object on and off.
 */
#include "ui/fade_in_out_effect.h"

#include "engine/log.h"

namespace {

constexpr float kStep = ::FadeInOutEffect::kStep;
constexpr double kWait = ::FadeInOutEffect::kStepWait;
// Repeated 0.2 steps in float leave a residue (0.2 - 5 * 0.2 is not 0); snapping to the
// end keeps a fade at five steps.
constexpr float kSnap = 1e-4f;

void StepAlpha(engine::CanvasGroup& g, float delta) {
  float a = g.alpha() + delta;
  // Also clamps: a step that would pass 0 or 1 lands exactly on it, which the fade loops need in
  // order to end.
  if (a < kSnap) a = 0;
  if (a > 1 - kSnap) a = 1;
  g.SetAlpha(a);
}

void SetInput(engine::CanvasGroup& g, bool on) {
  g.interactable = on;
  g.blocksRaycasts = on;
}

bool CheckCanvasGroup(engine::CanvasGroup* g, bool& warned, const char* who) {
  if (g) return true;
  if (!warned) {
    warned = true;
    engine::Log::Write(std::string(who) + ": Missing CanvasGroup component");
  }
  return false;
}

}  // namespace

void FadeInOutEffect::Awake() { canvasGroup = GetComponent<engine::CanvasGroup>(); }

bool FadeInOutEffect::HasCanvasGroup() {
  // Looks again in case a call comes before Awake or the group was added later.
  if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
  return CheckCanvasGroup(canvasGroup, warned_, LogName());
}

void FadeInOutEffect::Show() {
  StopAllRoutines();
  if (!HasCanvasGroup()) return;
  SetInput(*canvasGroup, true);
  canvasGroup->SetAlpha(1);
}

void FadeInOutEffect::Hide() {
  StopAllRoutines();
  if (!HasCanvasGroup()) return;
  SetInput(*canvasGroup, false);
  canvasGroup->SetAlpha(0);
}

void FadeInOutEffect::FadeIn() {
  StopAllRoutines();
  if (!HasCanvasGroup()) return;
  StartRoutine(FadeInRoutine());
}

void FadeInOutEffect::FadeOut() {
  StopAllRoutines();
  if (!HasCanvasGroup()) return;
  // Input goes off before the first step, so a panel that is fading out cannot be clicked.
  SetInput(*canvasGroup, false);
  StartRoutine(FadeOutRoutine());
}

engine::Routine FadeInOutEffect::FadeInRoutine() {
  // From alpha 0 this takes five steps, about 0.25 s; from 0.6 it takes two. At alpha 1 the loop
  // is skipped and input is simply switched on.
  while (canvasGroup->alpha() < 1) {
    StepAlpha(*canvasGroup, kStep);
    co_await engine::ProgressSeconds(kWait);
  }
  SetInput(*canvasGroup, true);
}

engine::Routine FadeInOutEffect::FadeOutRoutine() {
  while (canvasGroup->alpha() > 0) {
    StepAlpha(*canvasGroup, -kStep);
    co_await engine::ProgressSeconds(kWait);
  }
}

namespace toool {

void FadeInOutEffect::Show() {
  // The object is activated before the base class starts the fade routine on it.
  if (HasCanvasGroup()) gameObject().SetActive(true);
  ::FadeInOutEffect::Show();
}

void FadeInOutEffect::Hide() {
  ::FadeInOutEffect::Hide();
  // The base call has already looked for the group; without one the object stays active.
  if (canvasGroup) gameObject().SetActive(false);
}

void FadeInOutEffect::FadeIn() {
  if (HasCanvasGroup()) gameObject().SetActive(true);
  ::FadeInOutEffect::FadeIn();
}

engine::Routine FadeInOutEffect::FadeInRoutine() {
  // Blocks raycasts from the start, so clicks do not reach what lies behind the half-visible
  // panel, while its own controls wait for full alpha.
  canvasGroup->blocksRaycasts = true;
  while (canvasGroup->alpha() < 1) {
    StepAlpha(*canvasGroup, kStep);
    co_await engine::ProgressSeconds(kWait);
  }
  canvasGroup->interactable = true;
}

engine::Routine FadeInOutEffect::FadeOutRoutine() {
  // Waits for the whole base fade, since deactivating earlier would cut it off.
  co_await ::FadeInOutEffect::FadeOutRoutine();
  gameObject().SetActive(false);
}

}  // namespace toool
