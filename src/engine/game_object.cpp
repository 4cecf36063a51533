#include "engine/game_object.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/log.h"
#include "engine/world.h"

namespace engine {
namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Nearly every object is unrotated, and positions are read every frame while cards move:
// the exact values at zero (sin keeps the zero's sign) spare the library calls.
float Cos(float a) { return a == 0 ? 1.0f : std::cos(a); }
float Sin(float a) { return a == 0 ? a : std::sin(a); }

// A child's world position from its parent's world position, the parent's world scale and
// z rotation (degrees), and the child's local position.
Vec3 Compose(Vec3 base, Vec3 local, Vec2 s, float rotation) {
  const float a = rotation * kDegToRad;
  const float c = Cos(a), sn = Sin(a);
  const float x = local.x * s.x, y = local.y * s.y;
  return {base.x + x * c - y * sn, base.y + x * sn + y * c, base.z + local.z};
}
}

Component::~Component() { StopAllRoutines(); }

Transform& Component::transform() const { return gameObject_->transform; }
World& Component::world() const { return *gameObject_->world(); }

RoutineHandle Component::StartRoutine(Routine routine) {
  auto h = routine.Release();
  if (!h) return {};
  if (!gameObject_ || !gameObject_->world()) {
    Log::Write("StartRoutine on an object outside the scene: " + (gameObject_ ? gameObject_->name() : ""));
    h.destroy();
    return {};
  }
  std::erase_if(routines_, [](const auto& r) { return !r->Alive(); });
  world().NoteActivity();
  auto record = std::make_shared<RoutineRecord>();
  record->root = h;
  record->owner = this;
  routines_.push_back(record);
  record->running = true;
  h.resume();  // the first step runs now
  record->running = false;
  if (h.done()) {
    record->finished = true;
    record->DestroyFrame();
  } else if (record->stopped) {
    record->DestroyFrame();
  } else {
    world().ScheduleRoutine(record);
  }
  return RoutineHandle(record);
}

void Component::SetWantsUpdate(bool wants) {
  wantsUpdate_ = wants;
  if (wants && !inUpdateList_ && gameObject_ && gameObject_->world()) world().RegisterForUpdate(this);
}

void Component::StopAllRoutines() {
  if (routines_.empty()) return;
  // Copy: stopping may not be re-entered, but a record destroyed here may own routines
  // whose frames reference this list indirectly. One routine (a fade's, mostly) needs no
  // list for that.
  if (routines_.size() == 1) {
    const auto only = routines_.front();
    only->Stop();
  } else {
    const auto all = routines_;
    for (auto& r : all) r->Stop();
  }
  std::erase_if(routines_, [](const auto& r) { return !r->Alive() && !r->running; });
}

std::size_t Component::RunningRoutineCount() const {
  std::size_t n = 0;
  for (auto& r : routines_) n += r->Alive() ? 1 : 0;
  return n;
}

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
  lookupCount_ = 0;
  components_.clear();
  children_.clear();
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

Vec2 GameObject::LossyScale() const {
  Vec2 s{transform.localScale.x, transform.localScale.y};
  for (const GameObject* p = parent_; p; p = p->parent_) {
    s.x *= p->transform.localScale.x;
    s.y *= p->transform.localScale.y;
  }
  return s;
}

float GameObject::WorldRotationZ() const {
  float r = transform.localEulerAngles.z;
  for (const GameObject* p = parent_; p; p = p->parent_) r += p->transform.localEulerAngles.z;
  return r;
}

