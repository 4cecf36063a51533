// Kill safety: holdem-sim killed with SIGKILL at random moments, again and again, on the
// same data folder. Every restart must load the settings file (never a corrupt one set
// aside, never a first launch again), and the wallet on disk must be the last one the
// killed run flushed. The run writes a journal line after every flush with the wallet and
// the file's inode; a flush replaces the file, so an inode that matches the last line
// means the file holds exactly that flush, and one that does not means a later flush
// landed in the instant before the kill.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/keys.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/settings_store.h"
#include "soak_support.h"

namespace {

struct JournalLine {
  std::string what;  // "load" or "flush"
  long long wallet = 0;
  unsigned long long inode = 0;
};

std::vector<JournalLine> ReadJournal(const std::filesystem::path& file) {
  std::vector<JournalLine> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    JournalLine j;
    if (words >> j.what >> j.wallet >> j.inode) out.push_back(j);
  }
  return out;
}

unsigned long long Inode(const std::filesystem::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

bool HasCorruptCopy(const std::filesystem::path& dir) {
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().find(".corrupt") != std::string::npos) return true;
  return false;
}

pid_t StartSimulator(const std::filesystem::path& dir, const std::filesystem::path& journal, int seed) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, STDOUT_FILENO);
  ::dup2(null, STDERR_FILENO);
  const std::string seedText = std::to_string(seed);
  ::execl(HOLDEM_SIM_PATH, "holdem-sim", "--hands", "100000000", "--data-dir", dir.c_str(), "--flush-journal",
          journal.c_str(), "--seed", seedText.c_str(), "--strategy", "random", static_cast<char*>(nullptr));
  ::_exit(127);
}

}  // namespace

TEST(KillSafety, EveryRestartLoadsWhatTheKilledRunFlushed) {
#ifndef HOLDEM_SIM_PATH
  GTEST_SKIP() << "holdem-sim is not built";
#else
  const int rounds = static_cast<int>(soak_support::Size("HOLDEM_SOAK_KILLS", 12, 500));
  soak_support::TempDir dir("kill");
  const std::filesystem::path settings = dir.path / engine::kSettingsFileName;
  std::mt19937 dice(20261223);
  // Early kills land in the start-up, later ones among a run's flushes.
  std::uniform_int_distribution<int> killAfterMs(5, 600);

  std::size_t linesSeen = 0;
  int exact = 0, loadsChecked = 0;
  bool onDisk = false;  // the last round left a settings file to load
  long long walletOnDisk = -1;
  unsigned long long inodeOnDisk = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::filesystem::path journal = dir.path / ("journal" + std::to_string(round) + ".txt");
    const pid_t pid = StartSimulator(dir.path, journal, round);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(dice)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the simulator ended by itself: " << status;

    const std::vector<JournalLine> lines = ReadJournal(journal);
    linesSeen += lines.size();
    // The restart read what the previous run left: the same file, the same wallet.
    if (!lines.empty() && lines.front().what == "load") {
      ++loadsChecked;
      if (onDisk) {
        EXPECT_EQ(lines.front().inode, inodeOnDisk);
        EXPECT_EQ(lines.front().wallet, walletOnDisk);
      }
    }
    ASSERT_FALSE(HasCorruptCopy(dir.path)) << "a settings file was found unreadable and set aside";
    if (!std::filesystem::exists(settings)) {
      for (const JournalLine& j : lines) EXPECT_NE(j.what, "flush") << "a flushed file is gone";
      continue;
    }
    engine::LogCapture quiet;
    engine::SettingsStore store(settings);
    ASSERT_FALSE(HasCorruptCopy(dir.path)) << "the settings file does not load";
    ASSERT_TRUE(store.HasKey(Keys::INT_NUM_CHIP));
    onDisk = true;
    walletOnDisk = store.GetInt(Keys::INT_NUM_CHIP);
    inodeOnDisk = Inode(settings);
    // The last flush the run wrote down is what the file holds, unless the file was
    // replaced once more after that line (then it holds a newer flush).
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      if (it->what != "flush") continue;
      if (it->inode == inodeOnDisk) {
        EXPECT_EQ(walletOnDisk, it->wallet) << "the wallet lost a flushed value";
        ++exact;
      }
      break;
    }
  }
  RecordProperty("restarts_checked", loadsChecked);
  RecordProperty("flushes_checked", exact);
  EXPECT_GT(loadsChecked, 0);
  EXPECT_GT(exact, 0) << "no round was killed after a flush; " << linesSeen << " journal lines";
#endif
}
