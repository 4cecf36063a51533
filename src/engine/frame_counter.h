#pragma once
#include <cmath>
#include <cstdint>

namespace engine {

// Turns a host's elapsed times into whole frames of a fixed length. Frames are counted
// against the total asked for rather than times added up, so long runs keep no drift; a
// remainder smaller than a frame is carried to the next call. A call that owes more than
// `most` frames runs `most` and drops the rest, as a game that fell behind does, rather than
// running minutes of frames at once; the dropped time is not owed later.
class FrameCounter {
 public:
  FrameCounter(double frameTime, std::int64_t most) : frameTime_(frameTime), most_(most) {}

  struct Due {
    std::int64_t frames = 0;  // to run now
    bool dropped = false;     // some were dropped
  };

  // The frames to run now for `seconds` more of elapsed time (non-negative and finite:
  // the callers check what their host sends). They count as run.
  Due Add(double seconds) {
    advanced_ += seconds;
    Due d{static_cast<std::int64_t>(std::floor(advanced_ / frameTime_ + 1e-6)) - frames_, false};
    if (d.frames > most_) d = {most_, true};
    frames_ += d.frames;
    if (d.dropped) advanced_ = static_cast<double>(frames_) * frameTime_;
    return d;
  }

  void Reset() { advanced_ = 0, frames_ = 0; }

 private:
  double frameTime_;
  std::int64_t most_;
  double advanced_ = 0;      // seconds asked for
  std::int64_t frames_ = 0;  // frames counted of them
};

}  // namespace engine
