#include "engine/draw_order.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <typeinfo>

#include "engine/widgets.h"
#include "engine/world.h"

namespace engine {
namespace {
constexpr float kDegToRad = 3.14159265f / 180.0f;
// Nearly nothing is turned: the exact values at zero (sin keeps the zero's sign) spare
// the library calls.
float Cos(float a) { return a == 0 ? 1.0f : std::cos(a); }
float Sin(float a) { return a == 0 ? a : std::sin(a); }

// Bits of DrawKindOf. A failed dynamic_cast is costly (it compares type names), so each
// component is asked once.
enum : std::uint8_t {
  kKnown = 1, kSprite = 2, kImage = 4, kText = 8, kGroup = 16, kReceiver = 32,
};

}  // namespace

namespace {
std::uint8_t KindByCasts(Component* p) {
  std::uint8_t k = kKnown;
  if (dynamic_cast<SpriteRenderer*>(p)) k |= kSprite;
  else if (dynamic_cast<Image*>(p)) k |= kImage;
  else if (dynamic_cast<Text*>(p)) k |= kText;
  if (dynamic_cast<CanvasGroup*>(p)) k |= kGroup;
  if (dynamic_cast<PointerReceiver*>(p)) k |= kReceiver;
  return k;
}

// The kind follows from the dynamic type alone, and every card and chip made anew is of a
// handful of types: the casts run once per type and thread (the simulator's games run
// side by side), an open-addressed table on the type's address answers after that.
struct KindByType {
  struct Entry {
    const std::type_info* type = nullptr;
    std::uint8_t kind = 0;
  };
  static constexpr std::size_t kSize = 512;  // far more than there are component types
  std::array<Entry, kSize> entries{};
  std::size_t used = 0;

  std::uint8_t Of(Component* p) {
    const std::type_info* type = &typeid(*p);
    std::size_t i = (reinterpret_cast<std::uintptr_t>(type) >> 4) % kSize;
    for (;; i = (i + 1) % kSize) {
      Entry& e = entries[i];
      if (e.type == type) return e.kind;
      if (!e.type) {
        const std::uint8_t k = KindByCasts(p);
        if (used < kSize / 2) {
          e = {type, k};
          ++used;
        }
        return k;
      }
    }
  }
};
}  // namespace

std::uint8_t WorkOutDrawKind(const Component& c) {
  thread_local KindByType byType;
  const std::uint8_t k = byType.Of(const_cast<Component*>(&c));
  c.drawKind_ = k;
  return k;
}

bool IsPointerReceiver(const Component& c) { return DrawKindOf(c) & kReceiver; }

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

// TopmostTarget's walk: Walker's order and contexts, but only images that take rays and
// bare receivers are made into visuals, and only those that could still be on top are
// placed. A tap walks the whole scene, and most of what it passes is drawn, not hit.
struct HitWalker {
  Vec2 point;
  std::size_t seq = 0;
  std::optional<Visual> top;

  bool Below(int order) const { return top && order < top->sortingOrder; }

  void Consider(GameObject* o, Component* c, VisualKind kind, int order, std::size_t sequence, const Context& ctx,
                Vec2 size) {
    if (!Place(*o, size).Contains(point)) return;
    Visual v;
    v.kind = kind;
    v.object = o;
    v.component = c;
    v.sortingOrder = order;
    v.sequence = sequence;
    v.alpha = ctx.alpha;
    v.blocksRaycasts = ctx.blocks;
    v.interactable = ctx.interactable;
    top = v;
  }

