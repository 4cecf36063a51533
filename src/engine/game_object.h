#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/routine.h"

namespace engine {

class Clock;
class GameObject;
class World;

// Position, rotation (Euler angles in degrees, z turns in the picture plane) and scale,
// local to the parent; `size` is the rectangle a widget or sprite covers, in world units.
struct Transform {
  Vec3 localPosition;
  Vec3 localEulerAngles;
  Vec3 localScale{1, 1, 1};
  Vec2 size{0, 0};
};

// Pointer events a component can take; the front-end and Press() dispatch them to the
// topmost object that takes input.
class PointerReceiver {
 public:
  virtual ~PointerReceiver() = default;
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}
  virtual void OnPointerClick(int /*button*/) {}
  virtual void OnPointerExit() {}
  // Pointer moved while held, in world units.
  virtual void OnDrag(Vec2 /*worldPoint*/) {}
};

class Component;
// What the draw order takes a component for (bits; see draw_order.cpp), worked out once
// per component: the walk asks it of every component many times a frame.
inline std::uint8_t DrawKindOf(const Component& component);
std::uint8_t WorkOutDrawKind(const Component& component);

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  World& world() const;
  bool enabled = true;

  template <typename T>
  T* GetComponent() const;

  // Starts a routine and runs its first step now. Stopping the component's routines, or
  // destroying the component, ends it.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle) { handle.Stop(); }
  void StopAllRoutines();
  std::size_t RunningRoutineCount() const;

  // Hooks. Awake runs inside instantiation once the whole template is built; Start runs
  // before the first Update, the first time the object is active; Update runs every frame
  // while active; OnDestroy when the object is destroyed.
  virtual void Awake() {}
  virtual void Start() { emptyStart_ = true; }
  virtual void Update(float /*dt*/) { wantsUpdate_ = false; }
  virtual void OnDestroy() {}

  // What a headless run may do with the frames in which nothing else happens (see
  // World::FramesToSkip): a component that Updates must say, or every frame is stepped.
  enum class FrameUse {
    EveryFrame,  // its Update must run each frame
    OnChange,    // its Update only follows state that other parts change: after a frame in
                 // which nothing happened it has nothing to do either
    Timed,       // its Update follows the clock alone: FramesUntilDue says when it next
                 // acts, and SkipFrames repeats for skipped frames what Update does to it
    Moving,      // Timed, and each frame shows it somewhere else: a window steps them all
  };
  virtual FrameUse Use() const { return FrameUse::EveryFrame; }
  // Timed: how many frames of `dt` from now (1: the next) until its Update does more than
  // SkipFrames would; above `limit` when that is further.
  virtual std::int64_t FramesUntilDue(const Clock& /*clock*/, double /*dt*/, std::int64_t limit) const {
    return limit + 1;
  }
  virtual void SkipFrames(std::int64_t /*frames*/, float /*dt*/) {}
  // OnChange: whether its Update would change anything if it ran now. The frame after one
  // in which something happened is skipped only when no running component says yes; a
  // component that cannot tell cheaply says yes.
  virtual bool WouldActNow() const { return true; }

 protected:
  // A component whose Update has nothing to do can leave the per-frame list and come back
  // when it has work again (an idle animator, say).
  void SetWantsUpdate(bool wants);

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  bool wantsUpdate_ = true;  // cleared by the base Update, so the world stops calling it
  bool emptyStart_ = false;  // set by the base Start: starting it changed nothing
  bool inUpdateList_ = false;
  bool activeCached_ = false;        // activeInHierarchy of the object as of activeEpoch_
  std::uint64_t activeEpoch_ = 0;
  friend std::uint8_t DrawKindOf(const Component&);
  friend std::uint8_t WorkOutDrawKind(const Component&);
  mutable std::uint8_t drawKind_ = 0;  // 0: not worked out yet
  std::vector<std::shared_ptr<RoutineRecord>> routines_;
};

inline std::uint8_t DrawKindOf(const Component& c) { return c.drawKind_ ? c.drawKind_ : WorkOutDrawKind(c); }

namespace detail {
// What dynamic_cast<T*> does to a component of each dynamic type, once per type and thread:
// a failing cast compares type names, and every new card and chip asks the same few
// questions of the same few types.
struct CastAnswers {
  enum Answer : std::uint8_t { Unknown, Yes, No, Ask };  // Ask: only dynamic_cast finds it
  struct Entry {
    const std::type_info* type = nullptr;
    Answer answer = Unknown;
  };
  static constexpr std::size_t kSize = 64;
  std::array<Entry, kSize> entries{};
  std::size_t used = 0;

