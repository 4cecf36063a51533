#pragma once
#include <cstddef>
#include <vector>

#include "engine/game_object.h"
#include "engine/widgets.h"
#include "engine/world.h"

namespace frontend {

// Where an object's rectangle lies in the world: centre, half extents (after scale),
// rotation in degrees (counter-clockwise, y up) and mirroring from negative scales.
struct Placement {
  engine::Vec2 centre;
  engine::Vec2 half;
  float rotation = 0;
  bool mirrorX = false, mirrorY = false;
  // Whether a world point lies inside the (rotated) rectangle.
  bool Contains(engine::Vec2 p) const;
};
// `size` is the unscaled rectangle; the object's world scale and x/y tilts apply.
Placement Place(const engine::GameObject& object, engine::Vec2 size);

enum class VisualKind { Sprite, Image, Text, Receiver };

// One thing to draw or to hit, in the order the scene stacks them.
struct Visual {
  VisualKind kind = VisualKind::Image;
  engine::GameObject* object = nullptr;
  engine::Component* component = nullptr;
  int sortingOrder = 0;
  std::size_t sequence = 0;       // depth-first position: hierarchy order within a sorting order
  float alpha = 1;                // product of the canvas groups above, the object's own included
  bool blocksRaycasts = true;     // no canvas group above lets the pointer through
  bool interactable = true;       // no canvas group above turns interaction off
};

// Every active drawable (and, when asked, every pointer receiver with no image of its
// own) bottom to top: by sorting order, then hierarchy.
std::vector<Visual> CollectVisuals(const engine::World& world, bool withReceivers);

// The rectangle a visual covers before scale: its size, else its sprite's.
engine::Vec2 VisualSize(const Visual& v);

}  // namespace frontend
