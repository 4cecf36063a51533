/*
 * Sends each line to one destination: the calling thread's own sink if it has one, else the shared
 * sink, else stderr unless quieted. One mutex guards the shared sink and the quiet flag; the
 * thread sink needs none. A capture installs itself as the shared sink and puts the earlier one
 * back when destroyed, so nested captures must end in reverse order.
 */
#include "engine/log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace engine {

std::mutex& Log::Mutex() {
  static std::mutex m;
  return m;
}
Log::Sink& Log::CurrentSink() {
  static Sink s;
  return s;
}
Log::Sink& Log::ThreadSink() {
  thread_local Sink s;
  return s;
}
bool& Log::Quiet() {
  static bool q = false;
  return q;
}

void Log::Write(std::string_view line) {
  if (const Sink& own = ThreadSink()) return own(line);
  Sink sink;
  {
    std::lock_guard lock(Mutex());
    sink = CurrentSink();
    if (!sink) {
      if (!Quiet()) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
      return;
    }
  }
  // Runs on a copy after the lock is released, so a sink may itself log or replace the sink
  // without deadlocking on Mutex().
  sink(line);
}

Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard lock(Mutex());
  Sink old = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return old;
}

Log::Sink Log::SetThreadSink(Sink sink) { return std::exchange(ThreadSink(), std::move(sink)); }

void Log::SetQuiet(bool quiet) {
  std::lock_guard lock(Mutex());
  Quiet() = quiet;
}

LogCapture::LogCapture() {
  previous_ = Log::SetSink([this](std::string_view line) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
  });
}
LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}
std::vector<std::string> LogCapture::TakeNew() {
  std::lock_guard lock(mutex_);
  // taken_ counts the lines already handed out: with 5 lines and taken_ at 3, the last two are
  // copied.
  std::vector<std::string> out(lines_.begin() + static_cast<std::ptrdiff_t>(taken_), lines_.end());
  taken_ = lines_.size();
  return out;
}
bool LogCapture::Contains(std::string_view line) const { return Count(line) > 0; }
std::size_t LogCapture::Count(std::string_view line) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count(lines_.begin(), lines_.end(), line));
}
void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
  // Must fall back with the lines, or the next TakeNew would start past the end.
  taken_ = 0;
}

}  // namespace engine
