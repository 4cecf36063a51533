/*
 * Notes on a suspended routine's promise when it may go on, and ends routines that fail or are
 * stopped. Each wait overwrites the wake time, wake frame and progress marks left by the one
 * before.
 */
#include "engine/routine.h"

#include <exception>
#include <string>

#include "engine/log.h"
#include "engine/world.h"

namespace engine {

void Routine::promise_type::unhandled_exception() noexcept {
  // Play goes on: a failing routine ends and says why.
  try {
    // Rethrows the exception in flight so that the handlers below can tell its type.
    throw;
  } catch (const std::exception& e) {
    Log::Write(std::string("Routine ended by exception: ") + e.what());
  } catch (...) {
    Log::Write("Routine ended by exception");
  }
}

void Seconds::await_suspend(Routine::Handle h) const noexcept {
  World* w = World::Current();
  auto& p = h.promise();
  // A negative wait counts as zero, yet the next line still costs a frame: at frame 10, wakeFrame
  // is 11.
  p.wakeTime = (w ? w->clock().Time() : 0) + (seconds > 0 ? seconds : 0);
  p.wakeFrame = (w ? w->clock().FrameCount() : 0) + 1;
  p.showsProgress = false;
  p.tweenElapsed = nullptr;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  World* w = World::Current();
  auto& p = h.promise();
  p.wakeTime = w ? w->clock().Time() : 0;
  p.wakeFrame = (w ? w->clock().FrameCount() : 0) + 1;
  p.showsProgress = false;
  p.tweenElapsed = nullptr;
}

void ProgressSeconds::await_suspend(Routine::Handle h) const noexcept {
  Seconds::await_suspend(h);
  // Set after the base call, which clears it.
  h.promise().showsProgress = true;
}

void TweenFrame::await_suspend(Routine::Handle h) const noexcept {
  NextFrame{}.await_suspend(h);
  auto& p = h.promise();
  p.showsProgress = true;
  // The float must stay alive until the routine resumes.
  p.tweenElapsed = &elapsed;
  p.tweenEnd = end;
}

void RoutineRecord::Stop() {
  if (stopped || finished) return;
  stopped = true;
  // A frame cannot be destroyed while it is executing, so a running routine is only marked.
  if (!running) DestroyFrame();
}

void RoutineRecord::DestroyFrame() {
  if (root) {
    // Destroying the root frame destroys any awaited child routine it holds.
    root.destroy();
    // Emptied so that a second call does nothing.
    root = {};
  }
}

}  // namespace engine
