#include "engine/world.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "engine/hit_test.h"
#include "engine/log.h"
#include "engine/widgets.h"

namespace engine {
namespace {
// Frame times accumulate rounding error; a wait is over when it is this close.
constexpr double kTimeEpsilon = 1e-6;

// The frame (1: the next) on whose resumption a TweenFrame wait's elapsed time, grown by
// `fdt` a frame exactly as the world grows it, first reaches its end; limit + 1 when later.
std::int64_t TweenEndsIn(float elapsed, float end, float fdt, std::int64_t limit) {
  for (std::int64_t k = 1; k <= limit; ++k) {
    const float next = elapsed + fdt;
    if (!(next < end)) return k;
    if (next == elapsed) break;  // too small a step to count: it never ends
    elapsed = next;
  }
  return limit + 1;
}

// The delta time the clock takes for a frame of `dt` (see Clock::Advance).
float FrameDelta(double dt) { return dt >= 0 ? static_cast<float>(dt) : 0.0f; }

bool IsTimed(Component::FrameUse use) {
  return use == Component::FrameUse::Timed || use == Component::FrameUse::Moving;
}

// Drops the nulls of a list and the numbers kept beside its entries.
void CompactNumbered(std::vector<Component*>& list, std::vector<std::uint64_t>& numbers) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i]) {
      list[kept] = list[i];
      numbers[kept] = numbers[i];
      ++kept;
    }
  list.resize(kept);
  numbers.resize(kept);
}

void CallOnDestroy(GameObject* o) {
  for (auto& c : o->Components()) c->OnDestroy();
  for (GameObject* ch : o->Children()) CallOnDestroy(ch);
}
}  // namespace

World::World() : settings_(std::make_unique<SettingsStore>()) {
  previous_ = current_;
  current_ = this;
}

World::~World() {
  // OnDestroy of every object first, so singletons let go of their instances while the
  // whole scene still exists.
  for (auto& r : roots_) CallOnDestroy(r.get());
  updatables_.clear();
  toStart_.clear();
  roots_.clear();
  if (current_ == this) current_ = previous_;
}

std::size_t World::NextLocalIndex() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

GameObject* World::Instantiate(const Template& build, Vec3 position, std::string name) {
  auto obj = std::make_unique<GameObject>(std::move(name));
  if (build) build(*obj);
  obj->transform.localPosition = position;
  GameObject* raw = obj.get();
  roots_.push_back(std::move(obj));
  raw->MakeLive(*this);
  ++activity_;
  return raw;
}

GameObject* World::Instantiate(const Template& build, GameObject* parent, std::string name) {
  if (!parent) return Instantiate(build, Vec3{}, std::move(name));
  auto obj = std::make_unique<GameObject>(std::move(name));
  if (build) build(*obj);
  obj->parent_ = parent;
  GameObject* raw = obj.get();
  parent->children_.push_back(std::move(obj));
  if (parent->world_) raw->MakeLive(*this);
  ++activity_;
  return raw;
}

void World::Destroy(GameObject* object, float delay) {
  if (!object) return;
  object->destroyRequested_ = true;
  ++activity_;
  destroys_.push_back({Handle<GameObject>(object), clock_.Time() + (delay > 0 ? delay : 0)});
}

void World::RegisterForUpdate(Component* c) {
  c->inUpdateList_ = true;
  ++activity_;
  updatables_.push_back(c);
  updateOrder_.push_back(nextUpdateOrder_++);
}

void World::RegisterComponent(Component* c) {
  // In the update list from the start, but it joins the list the frame loops walk only
  // when it starts: until then it cannot run, and most components of a scene wait long
  // (a hidden panel's). Its number keeps its place.
  c->inUpdateList_ = true;
  ++activity_;
  toStart_.push_back(c);
  startOrder_.push_back(nextUpdateOrder_++);
  MarkActivationChanged();
}

void World::UnregisterComponent(Component* c) {
  // A component sits in the update list only while it says so, and waits to start only
  // until it has: a destroyed card's components are in neither, and the lists are long.
  if (c->inUpdateList_ && c->started_) {
    std::replace(updatables_.begin(), updatables_.end(), c, static_cast<Component*>(nullptr));
    nullsLeft_ = true;
  }
  c->inUpdateList_ = false;
  if (!c->started_) {
    std::replace(toStart_.begin(), toStart_.end(), c, static_cast<Component*>(nullptr));
    nullsLeft_ = true;
  }
}

