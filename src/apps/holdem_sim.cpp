// holdem-sim: the real game scene, headless and fast-forwarded on a virtual clock, played
// by a scripted player pressing its controls; prints what happened.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/command_line.h"
#include "apps/sim_report_json.h"
#include "game/keys.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "sim/sim_hand_history.h"
#include "sim/sim_jobs.h"
#include "sim/sim_kill_switch.h"
#include "sim/sim_session.h"

namespace {

// Appends one line per launch and per flush of the settings file: the wallet it holds and
// the file's inode. Every flush replaces the file, so the inode tells the kill-safety test
// whether the file on disk is the one of the last line.
class FlushJournal {
 public:
  explicit FlushJournal(const std::string& path) {
    if (!path.empty()) fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }
  ~FlushJournal() {
    if (fd_ >= 0) ::close(fd_);
  }
  FlushJournal(const FlushJournal&) = delete;
  FlushJournal& operator=(const FlushJournal&) = delete;
  bool Open() const { return fd_ >= 0; }

  void Note(const char* what, const engine::SettingsStore& store) {
    if (fd_ < 0) return;
    struct stat st {};
    const unsigned long long inode = ::stat(store.File().c_str(), &st) == 0 ? st.st_ino : 0;
    const long long wallet = store.HasKey(Keys::INT_NUM_CHIP) ? store.GetInt(Keys::INT_NUM_CHIP) : -1;
    const std::string line = std::string(what) + " " + std::to_string(wallet) + " " + std::to_string(inode) + "\n";
    // One write: a kill leaves whole lines.
    [[maybe_unused]] const ssize_t n = ::write(fd_, line.data(), line.size());
  }

 private:
  int fd_ = -1;
};

// A bar on standard error, redrawn a few times a second.
class ProgressBar {
 public:
  explicit ProgressBar(std::int64_t total) : total_(total), enabled_(::isatty(STDERR_FILENO) != 0) {}
  void Show(std::int64_t done, double handsPerSecond) {
    if (!enabled_ || drawnDone_ == total_) return;
    const auto now = std::chrono::steady_clock::now();
    if (done < total_ && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    drawnDone_ = done;
    constexpr int kWidth = 40;
    const double share = total_ > 0 ? static_cast<double>(done) / static_cast<double>(total_) : 1;
    const int filled = static_cast<int>(share * kWidth);
    std::fprintf(stderr, "\r[%s%s] %3d%% %lld/%lld hands, %.0f hands/s ", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, ' ').c_str(), static_cast<int>(share * 100), static_cast<long long>(done),
                 static_cast<long long>(total_), handsPerSecond);
    std::fflush(stderr);
  }
  void Done() {
    if (enabled_) std::fprintf(stderr, "\n");
  }

 private:
  std::int64_t total_;
  bool enabled_;
  std::chrono::steady_clock::time_point last_{};
  std::int64_t drawnDone_ = -1;
};

// A job's hand history until the run is over: a nameless file next to the history file
// (the hands of a long run do not fit in memory), then copied to it in job order.
class Spool {
 public:
  explicit Spool(const std::string& besides) {
    std::string dir = std::filesystem::path(besides).parent_path().string();
    std::string name = (dir.empty() ? std::string(".") : dir) + "/.holdem-sim-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return;
    ::unlink(name.c_str());
    file_ = ::fdopen(fd, "w+");
    if (!file_) ::close(fd);
  }
  ~Spool() {
    if (file_) std::fclose(file_);
  }
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  bool Open() const { return file_ != nullptr; }
  std::ostream& Text() { return text_; }
  // Moves what the hands wrote so far to the file.
  void Spill() {
    const std::string text = text_.str();
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
    text_.str({});
  }
  bool CopyTo(std::ostream& out) {
    Spill();
    if (failed_ || std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) return false;
    char buf[1 << 16];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file_)) > 0) out.write(buf, static_cast<std::streamsize>(n));
    return !std::ferror(file_) && static_cast<bool>(out);
  }

 private:
  std::FILE* file_ = nullptr;
  std::ostringstream text_;
  bool failed_ = false;
};