namespace {
constexpr int kMaxDepth = 32;

// The world position of chain[0] from its chain up to the root (chain[n - 1]) when every
// object above chain[0] is plain. Scales of one and turns of zero fold to one and a zero in
// any order (the zero is negative only when every turn is): the general loop's values,
// without its loops.
Vec3 FoldPlain(const GameObject* const* chain, int n, bool* negativeAbove = nullptr) {
  Vec3 p = chain[n - 1]->transform.localPosition;
  bool negative = true;
  for (int i = n - 2; i >= 0; --i) {
    negative = negative && std::signbit(chain[i + 1]->transform.localEulerAngles.z);
    p = GameObject::PlainStep(p, negative, chain[i]->transform.localPosition);
  }
  if (negativeAbove) *negativeAbove = negative;  // every turn above chain[0] is -0
  return p;
}

// The same for any chain: each parent's position, scale and rotation composed in turn.
Vec3 FoldAny(const GameObject* const* chain, int n) {
  Vec3 p = chain[n - 1]->transform.localPosition;
  for (int i = n - 2; i >= 0; --i) {
    const GameObject* q = chain[i + 1];
    Vec2 s{q->transform.localScale.x, q->transform.localScale.y};
    float r = q->transform.localEulerAngles.z;
    for (int j = i + 2; j < n; ++j) {
      s.x *= chain[j]->transform.localScale.x;
      s.y *= chain[j]->transform.localScale.y;
      r += chain[j]->transform.localEulerAngles.z;
    }
    p = Compose(p, chain[i]->transform.localPosition, s, r);
  }
  return p;
}
}  // namespace

Vec3 GameObject::position() const {
  if (!parent_) return transform.localPosition;
  // Moving cards read their position every frame. Walking the chain once into an array
  // and folding from the root down does the same arithmetic, in the same order, as
  // composing each parent's position, scale and rotation recursively.
  const GameObject* chain[kMaxDepth];
  chain[0] = this;
  int n = 1;
  for (const GameObject* o = parent_; o; o = o->parent_) {
    if (n == kMaxDepth)  // deeper than any scene: the plain way
      return Compose(parent_->position(), transform.localPosition, parent_->LossyScale(), parent_->WorldRotationZ());
    chain[n++] = o;
  }
  bool plainAbove = true;
  for (int j = 1; j < n; ++j) plainAbove = plainAbove & chain[j]->IsPlain();
  return plainAbove ? FoldPlain(chain, n) : FoldAny(chain, n);
}

void GameObject::SetPosition(Vec3 world) { SetPositionIn(PlacementOfParent(), world); }

GameObject::ParentPlacement GameObject::PlacementOfParent() const {
  ParentPlacement pp;
  if (!parent_) return pp;
  pp.root = false;
  // The parent's chain, gathered once for its position and for whether it is plain: what
  // a moving object asks every frame.
  const GameObject* chain[kMaxDepth];
  int n = 0;
  for (const GameObject* p = parent_; p; p = p->parent_) {
    if (n == kMaxDepth) {  // deeper than any scene: the plain way
      for (const GameObject* q = parent_; q && pp.plain; q = q->parent_) {
        pp.plain = q->IsPlain();
        pp.negative = pp.negative && std::signbit(q->transform.localEulerAngles.z);
      }
      pp.origin = parent_->position();
      n = 0;
      break;
    }
    chain[n++] = p;
  }
  if (n > 0) {
    bool plainAbove = true;  // every object above the parent
    for (int j = 1; j < n; ++j) plainAbove = plainAbove & chain[j]->IsPlain();
    if (plainAbove && chain[0]->IsPlain()) {  // the usual case: the fold also gives the sign
      bool negativeAbove = true;
      pp.origin = FoldPlain(chain, n, &negativeAbove);
      pp.negative = negativeAbove && std::signbit(chain[0]->transform.localEulerAngles.z);
    } else {
      // The sign is counted up to the first object that is not plain, as it always was
      // (only a plain chain uses it).
      for (int j = 0; j < n && pp.plain; ++j) {
        pp.plain = chain[j]->IsPlain();
        pp.negative = pp.negative && std::signbit(chain[j]->transform.localEulerAngles.z);
      }
      pp.origin = plainAbove ? FoldPlain(chain, n) : FoldAny(chain, n);
    }
  }
  if (!pp.plain) {
    pp.scale = parent_->LossyScale();
    pp.rotation = parent_->WorldRotationZ();
  }
  return pp;
}