void World::ScheduleRoutine(std::shared_ptr<RoutineRecord> record) { Enqueue(Hold(std::move(record))); }

std::uint32_t World::Hold(std::shared_ptr<RoutineRecord> record) {
  if (freeSlots_.empty()) {
    held_.push_back(std::move(record));
    return static_cast<std::uint32_t>(held_.size() - 1);
  }
  const std::uint32_t slot = freeSlots_.back();
  freeSlots_.pop_back();
  held_[slot] = std::move(record);
  return slot;
}

void World::Release(std::uint32_t slot) {
  held_[slot].reset();
  freeSlots_.push_back(slot);
}

void World::Enqueue(std::uint32_t slot) { Enqueue(slot, held_[slot]->Leaf().promise()); }

void World::Enqueue(std::uint32_t slot, const Routine::promise_type& p) {
  const Wake w{p.wakeTime, p.wakeFrame, seq_++, slot};
  // Waits for the next frame come in order of time and sequence already: a list keeps
  // them out of the sorted queue.
  if (w.time <= clock_.Time() && (soonHead_ == soon_.size() || soon_.back().time <= w.time)) {
    soon_.push_back(w);
  } else {
    PushWake(w);
  }
}

void World::PushWake(const Wake& w) {
  // Sorted, latest first: the next due is the last, and few routines wait at a time, so
  // stepping the new entry past those due before it costs less than a heap's sifting.
  wakes_.push_back(w);
  std::size_t i = wakes_.size() - 1;
  for (; i > 0 && w > wakes_[i - 1]; --i) wakes_[i] = wakes_[i - 1];
  wakes_[i] = w;
}

void World::Step(double dt) {
  clock_.Advance(dt);
  activityMark_ = activity_;
  progressMark_ = progress_;

  if (inbox_.HasMessages()) {
    ++activity_;
    for (auto& m : inbox_.Drain()) {
      if (receiver_) receiver_(m);
      else Log::Write("Host message with no receiver: " + m.objectName + "." + m.methodName);
    }
  }

  if (activationChanged_) {
    activationChanged_ = false;
    // Index loop: Start may create components, which join the list for the next frame.
    const std::size_t n = toStart_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = toStart_[i];
      if (!c || !c->enabled || !ActiveNow(c)) continue;
      toStart_[i] = nullptr;
      c->started_ = true;
      if (c->inUpdateList_) {
        const std::uint64_t order = startOrder_[i];
        const auto at = std::upper_bound(updateOrder_.begin(), updateOrder_.end(), order) - updateOrder_.begin();
        updatables_.insert(updatables_.begin() + at, c);
        updateOrder_.insert(updateOrder_.begin() + at, order);
      }
      c->Start();
      if (!c->emptyStart_) ++activity_;
    }
    CompactNumbered(toStart_, startOrder_);
  }

  const float fdt = clock_.DeltaTime();
  const std::size_t n = updatables_.size();
  bool dropped = false;
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = updatables_[i];
    if (!ComponentRuns(c)) continue;
    if (c->Use() == Component::FrameUse::EveryFrame) ++activity_;
    c->Update(fdt);
    if (!c->wantsUpdate_ && updatables_[i] == c) {
      updatables_[i] = nullptr;
      c->inUpdateList_ = false;
      dropped = true;
    }
  }
  if (dropped) CompactNumbered(updatables_, updateOrder_);

  ResumeDueRoutines();
  ApplyDestructions();
  SaveSettings();
}

