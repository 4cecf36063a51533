#include "engine/draw_order.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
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

// An object whose children TopmostTarget's walk is visiting, and what they inherit: the
// groups' say so far (none of them lets rays through, or the walk would not be there), the
// order a bare receiver takes and, while it and every object above it are plain, its world
// position, so that a child is placed with position()'s last sum instead of a fold of its
// whole chain. Trivial, so that the walk's stack of them costs nothing to set up.
struct HitFrame {
  const GameObject* object;  // none: above the roots
  std::size_t next, count;   // its children: the next to visit, how many
  int depth;                 // objects above it; -1 above the roots
  float x, y, z;             // its world position, while plain
  float alpha;
  int order;
  bool interactable;
  bool plain;     // it and every object above have a scale of one and no z turn
  bool flat;      // plain, and no x or y tilt either
  bool negative;  // every z turn from the root down to it is -0
};
// What the roots inherit.
constexpr HitFrame kAboveRoots{nullptr, 0, 0, -1, 0, 0, 0, 1, 0, true, true, true, true};

// position()'s plain fold has a depth limit of its own: the walk carries positions only
// well within it.
constexpr int kCarryDepth = 16;
// Frames the walk keeps on its own stack; a deeper subtree starts a stack of its own.
constexpr int kStackDepth = 24;

Placement PlaceAt(const GameObject& object, Vec2 size, Vec3 pos);

// TopmostTarget's walk: Walker's order and contexts, but only images that take rays and
// bare receivers can win, and only those that could still be on top are placed. A tap
// walks the whole scene, and most of what it passes is drawn, not hit: one pass over an
// object's components finds its group, its order and whether any of its images could
// win; only then, and only if so, that image is placed (a second pass, if there are
// several). The walk keeps its own stack, as a call per object costs more than most
// objects' visit.
struct HitWalker {
  Vec2 point;
  std::size_t seq = 0;
  bool found = false;
  // The topmost is the last visited of the highest sorting order: anything below this
  // needs no placing (nothing is below before anything is found).
  int topOrder = std::numeric_limits<int>::min();
  Visual top;

  // The world position of an object `depth` below the roots: the carried sums where they
  // are position()'s.
  static Vec3 PositionOf(const GameObject& o, const HitFrame& parent, int depth) {
    if (o.parent() != parent.object || !parent.plain || depth >= kCarryDepth) return o.position();
    if (!parent.object) return o.transform.localPosition;
    return GameObject::PlainStep({parent.x, parent.y, parent.z}, parent.negative, o.transform.localPosition);
  }

  // Whether an enabled component is drawn (a visual of the walk's order) and at what order.
  static bool Drawn(const Component* c, std::uint8_t k, int& order) {
    if (k & kSprite) {
      auto* s = static_cast<const SpriteRenderer*>(c);
      if (!s->sprite) return false;
      order = s->sortingOrder;
      return true;
    }
    if (k & kImage) {
      order = static_cast<const Image*>(c)->sortingOrder;
      return true;
    }
    if (k & kText) {
      auto* t = static_cast<const Text*>(c);
      if (t->text.empty()) return false;
      order = t->sortingOrder;
      return true;
    }
    return false;
  }

  // Whether the point is on the object's rectangle. Below a flat chain Place's folds up the
  // chain give the object's own scale and tilts (a scale of one and a tilt of ±0 change
  // nothing, and a z turn of either zero tests the same), so they are left out.
  bool Hits(const GameObject& o, Vec2 size, const HitFrame& parent, int depth) const {
    const Vec3 position = PositionOf(o, parent, depth);
    if (!parent.flat || o.parent() != parent.object) return PlaceAt(o, size, position).Contains(point);
    const Transform& own = o.transform;
    Placement p;
    p.centre = {position.x, position.y};
    const float rx = 0 + own.localEulerAngles.x, ry = 0 + own.localEulerAngles.y;
    const float sx = own.localScale.x * Cos(ry * kDegToRad), sy = own.localScale.y * Cos(rx * kDegToRad);
    p.half = {std::abs(size.x * sx) / 2, std::abs(size.y * sy) / 2};
    p.rotation = own.localEulerAngles.z;
    return p.Contains(point);
  }

  void Win(VisualKind kind, const GameObject& o, const Component* c, int order, std::size_t sequence, float alpha,
           bool interactable) {
    found = true;
    topOrder = order;
    top.kind = kind;
    top.object = const_cast<GameObject*>(&o);
    top.component = const_cast<Component*>(c);
    top.sortingOrder = order;
    top.sequence = sequence;
    top.alpha = alpha;
    top.blocksRaycasts = true;
    top.interactable = interactable;
  }

