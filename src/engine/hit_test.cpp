#include "engine/hit_test.h"

#include <array>
#include <typeinfo>
#include <vector>

#include "engine/pointer_input.h"
#include "engine/widgets.h"
#include "engine/world.h"

namespace engine {
namespace {

void FindActive(GameObject* o, std::string_view name, std::vector<GameObject*>& out) {
  if (!o->activeSelf()) return;
  if (o->name() == name) out.push_back(o);
  for (std::size_t i = 0; i < o->childCount(); ++i) FindActive(o->GetChild(i), name, out);
}

// What a name may mean, depth first: every active object of that name, else World::Find's.
std::vector<GameObject*> Candidates(const World& world, std::string_view name) {
  std::vector<GameObject*> out;
  if (name.find('/') == std::string_view::npos)
    for (std::size_t i = 0; i < world.RootCount(); ++i) FindActive(world.Root(i), name, out);
  if (out.empty())
    if (GameObject* o = world.Find(name)) out.push_back(o);
  return out;
}

Vec2 ControlSize(const GameObject& o) {
  if (o.transform.size.x != 0 || o.transform.size.y != 0) return o.transform.size;
  if (auto* i = o.GetComponent<Image>(); i && i->sprite) return i->sprite.size;
  return {0, 0};
}

// The control's own switches, whatever lies above it.
bool ControlTakesClicks(const GameObject& o) {
  if (auto* b = o.GetComponent<Button>(); b && !b->IsInteractable()) return false;
  if (auto* s = o.GetComponent<Scrollbar>(); s && !s->interactable) return false;
  return true;
}

// The receivers of an object with nothing drawn, pressed as a tap would: all downs, then
// all ups, then all clicks.
void PressDirectly(GameObject& o) {
  std::vector<PointerReceiver*> receivers;
  for (auto& c : o.Components())
    if (auto* r = dynamic_cast<PointerReceiver*>(c.get()); r && c->enabled) receivers.push_back(r);
  for (auto* r : receivers) r->OnPointerDown();
  for (auto* r : receivers) r->OnPointerUp();
  for (auto* r : receivers) r->OnPointerClick(0);
}

// The enabled pointer receivers of an object when every one is a plain Button, whose down
// and up only mark it pressed (read by nothing but the drawing); none otherwise, or when
// there are more than the few a control has.
struct PlainButtons {
  std::array<Button*, 4> buttons{};
  std::size_t count = 0;

  explicit PlainButtons(const GameObject& o) {
    for (auto& c : o.Components()) {
      if (!c->enabled || !IsPointerReceiver(*c)) continue;
      if (typeid(*c) != typeid(Button) || count == buttons.size()) {
        count = 0;
        return;
      }
      buttons[count++] = static_cast<Button*>(c.get());
    }
  }
};

// A checked tap: a finger down and up at the point (the check has just looked there).
void Press(World& world, const TapCheck& check) {
  world.NoteActivity();
  if (!check.aimed) return PressDirectly(*check.control);
  // Plain buttons change nothing a hit test reads between the down and the up, so the
  // finger's second look at the point would find what the check found: the receiver,
  // interactable. The down, up and click go to them in PointerInput's order.
  if (!check.control->IsDestroyRequested()) {
    const PlainButtons plain(*check.control);
    if (plain.count > 0) {
      for (std::size_t i = 0; i < plain.count; ++i) plain.buttons[i]->OnPointerDown();
      for (std::size_t i = 0; i < plain.count; ++i) plain.buttons[i]->OnPointerUp();
      for (std::size_t i = 0; i < plain.count; ++i) plain.buttons[i]->OnPointerClick(PointerInput::Primary);
      return;
    }
  }
  PointerInput finger;
  finger.Down(world, check.point, check.hit);
  finger.Up(world, check.point);
}

}  // namespace

PointerHit HitTest(const World& world, Vec2 p) {
  const std::optional<Visual> top = TopmostTarget(world, p);
  if (!top) return {};
  PointerHit hit;
  hit.target = top->object;
  hit.interactable = top->interactable;
  for (GameObject* o = top->object; o; o = o->parent())
    if (HasPointerReceiver(*o)) {
      hit.receiver = o;
      break;
    }
  return hit;
}

Placement ControlPlacement(const GameObject& o) { return Place(o, ControlSize(o)); }

std::string TapCheck::Why(std::string_view name) const {
  const std::string control = "control \"" + std::string(name) + "\"";
  switch (refusal) {
    case TapRefusal::None: return {};
    case TapRefusal::NoSuchControl: return "no control named \"" + std::string(name) + "\" in the scene";
    case TapRefusal::NotShown: return control + " is not shown now";
    case TapRefusal::Covered: return control + " is covered by \"" + cover->name() + "\" where it is drawn";
    case TapRefusal::TakesNoInput: return control + " takes no input where it is drawn";
    case TapRefusal::NotInteractable: return control + " is not interactable now";
  }
  return {};
}

GameObject* FindControl(const World& world, std::string_view name) {
  const std::vector<GameObject*> found = Candidates(world, name);
  return found.empty() ? nullptr : found.front();
}

TapCheck CheckTap(const World& world, GameObject& o) {
  TapCheck check;
  check.control = &o;
  auto refuse = [&](TapRefusal why) {
    check.refusal = why;
    return check;
  };
  if (!o.activeInHierarchy()) return refuse(TapRefusal::NotShown);
  // The control's own switches first: they need no walk of the scene.
  if (!ControlTakesClicks(o)) return refuse(TapRefusal::NotInteractable);
  const Vec2 size = ControlSize(o);
  // With no size and no picture there is nothing to aim at: such a control is pressed
  // directly (small scenes built without a layout).
  check.aimed = size.x != 0 || size.y != 0;
  if (check.aimed) {
    const Vec3 centre = o.position();  // Place's centre, without the extents
    check.point = {centre.x, centre.y};
    check.hit = HitTest(world, check.point);
    if (check.hit.receiver != &o) {
      if (!check.hit.target || check.hit.target == &o) return refuse(TapRefusal::TakesNoInput);
      check.cover = check.hit.target;
      return refuse(TapRefusal::Covered);
    }
    if (!check.hit.interactable) return refuse(TapRefusal::NotInteractable);
  } else if (!HasPointerReceiver(o)) {
    return refuse(TapRefusal::TakesNoInput);
  }
  return refuse(TapRefusal::None);
}

TapCheck CheckTap(const World& world, std::string_view name) {
  // Two alerts stacked share their buttons' names: the copy a finger can reach is meant.
  TapCheck first;
  for (GameObject* o : Candidates(world, name)) {
    TapCheck check = CheckTap(world, *o);
    if (check) return check;
    if (!first.control) first = check;
  }
  return first;
}

TapCheck TapControl(World& world, GameObject& control) {
  const TapCheck check = CheckTap(world, control);
  if (check) Press(world, check);
  return check;
}

TapCheck TapChecked(World& world, const TapCheck& check) {
  if (check) Press(world, check);
  return check;
}

TapCheck TapControl(World& world, std::string_view name) {
  const TapCheck check = CheckTap(world, name);
  if (check) Press(world, check);
  return check;
}

bool TapAt(World& world, Vec2 p) {
  const PointerHit hit = HitTest(world, p);
  if (!hit.receiver || !hit.interactable) return false;
  world.NoteActivity();
  PointerInput finger;
  finger.Down(world, p, hit);
  finger.Up(world, p);
  return true;
}

}  // namespace engine