std::int64_t World::FramesToSkip(double dt, std::int64_t limit, bool drawn) {
  if (limit <= 0 || activationChanged_ || inbox_.HasMessages() || settings_->HasChanges() ||
      (drawn && progress_ != progressMark_))
    return 0;
  // What happened last frame is only ever followed by the components that poll for it: the
  // next frame can be skipped too when none of them would act on it. A window draws it.
  const bool afterActivity = activity_ != activityMark_;
  if (afterActivity && drawn) return 0;
  // Due is the first frame k (1: the next) in which something acts; k - 1 can be skipped.
  std::int64_t due = limit + 1;
  // Waits for the next frame: only tweens may be waited over, up to the frame that ends one.
  const float fdt = FrameDelta(dt);
  for (std::size_t i = soonHead_; i < soon_.size(); ++i) {
    const RoutineRecord* r = held_[soon_[i].slot].get();
    if (!r->Alive()) continue;  // dropped unresumed on any frame
    const auto& p = r->Leaf().promise();
    if (!p.tweenElapsed || drawn) return 0;
    due = std::min(due, TweenEndsIn(*p.tweenElapsed, p.tweenEnd, fdt, due - 1));
    if (due <= 1) return 0;
  }
  // The same tests as ResumeDueRoutines and ApplyDestructions, on the clock as it will
  // be; the nearest first, so that the searches after it are short.
  if (!wakes_.empty()) {
    const double wake = wakes_.back().time;
    due = std::min(due, clock_.FramesUntil(dt, due - 1, [wake](const Clock& c) { return wake <= c.Time() + kTimeEpsilon; }));
  }
  if (!destroys_.empty()) {
    double first = destroys_.front().due;
    for (const auto& d : destroys_) first = std::min(first, d.due);
    due = std::min(due, clock_.FramesUntil(dt, due - 1, [first](const Clock& c) { return first <= c.Time() + kTimeEpsilon; }));
  }
  // Any component that must run every frame ends the search at once.
  for (Component* c : updatables_) {
    if (due <= 1) return 0;
    if (!ComponentRuns(c)) continue;
    const Component::FrameUse use = c->Use();
    if (use == Component::FrameUse::EveryFrame || (drawn && use == Component::FrameUse::Moving)) return 0;
    if (afterActivity && use == Component::FrameUse::OnChange && c->WouldActNow()) return 0;
    if (IsTimed(use)) due = std::min(due, c->FramesUntilDue(clock_, dt, due - 1));
  }
  return due - 1;
}

void World::SkipFrames(std::int64_t frames, double dt) {
  if (frames <= 0) return;
  clock_.AdvanceFrames(frames, dt);
  const float fdt = clock_.DeltaTime();
  // The tweens stay in the list, in their order, and gain the time as each resumption would.
  for (std::size_t i = soonHead_; i < soon_.size(); ++i) {
    const RoutineRecord* r = held_[soon_[i].slot].get();
    if (!r->Alive()) continue;
    if (float* elapsed = r->Leaf().promise().tweenElapsed) {
      float e = *elapsed;
      for (std::int64_t f = 0; f < frames; ++f) e += fdt;
      *elapsed = e;
    }
  }
  for (Component* c : updatables_)
    if (ComponentRuns(c) && IsTimed(c->Use())) c->SkipFrames(frames, fdt);
}

void World::SaveSettings(bool now) {
  if (!settings_->HasChanges()) return;
  // A full disk or a read-only folder fails every write; trying once a frame would only
  // repeat the failure sixty times a second.
  constexpr double kRetrySeconds = 5;
  if (!now && clock_.Time() < nextSaveTry_) return;
  if (!settings_->Flush()) nextSaveTry_ = clock_.Time() + kRetrySeconds;
}

void World::ResumeDueRoutines() {
  const double now = clock_.Time() + kTimeEpsilon;
  const std::int64_t frame = clock_.FrameCount();
  notYet_.clear();
  // Both queues are ordered by (time, sequence); taking the earlier head each time resumes
  // in the one order a single queue would. The list's entries are due by time; those
  // scheduled during this frame wait for the next one and sit at its end.
  for (;;) {
    const bool listDue = soonHead_ < soon_.size() && soon_[soonHead_].frame <= frame;
    const bool queueDue = !wakes_.empty() && wakes_.back().time <= now;
    if (!listDue && !queueDue) break;
    const bool fromList = listDue && (!queueDue || soon_[soonHead_].time < wakes_.back().time ||
                                      (soon_[soonHead_].time == wakes_.back().time && soon_[soonHead_].seq < wakes_.back().seq));
    std::uint32_t slot;
    if (fromList) {
      slot = soon_[soonHead_++].slot;
    } else {
      const Wake w = wakes_.back();
      wakes_.pop_back();
      if (w.frame > frame) {
        notYet_.push_back(w);
        continue;
      }
      slot = w.slot;
    }
    // By pointer: held_ may grow while the routine runs (it may start others), the record
    // does not move.
    RoutineRecord* record = held_[slot].get();
    if (!record->Alive()) {
      Release(slot);
      continue;
    }
    Routine::Handle leaf = record->Leaf();  // not const: the browser build's resume() is not const
    auto& p = leaf.promise();
    // A step of progress (a tween short of its end) is no activity, as long as the
    // routine then waits for the next such step.
    bool showsProgress = p.showsProgress;
    if (p.tweenElapsed) {
      *p.tweenElapsed += clock_.DeltaTime();
      showsProgress = *p.tweenElapsed < p.tweenEnd;
      p.tweenElapsed = nullptr;
    }
    p.showsProgress = false;
    record->running = true;
    leaf.resume();
    record->running = false;
    const bool ended = !record->root || record->root.done();
    // The wait it goes on to, unless it ended or was stopped.
    const Routine::promise_type* next = ended || record->stopped ? nullptr : &record->Leaf().promise();
    if (showsProgress && next && next->showsProgress)
      ++progress_;
    else
      ++activity_;
    if (next) {
      Enqueue(slot, *next);
    } else {
      record->finished = ended;
      record->DestroyFrame();
      Release(slot);
    }
  }
  soon_.erase(soon_.begin(), soon_.begin() + static_cast<std::ptrdiff_t>(soonHead_));
  soonHead_ = 0;
  for (const Wake& w : notYet_) PushWake(w);
}

