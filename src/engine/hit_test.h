#pragma once
#include <string>
#include <string_view>

#include "engine/draw_order.h"
#include "engine/game_object.h"
#include "engine/math.h"

namespace engine {

class World;

// What lies under a world point for the pointer.
struct PointerHit {
  GameObject* target = nullptr;    // the topmost object that takes input, if any
  GameObject* receiver = nullptr;  // it or its nearest ancestor with pointer receivers
  bool interactable = true;        // false: a canvas group above has interaction off
};

// What a pointer at the point lands on (TopmostTarget) and whose receivers it reaches.
PointerHit HitTest(const World& world, Vec2 worldPoint);

// Where a control is drawn for a finger to aim at: its own rectangle, else its image's;
// no extent when nothing is drawn.
Placement ControlPlacement(const GameObject& control);

// Why a tap would not reach a control.
enum class TapRefusal { None, NoSuchControl, NotShown, Covered, TakesNoInput, NotInteractable };

// Whether a finger on the control, where it is drawn, would reach it now.
struct TapCheck {
  TapRefusal refusal = TapRefusal::NoSuchControl;
  GameObject* control = nullptr;
  GameObject* cover = nullptr;  // Covered: what the finger lands on instead
  // Where the finger lands; a control with nothing drawn to aim at is pressed directly.
  bool aimed = false;
  Vec2 point;
  PointerHit hit;  // what lies under the point

  explicit operator bool() const { return refusal == TapRefusal::None; }
  // One line for a person: `name` is how the control was asked for.
  std::string Why(std::string_view name) const;
};

// The control a name means: the first active object of that name (names repeat between
// popups, and a hidden copy is not the one on screen), else World::Find's.
GameObject* FindControl(const World& world, std::string_view pathOrName);

TapCheck CheckTap(const World& world, GameObject& control);
// By name: of the active objects so named, the first a tap would reach; else the first's
// refusal.
TapCheck CheckTap(const World& world, std::string_view pathOrName);
inline bool CanTap(const World& world, GameObject& control) { return bool(CheckTap(world, control)); }
inline bool CanTap(const World& world, std::string_view pathOrName) { return bool(CheckTap(world, pathOrName)); }

// A player's tap on a control: refused unless CheckTap allows it (the check is returned,
// true when tapped), then pointer down and up where it is drawn, and a click when the
// finger is still over it. Every driver presses through here (the window's scripts, the
// scripted player, the simulator, the host's press, the tests), so none reaches what a
// finger could not.
TapCheck TapControl(World& world, GameObject& control);
TapCheck TapControl(World& world, std::string_view pathOrName);
// TapControl with the check already made, when nothing in the world has changed since (a
// driver that looked before it chose): the second look would find the same.
TapCheck TapChecked(World& world, const TapCheck& check);
// A tap at a world point: whatever the hit test finds there takes it; false when nothing
// that takes input is there.
bool TapAt(World& world, Vec2 worldPoint);

}  // namespace engine
