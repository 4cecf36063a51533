#include "ui/animated_button.h"

namespace CorvalenGame::Core {

namespace {
// A canvas group that lets input through hides the button from the pointer: a click
// cannot reach it (a test or script pressing it by name included).
bool ReachableByPointer(const engine::GameObject& o) {
  for (const engine::GameObject* p = &o; p; p = p->parent())
    if (auto* g = p->GetComponent<engine::CanvasGroup>(); g && !g->blocksRaycasts) return false;
  return true;
}
}  // namespace

void AnimatedButton::Start() { animator = GetComponent<engine::Animator>(); }

void AnimatedButton::OnPointerClick(int button) {
  if (button != 0) return;
  if (!interactable || blockInput) return;
  if (!ReachableByPointer(gameObject())) return;
  blockInput = true;
  Press();
  StartRoutine(BlockInputTemporarily());
}

void AnimatedButton::Press() {
  if (!enabled || !gameObject().activeInHierarchy()) return;
  if (animator) animator->Play("Pressed");
  StartRoutine(InvokeOnClickAction());
}

engine::Routine AnimatedButton::InvokeOnClickAction() {
  co_await engine::Seconds(kFireDelay);
  m_onClick.Invoke();
}

engine::Routine AnimatedButton::BlockInputTemporarily() {
  co_await engine::Seconds(kBlockTime);
  blockInput = false;
}

}  // namespace CorvalenGame::Core
