/*
 * Runs the game on a thread of its own and passes the host's requests to it through a single task
 * slot. Advance, Press and Run check for refusal, take callMutex_, check again that the game runs,
 * and wait in RunOnMain while MainThread does the work. Stop sets quit_, and MainThread then takes
 * the world down before it leaves the embedder. callMutex_ is taken before taskMutex_, and a task
 * runs with taskMutex_ released.
 */
#include "platform/jni/hosted_game.h"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "engine/log.h"
#include "engine/paths.h"
#include "engine/settings_store.h"
#include "engine/world.h"

namespace holdem_jni {

// Hands the outcome of the main thread's start-up to the thread waiting in Start.
struct HostedGame::Startup {
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  bool ok = false;
  std::string error;

  // The Startup lives on the stack of Start, which may return as soon as it sees done, so the main
  // thread must not touch it after this call.
  void Report(bool success, std::string why = {}) {
    std::lock_guard lock(mutex);
    done = true;
    ok = success;
    error = std::move(why);
    cv.notify_all();
  }
};

HostedGame::~HostedGame() { Stop(); }

// The thread check matters most: the main thread waiting for a task that it has to run itself
// would wait forever.
Status HostedGame::Refusal() const {
  if (OnMainThread()) return Status::OnMainThread;
  if (!IsRunning()) return Status::NotRunning;
  return Status::Ok;
}

Status HostedGame::Start(StartOptions options, HostedScene scene, std::unique_ptr<Embedder> embedder,
                         std::string* error) {
  if (OnMainThread()) return Status::OnMainThread;
  std::lock_guard call(callMutex_);
  if (IsRunning()) return Status::AlreadyRunning;
  if (options.dataDir.empty() || !scene.build || !embedder) return Status::BadArgument;
  scene_ = std::move(scene);

  // Set before the thread begins, so that lines logged during start-up are kept for TakeLog.
  previousSink_ = engine::Log::SetSink([this](std::string_view line) { AppendLog(line); });
  {
    std::lock_guard lock(taskMutex_);
    task_ = nullptr;
    taskDone_ = false;
    // The previous Stop left this true; the new main thread would quit at once.
    quit_ = false;
  }
  frames_.Reset();
  embedder_ = std::move(embedder);
  Startup startup;
  thread_ = std::thread([this, options = std::move(options), &startup]() mutable {
    MainThread(std::move(options), *embedder_, startup);
  });
  {
    std::unique_lock lock(startup.mutex);
    startup.cv.wait(lock, [&] { return startup.done; });
  }
  if (!startup.ok) {
    // MainThread uses the embedder by reference, so the thread has to end before the embedder
    // goes.
    thread_.join();
    embedder_.reset();
    engine::Log::SetSink(std::move(previousSink_));
    if (error) *error = startup.error;
    return Status::StartFailed;
  }
  running_.store(true, std::memory_order_release);
  return Status::Ok;
}

void HostedGame::MainThread(StartOptions options, Embedder& embedder, Startup& startup) {
  // Stored before Enter and the scene's build, so a callback from the host during start-up is
  // already refused as OnMainThread.
  mainThread_.store(std::this_thread::get_id(), std::memory_order_release);
  std::string error;
  if (!embedder.Enter(error)) {
    mainThread_.store({}, std::memory_order_release);
    startup.Report(false, error.empty() ? "the main thread could not join the host" : error);
    return;
  }
  try {
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) throw std::runtime_error("cannot create the data folder " + options.dataDir.string() + ": " + ec.message());
    world_ = std::make_unique<engine::World>();
    world_->SetSettings(std::make_unique<engine::SettingsStore>(options.dataDir / engine::kSettingsFileName));
    // Tests whether a seed was given, not its value: a seed of 0 is used too.
    if (options.seed) world_->random().Seed(*options.seed);
    if (options.frameClock) world_->clock().UseVirtualTime(engine::DateTime::LocalNow());
    world_->SetHostBridge(embedder.Bridge());
    scene_.build(*world_, options);
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "the scene could not be built";
  }
  if (!error.empty()) {
    world_.reset();
    embedder.Leave();
    mainThread_.store({}, std::memory_order_release);
    startup.Report(false, error);
    return;
  }
  startup.Report(true);

  std::unique_lock lock(taskMutex_);
  for (;;) {
    // A waiting task goes before quit_, so a request already handed over is still carried out.
    taskCv_.wait(lock, [&] { return task_ || quit_; });
    if (task_) {
      auto task = std::exchange(task_, nullptr);
      lock.unlock();
      try {
        task();
      } catch (const std::exception& e) {
        engine::Log::Write(std::string("Game frame failed: ") + e.what());
      }
      lock.lock();
      // Set after a failed task as well, or the thread waiting in RunOnMain would never wake.
      taskDone_ = true;
      taskCv_.notify_all();
      continue;
    }
    break;  // quit, with no task left
  }
  lock.unlock();

