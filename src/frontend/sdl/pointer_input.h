#pragma once
#include "engine/handle.h"
#include "engine/world.h"
#include "frontend/sdl/scene_walk.h"

namespace frontend {

// What lies under a world point for the pointer.
struct PointerHit {
  engine::GameObject* target = nullptr;    // the topmost object that takes input, if any
  engine::GameObject* receiver = nullptr;  // it or its nearest ancestor with pointer receivers
  bool interactable = true;                // false: a canvas group above has interaction off
};

// Topmost first: images that are raycast targets and bare pointer receivers, unless a
// canvas group above them lets rays through.
PointerHit HitTest(const engine::World& world, engine::Vec2 worldPoint);

// Turns one pointer (mouse or a finger) into the engine's pointer events: down and up on
// the object pressed, click when released over it, exit when the pointer leaves it, drag
// while held.
class PointerInput {
 public:
  enum Button { Primary = 0, Secondary = 1, Middle = 2 };

  void Down(engine::World& world, engine::Vec2 worldPoint, int button = Primary);
  void Move(engine::World& world, engine::Vec2 worldPoint);
  void Up(engine::World& world, engine::Vec2 worldPoint, int button = Primary);
  // The pointer left the scene (a bar, the window edge, a lifted finger).
  void Leave();

  engine::GameObject* pressed() const { return pressed_.Get(); }

 private:
  engine::Handle<engine::GameObject> pressed_;
  engine::Handle<engine::GameObject> hover_;
  int pressedButton_ = Primary;
};

}  // namespace frontend