  // Out of the walk's loop, which they would crowd: they run for a few objects of a tap.
  // The one image of an object that could win, at its sequence.
  [[gnu::noinline]] void PlaceImage(const GameObject& o, const Image& i, const HitFrame& parent, std::size_t sequence,
                                    float alpha, bool interactable) {
    Vec2 size = o.transform.size;  // VisualSize's answer for an image
    if (size.x == 0 && size.y == 0 && i.sprite) size = i.sprite.size;
    if (Hits(o, size, parent, parent.depth + 1))
      Win(VisualKind::Image, o, &i, i.sortingOrder, sequence, alpha, interactable);
  }
  // Several: a second pass over the components, in order, from the sequence of the
  // object's first visual.
  [[gnu::noinline]] void PlaceCandidates(const GameObject& o, const HitFrame& parent, int depth,
                                         std::size_t sequence, float alpha, bool interactable) {
    for (const auto& owned : o.Components()) {
      const Component* c = owned.get();
      const std::uint8_t k = DrawKindOf(*c);
      int order = 0;
      if (!c->enabled || !Drawn(c, k, order)) continue;
      const std::size_t own = sequence++;
      if (!(k & kImage)) continue;
      auto* i = static_cast<const Image*>(c);
      if (!i->raycastTarget || order < topOrder) continue;
      Vec2 size = o.transform.size;
      if (size.x == 0 && size.y == 0 && i->sprite) size = i->sprite.size;
      if (Hits(o, size, parent, depth)) Win(VisualKind::Image, o, c, order, own, alpha, interactable);
    }
  }
  // A bare receiver, at its parent's order or its last visual's.
  [[gnu::noinline]] void PlaceReceiver(const GameObject& o, const HitFrame& parent, int order, std::size_t sequence,
                                       float alpha, bool interactable) {
    if (order >= topOrder && Hits(o, o.transform.size, parent, parent.depth + 1))
      Win(VisualKind::Receiver, o, nullptr, order, sequence, alpha, interactable);
  }

  // What one pass over an object's components finds: its first canvas group (when
  // enabled), how many visuals it draws, what it holds and the order of its last visual.
  // Small enough to come back in registers: the walk's loop keeps its own there.
  struct Scan {
    enum : std::uint32_t { kGroupSeen = 1, kHasImage = 2, kHasReceiver = 4, kMayWin = 8, kMany = 16, kFlags = 5 };
    const CanvasGroup* group;
    std::uint32_t flagsAndDrawn;  // the flags, then the count of visuals above kFlags bits
    int order;
    // The first image that could win and how many visuals come before it; kMany: more.
    const Image* candidate;
    std::uint32_t candidateOffset;
  };
  [[gnu::always_inline]] static Scan ScanComponents(const GameObject& o, int order, int topOrder) {
    Scan scan;  // the candidate is read only once kMayWin says there is one
    scan.group = nullptr;
    scan.flagsAndDrawn = 0;
    scan.order = order;
    for (const auto& owned : o.Components()) {
      const Component* c = owned.get();
      const std::uint8_t k = DrawKindOf(*c);
      if (k == kKnown) continue;  // neither drawn nor hit nor a group: most scripts
      if ((k & kGroup) && !(scan.flagsAndDrawn & Scan::kGroupSeen)) {
        scan.flagsAndDrawn |= Scan::kGroupSeen;  // the first canvas group counts, as GetComponent finds it
        if (c->enabled) scan.group = static_cast<const CanvasGroup*>(c);
      }
      if (!c->enabled) continue;
      if (k & kReceiver) scan.flagsAndDrawn |= Scan::kHasReceiver;
      if (!Drawn(c, k, scan.order)) continue;
      if (k & kImage) {
        scan.flagsAndDrawn |= Scan::kHasImage;
        if (auto* i = static_cast<const Image*>(c); i->raycastTarget && scan.order >= topOrder) {
          if (scan.flagsAndDrawn & Scan::kMayWin) {
            scan.flagsAndDrawn |= Scan::kMany;
          } else {
            scan.flagsAndDrawn |= Scan::kMayWin;
            scan.candidate = i;
            scan.candidateOffset = scan.flagsAndDrawn >> Scan::kFlags;
          }
        }
      }
      scan.flagsAndDrawn += 1u << Scan::kFlags;
    }
    return scan;
  }

