#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/frame_counter.h"
#include "engine/host_bridge.h"
#include "engine/host_inbox.h"
#include "engine/world.h"

namespace holdem_jni {

struct StartOptions {
  std::filesystem::path dataDir;  // holds the settings file; created when missing
  std::optional<std::uint64_t> seed;
  // The wall clock moves with the frames from the local time at start, as the desktop's
  // scripts run: a repeatable game (tests, replays). Off: the system's clock.
  bool frameClock = false;
};

// What the game's main thread needs from the program that embeds it: joining the host's
// runtime as the thread begins and leaving it as it ends, and the bridge to the host,
// which must not outlive that (it holds the runtime's references).
class Embedder {
 public:
  virtual ~Embedder() = default;
  // First thing on the main thread. False (with a reason) fails the start.
  virtual bool Enter(std::string& error) = 0;
  // The bridge the game calls the host through; null when there is no host.
  virtual engine::HostBridge* Bridge() = 0;
  // Last thing on the main thread, once the scene is gone.
  virtual void Leave() = 0;
};

// The scene a hosted game runs, and how a press reaches its controls.
struct HostedScene {
  std::function<void(engine::World&, const StartOptions&)> build;
  // A press by name as a tap would land; empty: World::Press.
  std::function<bool(engine::World&, std::string_view)> press;
  // After every frame (the sound's pump); may be empty.
  std::function<void(engine::World&)> afterFrame;
  // Just before the scene is destroyed, on the main thread; may be empty.
  std::function<void(engine::World&)> end;
};

enum class Status {
  Ok,
  NotRunning,
  AlreadyRunning,
  OnMainThread,  // a host callback asked to drive the game it is being called from
  BadArgument,
  StartFailed,
};

// The game run for a host: one world on one thread of its own, the game's main thread.
// Everything the game does happens there: frames, presses, host calls and the delivery of
// host messages. The host's threads only queue messages (Post, from any thread, at any
// time) or hand a request to the main thread and wait for it (Start, Advance, Press,
// Stop, one at a time). Frame time moves only by the frames Advance runs; the wall clock
// (the wallet's recovery, the missions' day) is the system's, as on a phone.
class HostedGame {
 public:
  static constexpr double kFrameTime = 1.0 / 60;
  // Log lines kept for TakeLog; past this the oldest go, so a host that never reads them
  // does not grow without bound.
  static constexpr std::size_t kLogCapacity = 10000;
  static constexpr const char* kMainThreadName = "holdem-main";
  // The longest step Advance takes: a display's frame clock, even across a device's sleep,
  // never gives more, and nanoseconds or milliseconds passed for seconds give more.
  static constexpr double kMaxAdvanceSeconds = 3600;
  // The most frames one Advance runs; game time past them is dropped, as a game running
  // behind drops it, so that one call's work stays bounded.
  static constexpr std::int64_t kMaxFramesPerAdvance = 7200;

  HostedGame() = default;
  ~HostedGame();
  HostedGame(const HostedGame&) = delete;
  HostedGame& operator=(const HostedGame&) = delete;

  // Starts the main thread, which enters the embedder, creates the world and builds the
  // scene, and returns once that is done. Nothing has run a frame yet.
  Status Start(StartOptions options, HostedScene scene, std::unique_ptr<Embedder> embedder,
               std::string* error = nullptr);
  // Runs frames of kFrameTime until `seconds` more of game time have passed (at most
  // kMaxFramesPerAdvance of them); a remainder smaller than a frame is carried to the next
  // call. Each frame first delivers the host messages queued so far, in arrival order.
  // BadArgument for a negative, non-finite or larger than kMaxAdvanceSeconds step. A Stop
  // from another thread ends it between two frames.
  Status Advance(double seconds);
  // Presses a control by name or path between two frames, as the scene's press says.
  Status Press(std::string_view name, bool& pressed);
  // Runs `task` on the main thread between two frames and waits for it (a frame drawn, a
  // touch, the settings flushed). An exception of the task reaches the caller.
  Status Run(const std::function<void(engine::World&)>& task);
  // Ends the game: flushes the settings store (the platform saves on quit), destroys the
  // scene, leaves the embedder. Messages not yet delivered are dropped; messages posted
  // while no game runs wait for the next start.
  Status Stop();

  void Post(engine::HostMessage message);
  // Platform log lines written since the last call (while a game runs).
  std::vector<std::string> TakeLog();

  bool IsRunning() const { return running_.load(std::memory_order_acquire); }
  bool OnMainThread() const { return mainThread_.load(std::memory_order_acquire) == std::this_thread::get_id(); }

 private:
  struct Startup;
  void MainThread(StartOptions options, Embedder& embedder, Startup& startup);
  // Runs the task on the main thread and waits until it is done.
  void RunOnMain(std::function<void()> task);
  void RunFrames(double seconds);
  Status Refusal() const;
  void AppendLog(std::string_view line);

  std::mutex callMutex_;  // one request at a time from the host's threads
  std::thread thread_;
  std::atomic<std::thread::id> mainThread_{};
  std::atomic<bool> running_{false};
  std::atomic<bool> stopping_{false};  // a Stop waits: frames in progress give way
  std::unique_ptr<Embedder> embedder_;
  HostedScene scene_;

  std::mutex taskMutex_;
  std::condition_variable taskCv_;
  std::function<void()> task_;
  bool taskDone_ = false;
  bool quit_ = false;

  engine::HostInbox inbox_;

  // Main thread only.
  std::unique_ptr<engine::World> world_;
  engine::FrameCounter frames_{kFrameTime, kMaxFramesPerAdvance};

  std::mutex logMutex_;
  std::deque<std::string> log_;
  std::function<void(std::string_view)> previousSink_;
};

}  // namespace holdem_jni