// One game of the run, on a thread of its own when there are several.
struct Job {
  sim::SimOptions options;
  std::int64_t hands = 0;
  std::optional<sim::HandNumbers> ownNumbers;  // its block of the run's numbers
  sim::HandNumbers* numbers = nullptr;
  // The run's numbers, which keep the time of the last hand of any job for the next run.
  sim::HandNumbers* runNumbers = nullptr;
  std::mutex* runNumbersMutex = nullptr;
  std::ostream* history = nullptr;
  std::unique_ptr<Spool> spool;
  FlushJournal* journal = nullptr;
  std::optional<std::int64_t> firstNumber;

  std::atomic<std::int64_t> done{0};
  sim::SimReport report;
  std::exception_ptr error;

  void Run(const std::function<void(const sim::SimReport&)>& progress = {}) {
    std::optional<sim::HandHistoryWriter> writer;
    if (numbers && history) writer.emplace(*history, *numbers);
    // The launch and flush hooks must be in place before the first launch inside the
    // constructor; the simulator takes them from a holder it is built with.
    sim::Simulator simulator(options, [&](sim::Simulator& s) {
      if (writer) s.onHand = [&](const sim::HandRecord& hand) { writer->Write(hand); };
      if (journal && journal->Open()) {
        s.onLaunch = [this](const engine::SettingsStore& store) { journal->Note("load", store); };
        s.onFlush = [this](const engine::SettingsStore& store) { journal->Note("flush", store); };
      }
    });
    constexpr std::int64_t kChunk = 50;
    while (!simulator.Stopped() && simulator.Report().handsPlayed < hands) {
      simulator.Play(std::min(kChunk, hands - simulator.Report().handsPlayed));
      if (spool) spool->Spill();
      if (runNumbers && ownNumbers && ownNumbers->LastDealt()) {
        std::lock_guard lock(*runNumbersMutex);
        runNumbers->NoteDealt(*ownNumbers->LastDealt());
      }
      const sim::SimReport r = simulator.Report();
      done.store(r.handsPlayed, std::memory_order_relaxed);
      if (progress) progress(r);
    }
    report = simulator.Report();
  }
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Plays the real game headless and fast-forwarded on a virtual clock: a scripted player presses the\n"
      "game's controls by name, hand after hand, sits down again from the lobby, watches the ticket video\n"
      "when the tickets run out and waits for the wallet's recovery when it cannot pay a buy-in. Checks\n"
      "the game's invariants as it goes and prints what happened. Exit status: 0 done, 1 an invariant\n"
      "broke, 3 the run could not go on (the report says why)."};
  std::int64_t hands = 1000;
  int level = 0;
  std::string strategy = "calling-station";
  std::uint64_t seed = 1;
  bool freeMode = false;
  int fps = 60;
  std::string dataDir;
  int wallet = -1;
  int leaveAfter = 0;
  bool json = false;
  std::string historyFile;
  std::string journalFile;

  app.add_option("--hands", hands, "Hands to play")->check(apps::WholeNumber<std::int64_t>(1))->capture_default_str();
  app.add_option("--level", level, "Table level, 0 to 3 (big blinds 10K, 20K, 40K, 100K)")
      ->check(apps::WholeNumber(0, 3))
      ->capture_default_str();
  app.add_option("--strategy", strategy,
                 "calling-station (checks or calls), tight (folds weak starting hands, raises strong ones),\n"
                 "aggressive (raises often) or random")
      ->check(CLI::IsMember(sim::StrategyNames()))
      ->capture_default_str();
  app.add_option("--seed", seed, "Seeds the deck, the bank and the strategy: the same seed plays the same game")
      ->check(apps::WholeNumber<std::uint64_t>(0))
      ->capture_default_str();
  app.add_flag("--free-mode", freeMode, "Sit down in free mode: no entry tickets, no gems");
  bool everyFrame = false;
  app.add_flag("--every-frame", everyFrame,
               "Step every virtual frame, also those in which nothing can happen (skipped otherwise, with the\n"
               "same outcome)");
  app.add_option("--fps", fps, "Virtual frames per second")->check(apps::WholeNumber(1, 1000))->capture_default_str();
  app.add_option("--data-dir", dataDir,
                 "Keep the settings file in this folder between runs (default: a first launch, kept in memory)");
  app.add_option("--wallet", wallet,
                 "Set the wallet to this many chip units (thousands of chips) before starting; levels 1 to 3\n"
                 "need more than a first launch's 1000")
      ->check(apps::WholeNumber(0));
  app.add_option("--leave-after", leaveAfter, "Leave the table after this many hands at it (default: stay)")
      ->check(apps::WholeNumber(0));
  app.add_flag("--json", json, "Print the report as one JSON object");
  app.add_option("--hand-history", historyFile,
                 "Write every hand to this file in the PokerStars text layout, numbered so that no two hands\n"
                 "share a number (carried on in --data-dir)");
  std::int64_t firstHandNumber = 0;
  auto* first = app.add_option("--first-hand-number", firstHandNumber,
                               "Number the hands of --hand-history from this one on (1000000000000000 to\n"
                               "9007199254740991) instead of a random start or the folder's own numbers, to write the same\n"
                               "file twice")
                    ->check(apps::WholeNumber(sim::HandNumbers::kLowest, sim::HandNumbers::kHighest));
  int jobs = 1;
  auto* jobsOption =
      app.add_option("--jobs", jobs,
                     "Play this many independent games at once, one a thread, and add up their reports\n"
                     "(default: one a core this process may use; 1 with --data-dir). --hands is the total;\n"
                     "job 0 plays --seed itself, so --jobs 1 is the one game of that seed")
          ->check(apps::WholeNumber(1, sim::kMaxJobs));
  app.add_option("--flush-journal", journalFile, "")->group("");  // for the kill-safety test
  // Also for it: killed at a durable moment, with notes; and the skin shop on every visit.
  std::string killAt, killNotes;
  bool visitShop = false;
  app.add_option("--kill-at", killAt, "")->group("")->check([](const std::string& v) {
    return sim::KillPoint::Parse(v) ? std::string() : "expected kind:n[:before|:after]";
  });
  app.add_option("--kill-notes", killNotes, "")->group("");
  app.add_flag("--visit-shop", visitShop, "")->group("");
  app.set_version_flag("--version", std::string("holdem-sim ") + apps::kVersion);
  if (const auto status = apps::ParseCommandLine(app, argc, argv, "holdem-sim")) return *status;

  // A data folder that is a file would fail only at the first save, after every hand.
  struct stat dataDirStat {};
  if (!dataDir.empty() && ::stat(dataDir.c_str(), &dataDirStat) == 0 && !S_ISDIR(dataDirStat.st_mode)) {
    std::cerr << "holdem-sim: --data-dir: " << dataDir << " is a file, not a folder\n";
    return apps::kUsageError;
  }

  std::ofstream history;
  if (!historyFile.empty()) {
    history.open(historyFile, std::ios::out | std::ios::trunc);
    if (!history) {
      std::cerr << "holdem-sim: cannot write " << historyFile << "\n";
      return 2;
    }
  }
  FlushJournal journal(journalFile);
  if (!journalFile.empty() && !journal.Open()) {
    std::cerr << "holdem-sim: cannot write " << journalFile << "\n";
    return 2;
  }

  engine::Log::SetQuiet(true);
  sim::SimOptions options;
  options.strategy = *sim::ParseStrategy(strategy);
  options.level = level;
  options.seed = seed;
  options.freeMode = freeMode;
  options.everyFrame = everyFrame;
  options.fps = fps;
  options.dataDir = dataDir;
  if (wallet >= 0) options.wallet = wallet;
  options.leaveAfterHands = leaveAfter;
  options.killAt = killAt;
  options.killNotes = killNotes;
  options.visitShop = visitShop;

  // A kept folder is one player's device; several games need a folder each, so they
  // are played there only when asked for.
  if (jobsOption->count() == 0) jobs = dataDir.empty() ? sim::UsableCores() : 1;
  jobs = static_cast<int>(std::min<std::int64_t>(jobs, hands));

  // A kept folder numbers its hands on from its last run, and the virtual calendar starts
  // after that run's last hand, so the files' times go on rising.
  std::optional<sim::HandNumbers> numbers;
  if (history.is_open()) {
    if (first->count() > 0) {
      numbers.emplace(firstHandNumber);
    } else if (dataDir.empty()) {
      numbers.emplace();
    } else {
      numbers.emplace(std::filesystem::path(dataDir));
      if (!numbers->Kept())
        std::cerr << "holdem-sim: cannot keep the hand numbers in " << dataDir
                  << " (another run holds them, or the folder is not writable); this run's hands get numbers of "
                     "their own\n";
      if (const auto last = numbers->LastDealt()) options.start = std::max(options.start, last->AddSeconds(1));
    }
  }

  // Each job gets a seed, a share of the hands, a block of the hand numbers and, with a
  // kept folder, a folder of its own: job 0 the folder itself, job k its job-k.
  std::vector<std::unique_ptr<Job>> work;
  std::mutex numbersMutex;
  const std::int64_t room = sim::JobNumberRoom(hands, jobs);
  const std::int64_t firstOfRun = numbers && jobs > 1 ? numbers->Reserve(room * jobs) : 0;
  for (int k = 0; k < jobs; ++k) {
    auto job = std::make_unique<Job>();
    job->options = options;
    job->options.seed = sim::JobSeed(seed, k);
    if (!dataDir.empty() && k > 0) job->options.dataDir = std::filesystem::path(dataDir) / ("job-" + std::to_string(k));
    job->hands = sim::JobHands(hands, jobs, k);
    if (k == 0) job->journal = &journal;  // the kill-safety test watches one store
    if (numbers && jobs == 1) {
      job->numbers = &*numbers;
      job->history = &history;
    } else if (numbers) {
      job->firstNumber = firstOfRun + k * room;
      job->numbers = &job->ownNumbers.emplace(*job->firstNumber, *job->firstNumber + room);
      job->runNumbers = &*numbers;
      job->runNumbersMutex = &numbersMutex;
      if (k == 0) {
        job->history = &history;
      } else {
        job->spool = std::make_unique<Spool>(historyFile);
        if (!job->spool->Open()) {
          std::cerr << "holdem-sim: cannot write a temporary file next to " << historyFile << "\n";
          return 2;
        }
        job->history = &job->spool->Text();
      }
    }
    work.push_back(std::move(job));
  }

  ProgressBar bar(hands);
  sim::SimReport report;
  if (jobs == 1) {
    work[0]->Run([&](const sim::SimReport& r) { bar.Show(r.handsPlayed, r.HandsPerSecond()); });
    report = work[0]->report;
  } else {
    const auto t0 = std::chrono::steady_clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (auto& job : work) {
      threads.emplace_back([&finished, j = job.get()] {
        try {
          j->Run();
        } catch (...) {
          j->error = std::current_exception();
        }
        finished.fetch_add(1, std::memory_order_release);
      });
    }
    auto doneSoFar = [&] {
      std::int64_t done = 0;
      for (const auto& job : work) done += job->done.load(std::memory_order_relaxed);
      return done;
    };
    while (finished.load(std::memory_order_acquire) < jobs) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const double s = seconds();
      bar.Show(doneSoFar(), s > 0 ? static_cast<double>(doneSoFar()) / s : 0);
    }
    for (auto& t : threads) t.join();
    for (const auto& job : work)
      if (job->error) std::rethrow_exception(job->error);
    std::vector<sim::SimReport> parts;
    for (const auto& job : work) parts.push_back(job->report);
    report = sim::MergeReports(parts, seconds());
    bar.Show(report.handsPlayed, report.HandsPerSecond());
  }
  bar.Done();

  bool historyWritten = true;
  if (history.is_open()) {
    for (const auto& job : work)
      if (job->spool) historyWritten = job->spool->CopyTo(history) && historyWritten;
    historyWritten = static_cast<bool>(history.flush()) && historyWritten;
  }

  if (json) {
    if (jobs == 1) {
      std::cout << sim::ToJson(report).dump(2) << "\n";
    } else {
      std::vector<sim::SimReport> parts;
      std::vector<std::optional<std::int64_t>> firstNumbers;
      for (const auto& job : work) {
        parts.push_back(job->report);
        firstNumbers.push_back(job->firstNumber);
      }
      std::cout << sim::ToJson(report, parts, firstNumbers).dump(2) << "\n";
    }
  } else {
    std::cout << report.ToText();
  }
  // A broken invariant is a fault of the game; a run that could not play its hands, or
  // write them, did not do what it was asked.
  if (report.invariantViolations > 0) return 1;
  if (!historyWritten) {
    std::cerr << "holdem-sim: cannot write " << historyFile << " (the disk is full?)\n";
    return 3;
  }
  return report.stoppedEarly.empty() ? 0 : 3;
}