void World::ApplyDestructions() {
  if (destroys_.empty()) return;
  const double now = clock_.Time() + kTimeEpsilon;
  // OnDestroy may ask for more destructions; those due now are applied in this pass too.
  for (std::size_t i = 0; i < destroys_.size(); ++i) {
    if (destroys_[i].due > now) continue;
    GameObject* o = destroys_[i].object.Get();
    destroys_[i].object.Reset();
    if (o) DestroyNow(o);
  }
  std::erase_if(destroys_, [](const PendingDestroy& d) { return !d.object; });
  if (!nullsLeft_) return;
  nullsLeft_ = false;
  CompactNumbered(updatables_, updateOrder_);
  CompactNumbered(toStart_, startOrder_);
}

void World::DestroyNow(GameObject* object) {
  ++activity_;
  CallOnDestroy(object);
  // The walk's stack keeps its capacity from one destruction to the next (a card a hand
  // goes); a destruction inside the walk, should one ever come, gets a stack of its own.
  std::vector<GameObject*> stack = std::exchange(destroyStack_, {});
  stack.push_back(object);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (auto& c : o->Components()) {
      c->StopAllRoutines();
      UnregisterComponent(c.get());
    }
    for (auto& ch : o->children_) stack.push_back(ch.get());
  }
  destroyStack_ = std::move(stack);
  auto& owner = object->parent_ ? object->parent_->children_ : roots_;
  auto it = std::find_if(owner.begin(), owner.end(), [&](auto& p) { return p.get() == object; });
  if (it != owner.end()) owner.erase(it);  // frees the tree; handles to it read empty
}

std::vector<GameObject*> World::Roots() const {
  std::vector<GameObject*> out;
  for (auto& r : roots_) out.push_back(r.get());
  return out;
}

GameObject* World::Find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (auto& r : roots_) {
    if (slash == std::string_view::npos) {
      if (auto* f = r->FindDeep(first)) return f;
    } else if (r->name() == first) {
      if (auto* f = r->Find(path.substr(slash + 1))) return f;
    }
  }
  return nullptr;
}

bool World::Press(std::string_view name) { return bool(TapControl(*this, name)); }

namespace {
// Recursive, so the simulator's count after every hand allocates no stack; scenes are shallow.
std::size_t CountTree(const GameObject& o) {
  std::size_t n = 1;
  for (std::size_t i = 0; i < o.childCount(); ++i) n += CountTree(*o.GetChild(i));
  return n;
}
}  // namespace

std::size_t World::ObjectCount() const {
  std::size_t n = 0;
  for (auto& r : roots_) n += CountTree(*r);
  return n;
}

std::size_t World::RoutineCount() const {
  std::size_t n = 0;
  std::vector<const GameObject*> stack;
  for (auto& r : roots_) stack.push_back(r.get());
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    for (auto& c : o->Components()) n += c->RunningRoutineCount();
    for (std::size_t i = 0; i < o->childCount(); ++i) stack.push_back(o->GetChild(i));
  }
  return n;
}

}  // namespace engine