  void Walk(GameObject* o, Context ctx) {
    if (!o->activeSelf()) return;
    const auto& components = o->Components();
    bool hasImage = false, hasReceiver = false, groupSeen = false;
    for (auto& c : components) {
      const std::uint8_t k = DrawKindOf(*c);
      if ((k & kGroup) && !groupSeen) {
        groupSeen = true;
        if (auto* g = static_cast<CanvasGroup*>(c.get()); g->enabled) {
          ctx.alpha *= g->alpha();
          ctx.blocks = ctx.blocks && g->blocksRaycasts;
          ctx.interactable = ctx.interactable && g->interactable;
        }
      }
      hasReceiver = hasReceiver || ((k & kReceiver) && c->enabled);
    }
    if (!ctx.blocks) return;
    int ownOrder = ctx.order;
    for (auto& c : components) {
      if (!c->enabled) continue;
      const std::uint8_t k = DrawKindOf(*c);
      if (k & kSprite) {
        auto* s = static_cast<SpriteRenderer*>(c.get());
        if (!s->sprite) continue;
        ownOrder = s->sortingOrder;
        ++seq;
      } else if (k & kImage) {
        auto* i = static_cast<Image*>(c.get());
        ownOrder = i->sortingOrder;
        hasImage = true;
        const std::size_t sequence = seq++;
        if (!i->raycastTarget || Below(ownOrder)) continue;
        Vec2 size = o->transform.size;  // VisualSize's answer for an image
        if (size.x == 0 && size.y == 0 && i->sprite) size = i->sprite.size;
        Consider(o, c.get(), VisualKind::Image, ownOrder, sequence, ctx, size);
      } else if (k & kText) {
        auto* t = static_cast<Text*>(c.get());
        if (t->text.empty()) continue;
        ownOrder = t->sortingOrder;
        ++seq;
      }
    }
    if (!hasImage && hasReceiver) {
      const std::size_t sequence = seq++;
      if (!Below(ownOrder)) Consider(o, nullptr, VisualKind::Receiver, ownOrder, sequence, ctx, o->transform.size);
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
  const float c = Cos(a), sn = Sin(a);
  const float lx = dx * c - dy * sn, ly = dx * sn + dy * c;
  return std::abs(lx) <= half.x && std::abs(ly) <= half.y;
}

Placement Place(const GameObject& object, Vec2 size) {
  Placement p;
  const Vec3 pos = object.position();
  p.centre = {pos.x, pos.y};
  // LossyScale, the tilts and WorldRotationZ in one walk up, each folded in the same order.
  const Transform& own = object.transform;
  Vec2 scale{own.localScale.x, own.localScale.y};
  float rx = 0 + own.localEulerAngles.x, ry = 0 + own.localEulerAngles.y, rz = own.localEulerAngles.z;
  for (const GameObject* o = object.parent(); o; o = o->parent()) {
    const Transform& t = o->transform;
    scale.x *= t.localScale.x;
    scale.y *= t.localScale.y;
    rx += t.localEulerAngles.x;
    ry += t.localEulerAngles.y;
    rz += t.localEulerAngles.z;
  }
  // Tilts about x and y (a turning card) foreshorten the picture.
  scale.x *= Cos(ry * kDegToRad);
  scale.y *= Cos(rx * kDegToRad);
  p.mirrorX = scale.x < 0;
  p.mirrorY = scale.y < 0;
  p.half = {std::abs(size.x * scale.x) / 2, std::abs(size.y * scale.y) / 2};
  p.rotation = rz;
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
  // The topmost is the last visited of the highest sorting order, so a visual below the
  // best so far needs no placing.
  HitWalker walker;
  walker.point = p;
  for (std::size_t i = 0; i < world.RootCount(); ++i) walker.Walk(world.Root(i), Context{});
  return walker.top;
}

Vec2 VisualSize(const Visual& v) {
  const Vec2 size = v.object->transform.size;
  if (size.x != 0 || size.y != 0) return size;
  if (!v.component) return size;
  // The kind bits are the casts' answers: a sprite renderer first, else an image.
  const std::uint8_t k = DrawKindOf(*v.component);
  if (k & kSprite) return static_cast<SpriteRenderer*>(v.component)->sprite.size;
  if (k & kImage)
    if (auto* i = static_cast<Image*>(v.component); i->sprite) return i->sprite.size;
  return size;
}

}  // namespace engine
