/*
 * Finds the topmost input-taking object under a world point and turns one pointer's presses, moves
 * and releases into calls on its receivers. Each of Down and Move runs a fresh hit test, while Up
 * and Leave work from the object remembered by earlier calls. The pressed and hovered objects are
 * tracked separately, so a drag can go on after the pointer has left the object.
 */
#include "frontend/sdl/pointer_input.h"

#include <vector>

namespace frontend {
namespace {

// Disabled components are left out, and a null object gives an empty list.
std::vector<engine::PointerReceiver*> ReceiversOf(engine::GameObject* o) {
  std::vector<engine::PointerReceiver*> out;
  if (!o) return out;
  for (auto& c : o->Components())
    if (c->enabled)
      if (auto* r = dynamic_cast<engine::PointerReceiver*>(c.get())) out.push_back(r);
  return out;
}

bool Live(engine::GameObject* o) { return o && o->activeInHierarchy() && !o->IsDestroyRequested(); }

}  // namespace

PointerHit HitTest(const engine::World& world, engine::Vec2 p) {
  const std::vector<Visual> visuals = CollectVisuals(world, true);
  // Walks the list backwards because the visuals at its end lie on top.
  for (auto it = visuals.rbegin(); it != visuals.rend(); ++it) {
    const Visual& v = *it;
    if (!v.blocksRaycasts) continue;
    if (v.kind == VisualKind::Image) {
      if (!static_cast<engine::Image*>(v.component)->raycastTarget) continue;
    } else if (v.kind != VisualKind::Receiver) {
      continue;
    }
    if (!Place(*v.object, VisualSize(v)).Contains(p)) continue;
    PointerHit hit;
    hit.target = v.object;
    // A hit with interaction off is still returned, so it shields whatever lies beneath it.
    hit.interactable = v.interactable;
    for (engine::GameObject* o = v.object; o; o = o->parent())
      if (!ReceiversOf(o).empty()) {
        hit.receiver = o;
        break;
      }
    return hit;
  }
  return {};
}

void PointerInput::Down(engine::World& world, engine::Vec2 p, int button) {
  const PointerHit hit = HitTest(world, p);
  hover_ = hit.receiver;
  if (!hit.receiver || !hit.interactable) {
    pressed_.Reset();
    return;
  }
  pressed_ = hit.receiver;
  pressedButton_ = button;
  // Other buttons are only remembered here, so that Up can match them and send the click.
  if (button != Primary) return;
  for (auto* r : ReceiversOf(hit.receiver)) r->OnPointerDown();
  // A press on a slider's track moves it there at once.
  for (auto* r : ReceiversOf(hit.receiver)) r->OnDrag(p);
}

void PointerInput::Move(engine::World& world, engine::Vec2 p) {
  const PointerHit hit = HitTest(world, p);
  engine::GameObject* over = hit.interactable ? hit.receiver : nullptr;
  if (hover_ && hover_.Get() != over) {
    engine::GameObject* left = hover_.Get();
    hover_.Reset();
    if (Live(left))
      for (auto* r : ReceiversOf(left)) r->OnPointerExit();
  }
  hover_ = over;
  // The drag goes to the held object wherever the pointer is, even over another one.
  if (engine::GameObject* held = pressed_.Get(); held && Live(held) && pressedButton_ == Primary)
    for (auto* r : ReceiversOf(held)) r->OnDrag(p);
}

void PointerInput::Up(engine::World& world, engine::Vec2 p, int button) {
  engine::GameObject* held = pressed_.Get();
  // Cleared before the checks, so releasing a different button also ends the press: down with 0,
  // up with 1 gives no click.
  pressed_.Reset();
  if (!held || !Live(held) || button != pressedButton_) return;
  if (button == Primary)
    for (auto* r : ReceiversOf(held)) r->OnPointerUp();
  // Receivers may have destroyed or hidden the object in their up handlers.
  if (!Live(held)) return;
  const PointerHit hit = HitTest(world, p);
  if (hit.receiver == held && hit.interactable)
    for (auto* r : ReceiversOf(held)) r->OnPointerClick(button);
}

// The press is kept, so a later Move still drags the held object.
void PointerInput::Leave() {
  engine::GameObject* left = hover_.Get();
  hover_.Reset();
  if (Live(left))
    for (auto* r : ReceiversOf(left)) r->OnPointerExit();
}

}  // namespace frontend