  std::size_t Slot(const std::type_info* type) const {
    std::size_t i = (reinterpret_cast<std::uintptr_t>(type) >> 4) % kSize;
    while (entries[i].type && entries[i].type != type) i = (i + 1) % kSize;
    return i;
  }
};

template <typename T>
T* CastComponent(Component* c) {
  if constexpr (std::is_base_of_v<Component, T> && requires { static_cast<T*>(c); }) {
    thread_local CastAnswers answers;
    const std::type_info* type = &typeid(*c);
    const std::size_t i = answers.Slot(type);
    switch (answers.entries[i].answer) {
      case CastAnswers::Yes: return static_cast<T*>(c);
      case CastAnswers::No: return nullptr;
      case CastAnswers::Ask: return dynamic_cast<T*>(c);
      case CastAnswers::Unknown: break;
    }
    T* t = dynamic_cast<T*>(c);
    if (answers.used < CastAnswers::kSize / 2) {
      // The offset is the type's: a cast the static one gives equally is that one for good.
      answers.entries[i] = {type, !t ? CastAnswers::No : t == static_cast<T*>(c) ? CastAnswers::Yes : CastAnswers::Ask};
      ++answers.used;
    }
    return t;
  } else {
    return dynamic_cast<T*>(c);
  }
}
}  // namespace detail

