#pragma once
#include "engine/handle.h"
#include "engine/hit_test.h"
#include "engine/world.h"

namespace engine {

// Turns one pointer (mouse or a finger) into the engine's pointer events: down and up on
// the object pressed, click when released over it, exit when the pointer leaves it, drag
// while held. Points are in world units; a front-end converts its pixels first.
class PointerInput {
 public:
  enum Button { Primary = 0, Secondary = 1, Middle = 2 };

  void Down(World& world, Vec2 worldPoint, int button = Primary);
  // The same with what lies under the point already known (a tap just checked).
  void Down(World& world, Vec2 worldPoint, const PointerHit& hit, int button = Primary);
  void Move(World& world, Vec2 worldPoint);
  void Up(World& world, Vec2 worldPoint, int button = Primary);
  // The pointer left the scene (a bar, the window edge, a lifted finger).
  void Leave();

  GameObject* pressed() const { return pressed_.Get(); }

 private:
  Handle<GameObject> pressed_;
  Handle<GameObject> hover_;
  int pressedButton_ = Primary;
};

}  // namespace engine
