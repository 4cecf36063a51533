#pragma once
#include <cstdint>
#include <limits>
#include <string>

namespace engine {

// A local wall-clock date-time, split into fields the way the settings store keeps it.
struct DateTime {
  int year = 1970;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;
  int second = 0;

  static bool IsValid(int year, int month, int day, int hour, int minute, int second);
  bool IsValid() const { return IsValid(year, month, day, hour, minute, second); }

  // Seconds since 1970-01-01 00:00:00 of the same (local) calendar; no time zone involved.
  std::int64_t ToSeconds() const;
  static DateTime FromSeconds(std::int64_t seconds);
  DateTime AddSeconds(std::int64_t seconds) const { return FromSeconds(ToSeconds() + seconds); }

  std::string ToString() const;  // "yyyy-mm-dd hh:mm:ss"
  static DateTime LocalNow();

  friend bool operator==(const DateTime&, const DateTime&) = default;
  friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ToSeconds() <=> b.ToSeconds(); }
};

// Frame time and wall clock. Real mode follows the system clock; virtual mode starts at a
// chosen moment and advances only with the frames, so tests and the simulator can cross
// days in no real time.
class Clock {
 public:
  void UseRealTime();
  void UseVirtualTime(DateTime start);
  bool IsVirtual() const { return virtual_; }

  // Inline: the simulator and the skip search advance the clock once per frame they look at.
  void Advance(double dt) {
    if (!(dt >= 0)) dt = 0;  // also rejects NaN
    delta_ = static_cast<float>(dt);
    time_ += dt;
    ++frames_;
  }
  // The same as `frames` calls of Advance(dt), bit for bit: the time still gains dt once a
  // frame, since adding frames * dt at once would round differently.
  void AdvanceFrames(std::int64_t frames, double dt) {
    if (frames <= 0) return;
    if (!(dt >= 0)) dt = 0;
    delta_ = static_cast<float>(dt);
    time_ = TimeAfter(time_, dt, frames);
    frames_ += frames;
  }

  double Time() const { return time_; }         // seconds since the world started
  float DeltaTime() const { return delta_; }
  std::int64_t FrameCount() const { return frames_; }
  DateTime Now() const;                         // local wall-clock date-time
  // The same wall clock as seconds on DateTime's scale, keeping the fraction of the
  // current second that Now() drops (a countdown started mid-second reads 2:59.9, not 3:00).
  double NowSeconds() const {
    if (virtual_) return static_cast<double>(virtualStartSeconds_) + time_ + wallOffset_;
    return RealNowSeconds();
  }
  // How many frames of `dt` from now (1: the next) until the first whose clock satisfies
  // `due`, found by advancing a copy exactly as the frames would; limit + 1 when none of
  // the next `limit` does.
  template <typename Due>
  std::int64_t FramesUntil(double dt, std::int64_t limit, Due&& due) const {
    Clock ahead = *this;
    for (std::int64_t k = 1; k <= limit; ++k) {
      ahead.Advance(dt);
      if (due(static_cast<const Clock&>(ahead))) return k;
    }
    return limit + 1;
  }
  // At least the time that `frames` frames of dt from now reach, in a few operations, for
  // a test that holds from some moment on: false there, it is false on all of those frames.
  double TimeBound(double dt, std::int64_t frames) const {
    if (!(dt >= 0)) dt = 0;
    if (frames >= (std::int64_t{1} << 40)) return std::numeric_limits<double>::infinity();
    // Each addition rounds by at most half a unit of its sum; the margin is a few times all of them.
    const double k = frames > 0 ? static_cast<double>(frames) : 0;
    const double span = (time_ < 0 ? -time_ : time_) + k * dt;
    return time_ + k * dt + span * (k + 8) * 0x1p-50 + std::numeric_limits<double>::min();
  }
  // NowSeconds() of a virtual clock whose frame time were `time`.
  double VirtualNowSecondsAt(double time) const {
    return static_cast<double>(virtualStartSeconds_) + time + wallOffset_;
  }
  // Moves the virtual wall clock (not the frame time), e.g. to simulate a day passing.
  void JumpWallClock(double seconds) { wallOffset_ += seconds; }

 private:
  double RealNowSeconds() const;
  // The time after `frames` frames of dt from `time`, added frame by frame.
  static double TimeAfter(double time, double dt, std::int64_t frames) {
    std::int64_t i = 0;
    for (; i + 4 <= frames; i += 4) {
      time += dt;
      time += dt;
      time += dt;
      time += dt;
    }
    for (; i < frames; ++i) time += dt;
    return time;
  }

  bool virtual_ = false;
  DateTime virtualStart_;
  std::int64_t virtualStartSeconds_ = 0;  // virtualStart_ on DateTime's scale: the wallet reads it every frame
  double time_ = 0;
  double wallOffset_ = 0;
  float delta_ = 0;
  std::int64_t frames_ = 0;
};

}  // namespace engine
