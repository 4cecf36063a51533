/*
 * Decides whether a control could be tapped now, and presses it by name if so. Tap asks CanTap,
 * which finds the object and passes it to IsReachable with the two overlays; the object must take
 * input itself and lie inside the topmost overlay that blocks. Nothing is kept between calls.
 */
#include "scene/tap.h"

#include "engine/widgets.h"
#include "engine/world.h"

namespace scene {

namespace {

bool TakesInput(const engine::GameObject& o) {
  if (!o.activeInHierarchy()) return false;
  for (const auto& c : o.Components()) {
    // The first Button or Scrollbar found decides alone; an object with neither takes no input.
    if (auto* b = dynamic_cast<const engine::Button*>(c.get())) return b->IsInteractable();
    if (auto* s = dynamic_cast<const engine::Scrollbar*>(c.get())) return s->interactable;
  }
  return false;
}

bool IsUnder(const engine::GameObject* o, const engine::GameObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// Full-screen overlays that swallow taps while they block input.
bool Blocks(const engine::GameObject* overlay) {
  if (!overlay || !overlay->activeInHierarchy()) return false;
  auto* group = overlay->GetComponent<engine::CanvasGroup>();
  return group && group->blocksRaycasts && group->alpha() > 0;
}

}  // namespace

// With both overlays blocking, only the gem panel is asked, so a control that is under the popup
// background alone gives false.
bool IsReachable(const engine::GameObject& object, const engine::GameObject* gemWaitingPanel,
                 const engine::GameObject* popupBackground) {
  if (!TakesInput(object)) return false;
  // Topmost first: the gem waiting panel covers popups, popups cover the game.
  for (const engine::GameObject* overlay : {gemWaitingPanel, popupBackground})
    if (Blocks(overlay)) return IsUnder(&object, overlay);
  return true;
}

bool IsReachable(const engine::World& world, const engine::GameObject& object) {
  return IsReachable(object, world.Find("gemWaitingPanel"), world.Find("popupBackground"));
}

bool CanTap(engine::World& world, std::string_view name) {
  const engine::GameObject* o = world.Find(name);
  return o && IsReachable(world, *o);
}

bool Tap(engine::World& world, std::string_view name) {
  if (!CanTap(world, name)) return false;
  return world.Press(name);
}

}  // namespace scene