  world_->NotifyQuit();
  // After NotifyQuit, so that settings changed in response to it are written too.
  world_->settings().Flush();
  if (scene_.end) {
    try {
      scene_.end(*world_);
    } catch (const std::exception& e) {
      engine::Log::Write(std::string("Game end failed: ") + e.what());
    }
  }
  world_.reset();
  embedder.Leave();
  // The system may give an ended thread's id to a new one, which would then be taken for the main
  // thread.
  mainThread_.store({}, std::memory_order_release);
}

// The caller must hold callMutex_, since a second task would overwrite the first in the slot. As
// it blocks until the task is done, tasks may capture the caller's locals by reference.
void HostedGame::RunOnMain(std::function<void()> task) {
  std::unique_lock lock(taskMutex_);
  task_ = std::move(task);
  taskDone_ = false;
  taskCv_.notify_all();
  taskCv_.wait(lock, [&] { return taskDone_; });
}

void HostedGame::RunFrames(double seconds) {
  // From a fresh counter, 0.04 s is 2.4 frames: two run and 0.4 is carried. Another 0.02 s adds
  // 1.2, which makes 1.6, so one runs. The limit of 7200 frames is 120 s of game time.
  const auto due = frames_.Add(seconds);
  for (std::int64_t i = 0; i < due.frames && !stopping_.load(std::memory_order_acquire); ++i) {
    // Drained anew for each frame, so a message posted during a long Advance reaches the next
    // frame, not the next call.
    for (auto& m : inbox_.Drain()) world_->inbox().Post(std::move(m));
    world_->Step(kFrameTime);
    if (scene_.afterFrame) scene_.afterFrame(*world_);
  }
  if (due.dropped) {
    engine::Log::Write("advance: " + std::to_string(seconds) + " s at once; ran " +
                       std::to_string(kMaxFramesPerAdvance) + " frames and dropped the rest");
  }
}

Status HostedGame::Advance(double seconds) {
  if (Status s = Refusal(); s != Status::Ok) return s;
  if (!std::isfinite(seconds) || seconds < 0 || seconds > kMaxAdvanceSeconds) return Status::BadArgument;
  std::lock_guard call(callMutex_);
  // Asked again because a Stop may have ended the game while this call waited for the lock.
  if (!IsRunning()) return Status::NotRunning;
  RunOnMain([this, seconds] { RunFrames(seconds); });
  return Status::Ok;
}

Status HostedGame::Press(std::string_view name, bool& pressed) {
  pressed = false;
  if (Status s = Refusal(); s != Status::Ok) return s;
  std::lock_guard call(callMutex_);
  if (!IsRunning()) return Status::NotRunning;
  RunOnMain([this, name, &pressed] { pressed = scene_.press ? scene_.press(*world_, name) : world_->Press(name); });
  return Status::Ok;
}

Status HostedGame::Run(const std::function<void(engine::World&)>& task) {
  if (Status s = Refusal(); s != Status::Ok) return s;
  std::lock_guard call(callMutex_);
  if (!IsRunning()) return Status::NotRunning;
  std::exception_ptr failure;
  RunOnMain([&] {
    try {
      task(*world_);
    } catch (...) {
      // Carried over by hand, as MainThread would otherwise log the exception and the caller would
      // not learn of it.
      failure = std::current_exception();
    }
  });
  if (failure) std::rethrow_exception(failure);
  return Status::Ok;
}

Status HostedGame::Stop() {
  if (OnMainThread()) return Status::OnMainThread;
  stopping_.store(true, std::memory_order_release);  // before the lock: a long Advance holds it
  std::lock_guard call(callMutex_);
  // Cleared once the lock is held, when no Advance is left to interrupt; left set, it would keep
  // the next game from running frames.
  stopping_.store(false, std::memory_order_release);
  // Stopping twice is no error, so the destructor can follow an explicit Stop.
  if (!IsRunning()) return Status::Ok;
  {
    std::lock_guard lock(taskMutex_);
    quit_ = true;
    taskCv_.notify_all();
  }
  thread_.join();
  embedder_.reset();
  running_.store(false, std::memory_order_release);
  inbox_.Drain();  // meant for the game that just ended
  engine::Log::SetSink(std::move(previousSink_));
  return Status::Ok;
}

void HostedGame::Post(engine::HostMessage message) { inbox_.Post(std::move(message)); }

// Has a lock of its own, so the game can log, and the host can call TakeLog, while a long Advance
// holds callMutex_.
void HostedGame::AppendLog(std::string_view line) {
  std::lock_guard lock(logMutex_);
  if (log_.size() >= kLogCapacity) log_.pop_front();
  log_.emplace_back(line);
}

std::vector<std::string> HostedGame::TakeLog() {
  std::lock_guard lock(logMutex_);
  std::vector<std::string> out(std::make_move_iterator(log_.begin()), std::make_move_iterator(log_.end()));
  log_.clear();
  return out;
}

}  // namespace holdem_jni
