#pragma once
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/coroutine.h"

namespace engine {

class Component;

// A timed routine: a C++20 coroutine owned by one component. It is created suspended and
// Component::StartRoutine runs its first step at once, so starting it and running up to
// its first wait are the same thing. A routine may co_await Seconds, NextFrame, or another
// Routine (which then runs inline as a sub-step, like waiting for a nested routine).
class [[nodiscard]] Routine {
 public:
  struct promise_type {
    double wakeTime = 0;            // world time at which a Seconds wait is over
    std::int64_t wakeFrame = 0;     // earliest frame to resume on (never the suspending one)
    bool showsProgress = false;     // in a ProgressSeconds or TweenFrame wait
    float* tweenElapsed = nullptr;  // in a TweenFrame wait: the tween's elapsed time
    float tweenEnd = 0;             // and the time at which the tween ends
    std::coroutine_handle<promise_type> parent;  // routine awaiting this one
    std::coroutine_handle<promise_type> child;   // routine this one awaits

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto parent = h.promise().parent;
        if (parent) return parent;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it inline until it finishes.
  struct Awaiter {
    Handle child;
    Handle parent{};
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle p) noexcept {
      parent = p;
      child.promise().parent = p;
      p.promise().child = child;
      return child;
    }
    void await_resume() noexcept {
      if (parent) parent.promise().child = {};
    }
  };
  Awaiter operator co_await() & noexcept { return Awaiter{handle_}; }
  Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

 private:
  Handle handle_;
};

// Suspends until the first frame at which at least `seconds` of world time have passed
// (at the earliest, the next frame).
struct Seconds {
  double seconds;
  explicit Seconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Suspends until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Seconds, for a routine whose steps between such waits only show progress (a fade's
// alpha, a countdown's text): a resumption after which it waits this way again is no
// activity, so the frame after it need not be stepped. The resumption keeps its frame.
struct ProgressSeconds : Seconds {
  explicit ProgressSeconds(double s) : Seconds(s) {}
  void await_suspend(Routine::Handle h) const noexcept;
};

// Suspends until the next frame, like NextFrame, and adds that frame's delta time to
// `elapsed` before the routine goes on. It is the wait of a tween that reads the clock
// alone (a counting number, a fading chip) in a loop `while (elapsed < end)`: resuming it
// while `elapsed` stays below `end` only shows progress, so such a resumption is no
// activity, and a headless run skips those frames, adding their time to `elapsed` with the
// same float additions as stepping would, and steps the frame on which it reaches `end`.
struct TweenFrame {
  float& elapsed;
  float end;
  TweenFrame(float& elapsedTime, float endTime) : elapsed(elapsedTime), end(endTime) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}  // the world adds the frame's time as it resumes
};

// One started routine as the scheduler sees it.
struct RoutineRecord {
  Routine::Handle root;
  Component* owner = nullptr;
  std::uint64_t id = 0;
  bool running = false;  // inside a step: stopping only marks it
  bool stopped = false;
  bool finished = false;

  Routine::Handle Leaf() const {
    auto h = root;
    while (h.promise().child) h = h.promise().child;
    return h;
  }
  // Ends the routine now, or at its next suspension when it is inside a step.
  void Stop();
  void DestroyFrame();
  bool Alive() const { return !stopped && !finished; }
};

// Remembers one started routine so that it can be stopped; reads as not running once the
// routine finished or was stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineRecord> r) : record_(std::move(r)) {}
  bool IsRunning() const {
    auto r = record_.lock();
    return r && r->Alive();
  }
  explicit operator bool() const { return IsRunning(); }
  void Stop() {
    if (auto r = record_.lock()) r->Stop();
  }

 private:
  std::weak_ptr<RoutineRecord> record_;
};

}  // namespace engine
