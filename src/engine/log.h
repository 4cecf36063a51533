#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The platform log. Lines go to stderr unless a sink is installed; tests install a
// capturing sink and assert on exact texts. Thread-safe because the JNI side may log
// from the host's threads.
class Log {
 public:
  using Sink = std::function<void(std::string_view)>;

  static void Write(std::string_view line);
  // Replaces the sink; an empty sink restores stderr. Returns the previous one.
  static Sink SetSink(Sink sink);
  // Replaces the sink of the calling thread alone, which takes its lines before the shared
  // one: a thread that runs a world of its own counts that world's lines. Returns the
  // previous one.
  static Sink SetThreadSink(Sink sink);
  // Silences stderr (the simulator and tests run millions of lines).
  static void SetQuiet(bool quiet);

 private:
  static std::mutex& Mutex();
  static Sink& CurrentSink();
  static Sink& ThreadSink();
  static bool& Quiet();
};

// Collects log lines while alive; restores the previous sink when destroyed.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Lines() const;
  // Lines since the last call to TakeNew.
  std::vector<std::string> TakeNew();
  bool Contains(std::string_view line) const;
  std::size_t Count(std::string_view line) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::size_t taken_ = 0;
  Log::Sink previous_;
};

}  // namespace engine