const GameObject::ParentPlacement& GameObject::Remember(PlacementMemo& memo) const {
  memo.placement_ = PlacementOfParent();
  memo.depth_ = 0;
  int depth = 0;
  for (const GameObject* p = parent_; p; p = p->parent_, ++depth) {
    if (depth == PlacementMemo::kDepth) return memo.placement_;
    const auto* t = reinterpret_cast<const unsigned char*>(&p->transform);
    std::memcpy(memo.seen_[depth].position, t, sizeof(Vec3));
    std::memcpy(memo.seen_[depth].turnAndScale, t + PlacementMemo::kTurnAndScale, sizeof(Vec3));
  }
  memo.depth_ = depth;
  return memo.placement_;
}

void GameObject::SetPosition(PlacementMemo& memo, Vec3 world) { SetPositionIn(PlacementOfParent(memo), world); }

Vec3 GameObject::Position(PlacementMemo& memo) const { return PositionIn(PlacementOfParent(memo)); }

// PositionIn's and SetPositionIn's way under a scaled or turned parent.
Vec3 GameObject::PositionInTurned(const ParentPlacement& pp) const {
  return Compose(pp.origin, transform.localPosition, pp.scale, pp.rotation);
}

void GameObject::SetPositionInTurned(const ParentPlacement& pp, Vec3 world) {
  const Vec3 d = world - pp.origin;
  const Vec2 s = pp.scale;
  const float a = -pp.rotation * kDegToRad;
  const float c = Cos(a), sn = Sin(a);
  const float x = d.x * c - d.y * sn, y = d.x * sn + d.y * c;
  transform.localPosition = {s.x != 0 ? x / s.x : 0, s.y != 0 ? y / s.y : 0, d.z};
}

void GameObject::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  if (world_) world_->MarkActivationChanged();
}

std::vector<GameObject*> GameObject::Children() const {
  std::vector<GameObject*> out;
  out.reserve(children_.size());
  for (auto& c : children_) out.push_back(c.get());
  return out;
}

std::size_t GameObject::SiblingIndex() const {
  if (!parent_) return 0;
  for (std::size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return i;
  return 0;
}

GameObject& GameObject::AddChild(std::string name) {
  auto child = std::make_unique<GameObject>(std::move(name));
  child->parent_ = this;
  GameObject& ref = *child;
  children_.push_back(std::move(child));
  if (world_) ref.MakeLive(*world_);
  return ref;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) {
      Log::Write("SetParent would make " + name_ + " its own ancestor");
      return;
    }
  const Vec3 worldPos = position();
  std::unique_ptr<GameObject> self;
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == this) {
        self = std::move(*it);
        list.erase(it);
        return;
      }
  };
  if (parent_) take(parent_->children_);
  else if (world_) take(world_->roots_);
  if (!self) {
    Log::Write("SetParent on an object nobody owns: " + name_);
    return;
  }
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(std::move(self));
  else if (world_) world_->roots_.push_back(std::move(self));
  if (worldPositionStays) SetPosition(worldPos);
  if (world_) world_->MarkActivationChanged();
}

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

GameObject* GameObject::FindDeep(std::string_view name) {
  if (name_ == name) return this;
  for (auto& c : children_)
    if (auto* f = c->FindDeep(name)) return f;
  return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  component->gameObject_ = this;
  Component* raw = component.get();
  if (components_.empty()) components_.reserve(4);  // templates add a few at once: one allocation
  components_.push_back(std::move(component));
  lookupCount_ = 0;
  if (world_) {
    world_->RegisterComponent(raw);
    raw->awoken_ = true;
    raw->Awake();
  }
}

void GameObject::MakeLive(World& world) {
  if (children_.empty()) {  // a single object (a card, a chip): no lists to build
    world_ = &world;
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (c->awoken_) continue;
      world.RegisterComponent(c);
      c->awoken_ = true;
      c->Awake();
    }
    return;
  }
  // Every object of the new tree is in the world before any Awake runs, so Awake can
  // reach its children.
  std::vector<GameObject*> order;
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->world_ = &world;
    order.push_back(o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  for (GameObject* o : order)
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->awoken_) continue;
      world.RegisterComponent(c);
      c->awoken_ = true;
      c->Awake();
    }
}

}  // namespace engine
