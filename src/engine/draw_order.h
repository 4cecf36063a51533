#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/game_object.h"
#include "engine/math.h"

namespace engine {

class World;

// Where an object's rectangle lies in the world: centre, half extents (after scale),
// rotation in degrees (counter-clockwise, y up) and mirroring from negative scales.
struct Placement {
  Vec2 centre;
  Vec2 half;
  float rotation = 0;
  bool mirrorX = false, mirrorY = false;
  // Whether a world point lies inside the (rotated) rectangle.
  bool Contains(Vec2 p) const;
};
// `size` is the unscaled rectangle; the object's world scale and x/y tilts apply.
Placement Place(const GameObject& object, Vec2 size);

enum class VisualKind { Sprite, Image, Text, Receiver };

// One thing to draw or to hit, in the order the scene stacks them.
struct Visual {
  VisualKind kind = VisualKind::Image;
  GameObject* object = nullptr;
  Component* component = nullptr;
  int sortingOrder = 0;
  std::size_t sequence = 0;       // depth-first position: hierarchy order within a sorting order
  float alpha = 1;                // product of the canvas groups above, the object's own included
  bool blocksRaycasts = true;     // no canvas group above lets the pointer through
  bool interactable = true;       // no canvas group above turns interaction off
};

// Every active drawable (and, when asked, every pointer receiver with no image of its
// own) bottom to top: by sorting order, then hierarchy. The window draws in this order
// and the hit test takes the topmost under the pointer, so what is seen on top takes the
// tap.
std::vector<Visual> CollectVisuals(const World& world, bool withReceivers);

// The topmost visual a pointer at a world point lands on, in the same order: images that
// are raycast targets and bare pointer receivers, unless a canvas group above them lets
// rays through. The same answer as reading CollectVisuals(world, true) from the top, for
// the cost of one walk without sorting.
std::optional<Visual> TopmostTarget(const World& world, Vec2 worldPoint);

// Whether the component takes pointer events (enabled or not); spares a failing cast.
bool IsPointerReceiver(const Component& component);
// Whether an enabled component of the object takes pointer events.
bool HasPointerReceiver(const GameObject& object);

// The rectangle a visual covers before scale: its size, else its sprite's.
Vec2 VisualSize(const Visual& v);

}  // namespace engine
