#include "engine/draw_order.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/widgets.h"
#include "engine/world.h"

namespace engine {
namespace {
constexpr float kDegToRad = 3.14159265f / 180.0f;

// Bits of DrawKindOf. A failed dynamic_cast is costly (it compares type names), so each
// component is asked once.
enum : std::uint8_t {
  kKnown = 1, kSprite = 2, kImage = 4, kText = 8, kGroup = 16, kReceiver = 32,
};

}  // namespace

std::uint8_t WorkOutDrawKind(const Component& c) {
  Component* p = const_cast<Component*>(&c);
  std::uint8_t k = kKnown;
  if (dynamic_cast<SpriteRenderer*>(p)) k |= kSprite;
  else if (dynamic_cast<Image*>(p)) k |= kImage;
  else if (dynamic_cast<Text*>(p)) k |= kText;
  if (dynamic_cast<CanvasGroup*>(p)) k |= kGroup;
  if (dynamic_cast<PointerReceiver*>(p)) k |= kReceiver;
  c.drawKind_ = k;
  return k;
}

namespace {

struct Context {
  float alpha = 1;
  bool blocks = true;
  bool interactable = true;
  int order = 0;  // sorting order a bare receiver takes: the nearest drawable's above it
};

struct WalkOptions {
  bool withReceivers = false;   // bare pointer receivers too
  bool onlyWhatBlocks = false;  // leave out what the pointer passes through
};

// Visits visuals in hierarchy order (depth first), each with its sorting order and
// sequence: CollectVisuals sorts them, the hit test picks its target from them.
template <typename Visit>
struct Walker {
  const WalkOptions& options;
  Visit& visit;
  std::size_t seq = 0;

  void Walk(GameObject* o, Context ctx) {
    if (!o->activeSelf()) return;
    bool hasImage = false, hasReceiver = false, groupSeen = false;
    for (auto& c : o->Components()) {
      const std::uint8_t k = DrawKindOf(*c);
      if ((k & kGroup) && !groupSeen) {
        groupSeen = true;  // the first canvas group counts, as GetComponent finds it
        if (auto* g = static_cast<CanvasGroup*>(c.get()); g->enabled) {
          ctx.alpha *= g->alpha();
          ctx.blocks = ctx.blocks && g->blocksRaycasts;
          ctx.interactable = ctx.interactable && g->interactable;
        }
      }
      hasReceiver = hasReceiver || ((k & kReceiver) && c->enabled);
    }
    // Nothing under a group that lets the pointer through can be hit.
    if (options.onlyWhatBlocks && !ctx.blocks) return;
    int ownOrder = ctx.order;
    for (auto& c : o->Components()) {
      if (!c->enabled) continue;
      const std::uint8_t k = DrawKindOf(*c);
      Visual v;
      v.object = o;
      v.component = c.get();
      v.alpha = ctx.alpha;
      v.blocksRaycasts = ctx.blocks;
      v.interactable = ctx.interactable;
      if (k & kSprite) {
        auto* s = static_cast<SpriteRenderer*>(c.get());
        if (!s->sprite) continue;
        v.kind = VisualKind::Sprite;
        v.sortingOrder = s->sortingOrder;
      } else if (k & kImage) {
        v.kind = VisualKind::Image;
        v.sortingOrder = static_cast<Image*>(c.get())->sortingOrder;
        hasImage = true;
      } else if (k & kText) {
        auto* t = static_cast<Text*>(c.get());
        if (t->text.empty()) continue;
        v.kind = VisualKind::Text;
        v.sortingOrder = t->sortingOrder;
      } else {
        continue;
      }
      ownOrder = v.sortingOrder;
      v.sequence = seq++;
      visit(v);
    }
    if (options.withReceivers && !hasImage && hasReceiver) {
      Visual v;
      v.kind = VisualKind::Receiver;
      v.object = o;
      v.sortingOrder = ownOrder;
      v.sequence = seq++;
      v.alpha = ctx.alpha;
      v.blocksRaycasts = ctx.blocks;
      v.interactable = ctx.interactable;
      visit(v);
    }
    ctx.order = ownOrder;
    for (std::size_t i = 0; i < o->childCount(); ++i) Walk(o->GetChild(i), ctx);
  }
};
}  // namespace

bool HasPointerReceiver(const GameObject& o) {
  for (auto& c : o.Components())
    if (c->enabled && (DrawKindOf(*c) & kReceiver)) return true;
  return false;
}

template <typename Visit>
void VisitVisuals(const World& world, const WalkOptions& options, Visit visit) {
  Walker<Visit> walker{options, visit};
  for (GameObject* root : world.Roots()) walker.Walk(root, Context{});
}

bool Placement::Contains(Vec2 p) const {
  const float a = -rotation * kDegToRad;
  const float dx = p.x - centre.x, dy = p.y - centre.y;
  const float lx = dx * std::cos(a) - dy * std::sin(a), ly = dx * std::sin(a) + dy * std::cos(a);
  return std::abs(lx) <= half.x && std::abs(ly) <= half.y;
}

Placement Place(const GameObject& object, Vec2 size) {
  Placement p;
  const Vec3 pos = object.position();
  p.centre = {pos.x, pos.y};
  Vec2 scale = object.LossyScale();
  // Tilts about x and y (a turning card) foreshorten the picture.
  float rx = 0, ry = 0;
  for (const GameObject* o = &object; o; o = o->parent()) {
    rx += o->transform.localEulerAngles.x;
    ry += o->transform.localEulerAngles.y;
  }
  scale.x *= std::cos(ry * kDegToRad);
  scale.y *= std::cos(rx * kDegToRad);
  p.mirrorX = scale.x < 0;
  p.mirrorY = scale.y < 0;
  p.half = {std::abs(size.x * scale.x) / 2, std::abs(size.y * scale.y) / 2};
  p.rotation = object.WorldRotationZ();
  return p;
}

std::vector<Visual> CollectVisuals(const World& world, bool withReceivers) {
  std::vector<Visual> out;
  WalkOptions options;
  options.withReceivers = withReceivers;
  VisitVisuals(world, options, [&](const Visual& v) { out.push_back(v); });
  std::stable_sort(out.begin(), out.end(), [](const Visual& a, const Visual& b) { return a.sortingOrder < b.sortingOrder; });
  return out;
}

std::optional<Visual> TopmostTarget(const World& world, Vec2 p) {
  WalkOptions options;
  options.withReceivers = true;
  options.onlyWhatBlocks = true;
  std::optional<Visual> top;
  // The topmost is the last visited of the highest sorting order, so a visual below the
  // best so far needs no placing.
  VisitVisuals(world, options, [&](const Visual& v) {
    if (v.kind == VisualKind::Image) {
      if (!static_cast<Image*>(v.component)->raycastTarget) return;
    } else if (v.kind != VisualKind::Receiver) {
      return;
    }
    if (top && v.sortingOrder < top->sortingOrder) return;
    if (Place(*v.object, VisualSize(v)).Contains(p)) top = v;
  });
  return top;
}

Vec2 VisualSize(const Visual& v) {
  const Vec2 size = v.object->transform.size;
  if (size.x != 0 || size.y != 0) return size;
  if (auto* s = dynamic_cast<SpriteRenderer*>(v.component)) return s->sprite.size;
  if (auto* i = dynamic_cast<Image*>(v.component); i && i->sprite) return i->sprite.size;
  return size;
}

}  // namespace engine
