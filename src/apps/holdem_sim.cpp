// holdem-sim: the real game scene, headless and fast-forwarded on a virtual clock, played
// by a scripted player pressing its controls; prints what happened.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "apps/command_line.h"
#include "apps/sim_report_json.h"
#include "game/keys.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "sim/sim_hand_history.h"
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
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (done < total_ && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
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
  options.fps = fps;
  options.dataDir = dataDir;
  if (wallet >= 0) options.wallet = wallet;
  options.leaveAfterHands = leaveAfter;
  options.killAt = killAt;
  options.killNotes = killNotes;
  options.visitShop = visitShop;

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

  // The launch and flush hooks must be in place before the first launch inside the
  // constructor; the simulator takes them from a holder it is built with.
  std::optional<sim::HandHistoryWriter> writer;
  if (numbers) writer.emplace(history, *numbers);
  sim::Simulator simulator(options, [&](sim::Simulator& s) {
    if (writer) s.onHand = [&](const sim::HandRecord& hand) { writer->Write(hand); };
    if (journal.Open()) {
      s.onLaunch = [&](const engine::SettingsStore& store) { journal.Note("load", store); };
      s.onFlush = [&](const engine::SettingsStore& store) { journal.Note("flush", store); };
    }
  });

  ProgressBar bar(hands);
  constexpr std::int64_t kChunk = 50;
  while (!simulator.Stopped() && simulator.Report().handsPlayed < hands) {
    simulator.Play(std::min(kChunk, hands - simulator.Report().handsPlayed));
    const sim::SimReport r = simulator.Report();
    bar.Show(r.handsPlayed, r.HandsPerSecond());
  }
  bar.Done();

  const sim::SimReport report = simulator.Report();
  if (json) std::cout << sim::ToJson(report).dump(2) << "\n";
  else std::cout << report.ToText();
  // A broken invariant is a fault of the game; a run that could not play its hands did not
  // do what it was asked.
  if (report.invariantViolations > 0) return 1;
  return report.stoppedEarly.empty() ? 0 : 3;
}