class GameObject final : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  Transform transform;

  // World-space position of the object's origin, composing parents' position, z rotation
  // and scale.
  Vec3 position() const;
  void SetPosition(Vec3 worldPosition);
  // SetPosition(to(position())), walking the parents once for both: what a moving object
  // does every frame.
  template <typename To>
  void MovePosition(To&& to) {
    const ParentPlacement parent = PlacementOfParent();
    SetPositionIn(parent, to(PositionIn(parent)));
  }
  // A mover's note of its parent's placement and of the transforms above that it came from.
  // While those read the same, bit for bit, so does the placement: a card in flight
  // compares its parents each frame instead of folding them again. Any object may use any
  // memo; one that no longer fits is worked out anew.
  class PlacementMemo;
  template <typename To>
  void MovePosition(PlacementMemo& memo, To&& to) {
    const ParentPlacement parent = PlacementOfParent(memo);
    SetPositionIn(parent, to(PositionIn(parent)));
  }
  void SetPosition(PlacementMemo& memo, Vec3 worldPosition);
  Vec3 Position(PlacementMemo& memo) const;
  // No scale and no turn: such an object moves its children and nothing else.
  bool IsPlain() const {
    return transform.localScale.x == 1 && transform.localScale.y == 1 && transform.localEulerAngles.z == 0;
  }
  // A child's world position under a plain chain whose own fold gave `origin`: scales of one
  // and turns of zero fold to one and a zero, negative only when every turn above is.
  static Vec3 PlainStep(Vec3 origin, bool negative, const Vec3& local) {
    const float sn = negative ? -0.0f : 0.0f;
    return {origin.x + local.x - local.y * sn, origin.y + local.x * sn + local.y, origin.z + local.z};
  }
  // World-space scale factor (x and y) and z rotation.
  Vec2 LossyScale() const;
  float WorldRotationZ() const;

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  GameObject* parent() const { return parent_; }
  // Moves this object under `newParent` (nullptr: the scene root). Keeps the world
  // position when asked, like an editor drag.
  void SetParent(GameObject* newParent, bool worldPositionStays = true);

  std::size_t childCount() const { return children_.size(); }
  GameObject* GetChild(std::size_t i) const { return children_[i].get(); }
  std::vector<GameObject*> Children() const;
  std::size_t SiblingIndex() const;

  // Creates a child object. On a live object the child is live at once.
  GameObject& AddChild(std::string name);
  // Finds a descendant by a path of names ("panel/playButton"); nullptr when absent.
  GameObject* Find(std::string_view path) const;
  // Depth-first search of the subtree (this object included) for a name.
  GameObject* FindDeep(std::string_view name);

  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }

  template <typename T>
  T* GetComponent() const {
    // The same few types are asked for again and again (every card move, every fade),
    // and a failing dynamic_cast is dear: the answers are kept until a component is added.
    const std::type_info* key = &typeid(T);
    for (std::size_t i = 0; i < lookupCount_; ++i)
      if (lookups_[i].type == key) return static_cast<T*>(lookups_[i].component);
    T* found = nullptr;
    for (auto& c : components_)
      if (auto* t = detail::CastComponent<T>(c.get())) {
        found = t;
        break;
      }
    if (lookupCount_ < lookups_.size()) lookups_[lookupCount_++] = {key, found};
    return found;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = detail::CastComponent<T>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  World* world() const { return world_; }
  bool IsLive() const { return world_ != nullptr; }
  bool IsDestroyRequested() const { return destroyRequested_; }

 private:
  friend class World;
  // The parent's world position and what its chain does to a child's local position.
  struct ParentPlacement {
    bool root = true;
    bool plain = true;     // no scale and no turn above: a child is only moved
    bool negative = true;  // every turn above is -0 (the sign a plain child's zeros take)
    Vec3 origin;
    Vec2 scale{1, 1};
    float rotation = 0;
  };
  ParentPlacement PlacementOfParent() const;
  // The memo's, worked out anew when the chain above no longer reads as noted.
  const ParentPlacement& PlacementOfParent(PlacementMemo& memo) const {
    static constexpr ParentPlacement kRoot{};
    if (!parent_) return kRoot;
    if (memo.pinnedFor_ == parent_) return memo.placement_;
    if (memo.pinned_) memo.pinnedFor_ = parent_;
    return memo.Holds(parent_) ? memo.placement_ : Remember(memo);
  }
  const ParentPlacement& Remember(PlacementMemo& memo) const;
  // position()'s last step, from its parent's: the folds above are the parent's own. Inline
  // for the plain parent a moving card has every frame.
  Vec3 PositionIn(const ParentPlacement& pp) const {
    if (pp.root) return transform.localPosition;
    return pp.plain ? PlainStep(pp.origin, pp.negative, transform.localPosition) : PositionInTurned(pp);
  }
  void SetPositionIn(const ParentPlacement& pp, Vec3 worldPosition) {
    if (pp.root) {
      transform.localPosition = worldPosition;
      return;
    }
    if (!pp.plain) return SetPositionInTurned(pp, worldPosition);
    // The turned way's sums with a scale of one and a turn of zero.
    const Vec3 d = worldPosition - pp.origin;
    const float sn = pp.negative ? 0.0f : -0.0f;  // the negated turn
    transform.localPosition = {d.x - d.y * sn, d.x * sn + d.y, d.z};
  }
  Vec3 PositionInTurned(const ParentPlacement& pp) const;
  void SetPositionInTurned(const ParentPlacement& pp, Vec3 worldPosition);
  void Attach(std::unique_ptr<Component> component);
  void MakeLive(World& world);  // registers components and runs Awake, depth-first

  std::string name_;
  bool active_ = true;
  bool destroyRequested_ = false;
  GameObject* parent_ = nullptr;
  World* world_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  // GetComponent's answers by requested type (null answers too); emptied by Attach.
  struct Lookup {
    const std::type_info* type = nullptr;
    void* component = nullptr;
  };
  mutable std::array<Lookup, 4> lookups_{};
  mutable std::size_t lookupCount_ = 0;

 public:
  class PlacementMemo {
   public:
    // While a pin lives the memo answers its object without looking above, once it has
    // looked: for a loop that runs alone and moves nothing but that object (a motion's
    // skipped frames, where nothing else steps).
    class Pin {
     public:
      explicit Pin(PlacementMemo& memo) : memo_(memo) {
        memo_.pinned_ = true;
        memo_.pinnedFor_ = nullptr;
      }
      ~Pin() {
        memo_.pinned_ = false;
        memo_.pinnedFor_ = nullptr;
      }
      Pin(const Pin&) = delete;
      Pin& operator=(const Pin&) = delete;

     private:
      PlacementMemo& memo_;
    };

   private:
    friend class GameObject;
    bool pinned_ = false;
    const GameObject* pinnedFor_ = nullptr;  // under a pin, once looked: the parent it holds for
    // The bytes a placement reads of each object above: position, z turn, x and y scale.
    struct Seen {
      unsigned char position[sizeof(Vec3)];
      unsigned char turnAndScale[sizeof(Vec3)];
    };
    static constexpr int kDepth = 8;  // deeper chains are worked out every time
    // Where the z turn starts in a transform; the x and y scale follow it.
    static constexpr std::size_t kTurnAndScale = offsetof(Transform, localEulerAngles) + 2 * sizeof(float);
    static_assert(offsetof(Transform, localScale) == kTurnAndScale + sizeof(float));
    static_assert(sizeof(Seen) == 2 * sizeof(Vec3));
    // Whether the chain from `parent` up reads as noted. Bits, not values: a turn of -0 and
    // one of +0 fold differently.
    bool Holds(const GameObject* parent) const {
      const Seen* seen = seen_.data();
      const Seen* const end = seen + depth_;
      const GameObject* p = parent;
      for (; p && seen != end; p = p->parent_, ++seen) {
        const auto* t = reinterpret_cast<const unsigned char*>(&p->transform);
        if (std::memcmp(t, seen->position, sizeof(Vec3)) != 0 ||
            std::memcmp(t + kTurnAndScale, seen->turnAndScale, sizeof(Vec3)) != 0)
          return false;
      }
      return !p && seen == end && depth_ > 0;
    }
    int depth_ = 0;                   // objects noted; 0: none
    std::array<Seen, kDepth> seen_;
    ParentPlacement placement_;
  };
};

template <typename T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

// A template builds an object tree under the root it is given.
using Template = std::function<void(GameObject& root)>;

}  // namespace engine
