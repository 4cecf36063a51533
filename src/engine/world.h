#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/clock.h"
#include "engine/event.h"
#include "engine/game_object.h"
#include "engine/host_bridge.h"
#include "engine/host_inbox.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/settings_store.h"

namespace engine {

// Owns the scene and the platform services: clock, random, settings store, host inbox and
// bridge. One world is current at a time (the game's singletons assume one scene).
//
// One frame (Step): deliver queued host messages; run Start of newly active components;
// Update; resume due routines; apply due destructions; save the settings' changes, all in
// one write.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Inline: every wait of every routine asks for it.
  static World* Current() { return current_; }

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Random& random() { return random_; }
  SettingsStore& settings() { return *settings_; }
  HostInbox& inbox() { return inbox_; }
  void SetSettings(std::unique_ptr<SettingsStore> store) { settings_ = std::move(store); }
  // Writes the settings' changes, if there are any: at the end of every frame, before a
  // call to the host, when the game goes to the background. After a failed write the next
  // attempt waits a few seconds of game time, unless `now`.
  void SaveSettings(bool now = false);

  HostBridge* hostBridge() const { return hostBridge_; }
  void SetHostBridge(HostBridge* bridge) { hostBridge_ = bridge; }
  // Who receives host messages at the start of a frame.
  void SetMessageReceiver(std::function<void(const HostMessage&)> receiver) { receiver_ = std::move(receiver); }

  // Builds the template under a new root object at a world position, or under a parent,
  // and runs Awake of every component in the new tree.
  GameObject* Instantiate(const Template& build, Vec3 position = {}, std::string name = "GameObject");
  GameObject* Instantiate(const Template& build, GameObject* parent, std::string name = "GameObject");
  // Destroys the object and its children at the end of the frame in which `delay`
  // seconds have passed.
  void Destroy(GameObject* object, float delay = 0);

  void Step(double dt);

  // Frame skipping for headless runs. A frame in which no routine is due, no host message
  // waits, no object is made, shown, hidden or destroyed, nothing is pressed and every
  // updating component only follows such changes or the clock does nothing that stepping
  // it would show: FramesToSkip counts how many of the next frames (at most `limit`) are
  // such, and SkipFrames moves the clock over them as stepping would, so that the frame
  // after them behaves exactly as if every frame had been stepped. After a frame in which
  // something happened, zero while a component that follows changes would act on it
  // (WouldActNow), or when `drawn`. A tween's frames (TweenFrame), a motion's
  // (FrameUse::Moving) and the frame after a step of progress (ProgressSeconds) only show
  // progress, which nobody sees headless; `drawn` (a window asking whether it may sleep)
  // counts them as due.
  std::int64_t FramesToSkip(double dt, std::int64_t limit, bool drawn = false);
  void SkipFrames(std::int64_t frames, double dt);
  // Something changed outside a frame (a press, a started routine): the pollers are asked
  // before the next frame is skipped, and a window draws it.
  void NoteActivity() { ++activity_; }

  // The session is ending cleanly (the window closed, the host stopped the game): what a
  // player would settle before leaving is settled here, before the last flush.
  Event<> quitting;
  void NotifyQuit() { quitting.Invoke(); }

  std::vector<GameObject*> Roots() const;
  // The roots without a copy, for walks that change no roots (hit tests run on every tap).
  std::size_t RootCount() const { return roots_.size(); }
  GameObject* Root(std::size_t i) const { return roots_[i].get(); }
  // A path of names from a root ("Canvas/Lobby/playButton"), or a single name found
  // anywhere, depth first.
  GameObject* Find(std::string_view pathOrName) const;

  // Taps a control as a player would (TapControl in hit_test.h): false when no such
  // control is shown or a finger could not reach it now.
  bool Press(std::string_view name);

