/*
 * Flattens the live object tree into one list of visuals in drawing order, and works out where
 * each lies on screen. CollectVisuals walks every root depth first, handing inherited group state
 * down by value, then sorts by sorting order. VisualSize picks an entry's size, Place turns a size
 * into a rotated box around the object's position, and Placement::Contains tests a point against
 * that box.
 */
#include "frontend/sdl/scene_walk.h"

#include <algorithm>
#include <cmath>

namespace frontend {
namespace {
constexpr float kDegToRad = 3.14159265f / 180.0f;

struct Context {
  float alpha = 1;
  bool blocks = true;
  bool interactable = true;
  int order = 0;  // sorting order a bare receiver takes: the nearest drawable's above it
};

bool HasReceiver(const engine::GameObject& o) {
  for (auto& c : o.Components())
    if (c->enabled && dynamic_cast<engine::PointerReceiver*>(c.get())) return true;
  return false;
}

// The context is a copy, so changes reach this object's children but not its siblings, while seq
// and out are shared by the whole walk. An inactive object cuts off its entire subtree.
void Walk(engine::GameObject* o, Context ctx, bool withReceivers, std::size_t& seq, std::vector<Visual>& out) {
  if (!o->activeSelf()) return;
  if (auto* g = o->GetComponent<engine::CanvasGroup>(); g && g->enabled) {
    // Nested groups multiply: 0.5 inside 0.5 gives 0.25. The two flags can only be switched off on
    // the way down.
    ctx.alpha *= g->alpha();
    ctx.blocks = ctx.blocks && g->blocksRaycasts;
    ctx.interactable = ctx.interactable && g->interactable;
  }
  bool hasImage = false;
  int ownOrder = ctx.order;
  for (auto& c : o->Components()) {
    if (!c->enabled) continue;
    Visual v;
    v.object = o;
    v.component = c.get();
    v.alpha = ctx.alpha;
    v.blocksRaycasts = ctx.blocks;
    v.interactable = ctx.interactable;
    if (auto* s = dynamic_cast<engine::SpriteRenderer*>(c.get())) {
      if (!s->sprite) continue;
      v.kind = VisualKind::Sprite;
      v.sortingOrder = s->sortingOrder;
    } else if (auto* i = dynamic_cast<engine::Image*>(c.get())) {
      v.kind = VisualKind::Image;
      v.sortingOrder = i->sortingOrder;
      hasImage = true;
    } else if (auto* t = dynamic_cast<engine::Text*>(c.get())) {
      if (t->text.empty()) continue;
      v.kind = VisualKind::Text;
      v.sortingOrder = t->sortingOrder;
    } else {
      continue;
    }
    // The last drawable on the object decides the order that its receiver entry and its children
    // inherit. A bare receiver under an image of order 5 gets 5 too.
    ownOrder = v.sortingOrder;
    v.sequence = seq++;
    out.push_back(v);
  }
  // An image already stands for its object in the list, so only objects without one get a separate
  // receiver entry.
  if (withReceivers && !hasImage && HasReceiver(*o)) {
    Visual v;
    v.kind = VisualKind::Receiver;
    v.object = o;
    v.sortingOrder = ownOrder;
    v.sequence = seq++;
    v.alpha = ctx.alpha;
    v.blocksRaycasts = ctx.blocks;
    v.interactable = ctx.interactable;
    out.push_back(v);
  }
  ctx.order = ownOrder;
  for (std::size_t i = 0; i < o->childCount(); ++i) Walk(o->GetChild(i), ctx, withReceivers, seq, out);
}
}  // namespace

bool Placement::Contains(engine::Vec2 p) const {
  // Turning the point back by the box's rotation allows a plain axis-aligned test. With rotation
  // 90 and half {2, 1}, the offset (0, 1.5) becomes (1.5, 0), which is inside.
  const float a = -rotation * kDegToRad;
  const float dx = p.x - centre.x, dy = p.y - centre.y;
  const float lx = dx * std::cos(a) - dy * std::sin(a), ly = dx * std::sin(a) + dy * std::cos(a);
  return std::abs(lx) <= half.x && std::abs(ly) <= half.y;
}

Placement Place(const engine::GameObject& object, engine::Vec2 size) {
  Placement p;
  const engine::Vec3 pos = object.position();
  p.centre = {pos.x, pos.y};
  engine::Vec2 scale = object.LossyScale();
  // Tilts about x and y (a turning card) foreshorten the picture.
  float rx = 0, ry = 0;
  for (const engine::GameObject* o = &object; o; o = o->parent()) {
    rx += o->transform.localEulerAngles.x;
    ry += o->transform.localEulerAngles.y;
  }
  // A y tilt of 60 degrees halves the width; 120 gives a factor of -0.5, so the sign must be read
  // as mirroring before abs drops it.
  scale.x *= std::cos(ry * kDegToRad);
  scale.y *= std::cos(rx * kDegToRad);
  p.mirrorX = scale.x < 0;
  p.mirrorY = scale.y < 0;
  p.half = {std::abs(size.x * scale.x) / 2, std::abs(size.y * scale.y) / 2};
  p.rotation = object.WorldRotationZ();
  return p;
}

std::vector<Visual> CollectVisuals(const engine::World& world, bool withReceivers) {
  std::vector<Visual> out;
  std::size_t seq = 0;
  for (engine::GameObject* root : world.Roots()) Walk(root, Context{}, withReceivers, seq, out);
  // Stability keeps walk order among equal sorting orders, so parents stay before their children
  // there.
  std::stable_sort(out.begin(), out.end(), [](const Visual& a, const Visual& b) { return a.sortingOrder < b.sortingOrder; });
  return out;
}

engine::Vec2 VisualSize(const Visual& v) {
  const engine::Vec2 size = v.object->transform.size;
  // One nonzero side is enough for the explicit size to win over the sprite's own.
  if (size.x != 0 || size.y != 0) return size;
  if (auto* s = dynamic_cast<engine::SpriteRenderer*>(v.component)) return s->sprite.size;
  if (auto* i = dynamic_cast<engine::Image*>(v.component); i && i->sprite) return i->sprite.size;
  return size;
}

}  // namespace frontend
