/*
 * Turns the down, move, up and leave calls of one pointer into receiver callbacks, hit testing the
 * world to find the object concerned. The press is remembered from down to up and the hover
 * between calls, both through handles. Callbacks may hide or destroy objects, so liveness is
 * checked before exit, drag, up and click are delivered.
 */
#include "engine/pointer_input.h"

#include <vector>

#include "engine/widgets.h"

namespace engine {
namespace {

std::vector<PointerReceiver*> ReceiversOf(GameObject* o) {
  std::vector<PointerReceiver*> out;
  if (!o) return out;
  for (auto& c : o->Components())
    if (c->enabled && IsPointerReceiver(*c))  // a failing cast is the dear one
      if (auto* r = dynamic_cast<PointerReceiver*>(c.get())) out.push_back(r);
  return out;
}

bool Live(GameObject* o) { return o && o->activeInHierarchy() && !o->IsDestroyRequested(); }

}  // namespace

void PointerInput::Down(World& world, Vec2 p, int button) { Down(world, p, HitTest(world, p), button); }

void PointerInput::Down(World&, Vec2 p, const PointerHit& hit, int button) {
  hover_ = hit.receiver;
  if (!hit.receiver || !hit.interactable) {
    // A press on nothing, or where interaction is off, also drops an earlier press, so the coming
    // Up does nothing.
    pressed_.Reset();
    return;
  }
  pressed_ = hit.receiver;
  pressedButton_ = button;
  // Other buttons are remembered for the click alone; they cause no down, drag or up callbacks.
  if (button != Primary) return;
  for (auto* r : ReceiversOf(hit.receiver)) r->OnPointerDown();
  // A press on a slider's track moves it there at once.
  for (auto* r : ReceiversOf(hit.receiver)) r->OnDrag(p);
}

void PointerInput::Move(World& world, Vec2 p) {
  const PointerHit hit = HitTest(world, p);
  GameObject* over = hit.interactable ? hit.receiver : nullptr;
  if (hover_ && hover_.Get() != over) {
    GameObject* left = hover_.Get();
    hover_.Reset();
    if (Live(left))
      for (auto* r : ReceiversOf(left)) r->OnPointerExit();
  }
  hover_ = over;
  if (GameObject* held = pressed_.Get(); held && Live(held) && pressedButton_ == Primary)
    for (auto* r : ReceiversOf(held)) r->OnDrag(p);
}

void PointerInput::Up(World& world, Vec2 p, int button) {
  GameObject* held = pressed_.Get();
  // Forgotten before any callback and even when the button differs, so the first Up ends the
  // press.
  pressed_.Reset();
  if (!held || !Live(held) || button != pressedButton_) return;
  if (button == Primary)
    for (auto* r : ReceiversOf(held)) r->OnPointerUp();
  // Receivers may have destroyed or hidden the object in their up handlers.
  if (!Live(held)) return;
  const PointerHit hit = HitTest(world, p);
  // Released elsewhere, the object has had its up callback but gets no click.
  if (hit.receiver == held && hit.interactable)
    for (auto* r : ReceiversOf(held)) r->OnPointerClick(button);
}

void PointerInput::Leave() {
  GameObject* left = hover_.Get();
  hover_.Reset();
  if (Live(left))
    for (auto* r : ReceiversOf(left)) r->OnPointerExit();
}

}  // namespace engine