  // One T per world, made on first use and gone with the world: state that belongs to one
  // scene rather than to the process, so that a new world starts without the last one's.
  template <typename T>
  T& Local() {
    // Pollers ask for their links every frame: a slot number per type spares hashing the
    // type's name each time.
    static const std::size_t index = NextLocalIndex();
    if (index >= locals_.size()) locals_.resize(index + 1);
    std::shared_ptr<void>& slot = locals_[index];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

  std::size_t ObjectCount() const;
  std::size_t RoutineCount() const;

  // Scheduler hooks used by components and awaiters.
  void ScheduleRoutine(std::shared_ptr<RoutineRecord> record);
  void RegisterComponent(Component* component);
  void UnregisterComponent(Component* component);
  void RegisterForUpdate(Component* component);
  void MarkActivationChanged() {
    activationChanged_ = true;
    ++activationEpoch_;
    ++activity_;
  }

 private:
  // Per thread: each thread may run a world of its own (the simulator plays several games at
  // once), and the components' instances are per thread for the same reason.
  static inline thread_local World* current_ = nullptr;
  static std::size_t NextLocalIndex();
  void ApplyDestructions();
  void DestroyNow(GameObject* object);
  void ResumeDueRoutines();
  bool ComponentRuns(Component* c) { return c && c->started_ && c->enabled && ActiveNow(c); }
  bool ActiveNow(Component* c) {
    // Walking up to the root for every component every frame is the loop's main cost; the
    // answer only changes when some object's activity or parent does.
    if (c->activeEpoch_ != activationEpoch_) {
      c->activeCached_ = c->gameObject().activeInHierarchy();
      c->activeEpoch_ = activationEpoch_;
    }
    return c->activeCached_;
  }

  // A queued routine, by its slot in held_: plain values are cheap to reorder, and a routine
  // keeps its slot from one wait to the next, so resuming one moves no owning pointer.
  struct Wake {
    double time;
    std::int64_t frame;
    std::uint64_t seq;
    std::uint32_t slot;
    bool operator>(const Wake& o) const { return time != o.time ? time > o.time : seq > o.seq; }
  };
  std::uint32_t Hold(std::shared_ptr<RoutineRecord> record);
  void Release(std::uint32_t slot);
  void Enqueue(std::uint32_t slot);
  void Enqueue(std::uint32_t slot, const Routine::promise_type& wait);
  void PushWake(const Wake& w);
  struct PendingDestroy {
    Handle<GameObject> object;
    double due;
  };

  Clock clock_;
  Random random_;
  std::unique_ptr<SettingsStore> settings_;
  double nextSaveTry_ = 0;  // after a failed save: no new attempt before this time
  HostInbox inbox_;
  HostBridge* hostBridge_ = nullptr;
  std::function<void(const HostMessage&)> receiver_;

  // Before the roots, so that it outlives them: OnDestroy hooks may still reach it.
  std::vector<std::shared_ptr<void>> locals_;  // by NextLocalIndex's numbers
  std::vector<std::unique_ptr<GameObject>> roots_;
  // The started components that update, and those waiting to start, each with its number
  // in the order of registration (kept beside it, also for nulls): a component that starts
  // takes its place among the others by it, as if it had been in the list all along.
  std::vector<Component*> updatables_;   // nulls are compacted after the update phase
  std::vector<std::uint64_t> updateOrder_;
  std::vector<Component*> toStart_;
  std::vector<std::uint64_t> startOrder_;
  std::uint64_t nextUpdateOrder_ = 0;
  // The queued routines, owned: one stopped while queued reads as not alive when its turn
  // comes and is let go then.
  std::vector<std::shared_ptr<RoutineRecord>> held_;
  std::vector<std::uint32_t> freeSlots_;  // of held_
  std::vector<Wake> wakes_;  // latest first (see PushWake)
  std::vector<Wake> notYet_;  // due by time but not before the next frame; kept for its capacity
  std::vector<Wake> soon_;    // waits for the next frame, in the order scheduled (see ScheduleRoutine)
  std::size_t soonHead_ = 0;  // entries before it were taken in this frame's pass
  std::vector<PendingDestroy> destroys_;
  std::vector<GameObject*> destroyStack_;  // DestroyNow's walk, kept for its capacity
  bool nullsLeft_ = false;  // unregistering left nulls in the update or start list
  std::uint64_t seq_ = 0;
  World* previous_ = nullptr;
  bool activationChanged_ = true;  // Start candidates are rescanned only after a change
  std::uint64_t activationEpoch_ = 1;  // counts activity changes; components cache their activity by it
  std::uint64_t activity_ = 0;      // counts what makes the next frame worth stepping
  std::uint64_t activityMark_ = 0;  // activity_ when the last frame began
  std::uint64_t progress_ = 0;      // counts resumptions that only showed progress
  std::uint64_t progressMark_ = 0;  // progress_ when the last frame began
  friend class GameObject;
};

}  // namespace engine