  // One active object under `parent`. True when its children are to be walked, with
  // `frame` made ready for them.
  [[gnu::always_inline]] bool Visit(const GameObject& o, const HitFrame& parent, HitFrame& frame) {
    const Scan scan = ScanComponents(o, parent.order, topOrder);
    float alpha = parent.alpha;
    bool interactable = parent.interactable;
    if (const CanvasGroup* group = scan.group) {
      // Nothing under a group that lets the pointer through can be hit, nor is counted.
      if (!group->blocksRaycasts) return false;
      alpha *= group->alpha();
      interactable = interactable && group->interactable;
    }
    const std::size_t firstSeq = seq;
    seq += scan.flagsAndDrawn >> Scan::kFlags;
    const std::uint32_t flags = scan.flagsAndDrawn;
    const bool receiver = (flags & (Scan::kHasImage | Scan::kHasReceiver)) == Scan::kHasReceiver;
    if (receiver) ++seq;
    if (flags & Scan::kMany)
      PlaceCandidates(o, parent, parent.depth + 1, firstSeq, alpha, interactable);
    else if (flags & Scan::kMayWin)
      PlaceImage(o, *scan.candidate, parent, firstSeq + scan.candidateOffset, alpha, interactable);
    else if (receiver)
      PlaceReceiver(o, parent, scan.order, seq - 1, alpha, interactable);
    const std::size_t children = o.childCount();
    if (children == 0) return false;
    frame.object = &o;
    frame.next = 0;
    frame.count = children;
    frame.depth = parent.depth + 1;
    frame.alpha = alpha;
    frame.order = scan.order;
    frame.interactable = interactable;
    frame.plain = parent.plain && o.IsPlain();
    frame.flat =
        frame.plain && parent.flat && o.transform.localEulerAngles.x == 0 && o.transform.localEulerAngles.y == 0;
    frame.negative = parent.negative && std::signbit(o.transform.localEulerAngles.z);
    if (frame.plain) {
      const Vec3 p = PositionOf(o, parent, frame.depth);
      frame.x = p.x;
      frame.y = p.y;
      frame.z = p.z;
    }
    return true;
  }

  // The subtree under `top`, depth first.
  void WalkBelow(const HitFrame& top) {
    // One frame more than the walk goes deep on this stack: a child's frame is always
    // written above its parent's, and one written to the last starts a stack of its own.
    HitFrame stack[kStackDepth + 1];
    HitFrame* const base = stack;
    HitFrame* f = base;
    *f = top;
    for (;;) {
      if (f->next == f->count) {
        if (f == base) return;
        --f;
        continue;
      }
      const GameObject& child = *f->object->GetChild(f->next++);
      if (!child.activeSelf() || !Visit(child, *f, f[1])) continue;
      if (f + 1 == base + kStackDepth)
        WalkBelow(f[1]);
      else
        ++f;
    }
  }

  void WalkRoot(const GameObject& root) {
    HitFrame frame;
    if (Visit(root, kAboveRoots, frame)) WalkBelow(frame);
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
  const float dx = p.x - centre.x, dy = p.y - centre.y;
  // Unturned (a zero of either sign): a cosine of one and a sine of ±0 leave finite dx and
  // dy as they are, up to a zero's sign; an infinite or NaN one makes the other sum NaN,
  // which fails. The turned test below gives the same answer at many times the cost.
  if (rotation == 0)
    return std::isfinite(dx) && std::isfinite(dy) && std::abs(dx) <= half.x && std::abs(dy) <= half.y;
  const float a = -rotation * kDegToRad;
  const float c = Cos(a), sn = Sin(a);
  const float lx = dx * c - dy * sn, ly = dx * sn + dy * c;
  return std::abs(lx) <= half.x && std::abs(ly) <= half.y;
}

namespace {
Placement PlaceAt(const GameObject& object, Vec2 size, Vec3 pos) {
  Placement p;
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
}  // namespace

Placement Place(const GameObject& object, Vec2 size) { return PlaceAt(object, size, object.position()); }

std::vector<Visual> CollectVisuals(const World& world, bool withReceivers) {
  std::vector<Visual> out;
  WalkOptions options;
  options.withReceivers = withReceivers;
  VisitVisuals(world, options, [&](const Visual& v) { out.push_back(v); });
  std::stable_sort(out.begin(), out.end(), [](const Visual& a, const Visual& b) { return a.sortingOrder < b.sortingOrder; });
  return out;
}

std::optional<Visual> TopmostTarget(const World& world, Vec2 p) {
  HitWalker walker;
  walker.point = p;
  for (std::size_t i = 0; i < world.RootCount(); ++i)
    if (const GameObject* root = world.Root(i); root->activeSelf()) walker.WalkRoot(*root);
  if (!walker.found) return std::nullopt;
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
