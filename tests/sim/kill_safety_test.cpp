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
#include <functional>
#include <map>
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
#include "support/world_fixture.h"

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

namespace {

using table_support::GameWorld;
using Entries = std::map<std::string, engine::SettingsStore::Value>;

// A host bridge that kills the process the moment the game makes one named call: what the
// call reports must be on disk by then.
struct KillingBridge : host_support::RecordingHostBridge {
  std::string killOn;
  std::function<void()> die;
  void CallVoidMethod(engine::HostRef object, const std::string& method, const std::string& argument) override {
    RecordingHostBridge::CallVoidMethod(object, method, argument);
    if (method == killOn && die) die();
  }
  void CallVoidMethod(engine::HostRef object, const std::string& method) override {
    RecordingHostBridge::CallVoidMethod(object, method);
    if (method == killOn && die) die();
  }
};

// One moment that changes what the game keeps. The game plays up to it embedded (the test
// answers for the host) and is killed either inside a host call or at the end of the
// frame in which the change shows in memory.
struct Moment {
  const char* name;
  std::function<void(engine::SettingsStore&)> seed;       // what an earlier launch left
  std::function<bool(GameWorld&)> act;                     // false: the moment could not be reached
  std::function<bool(const engine::SettingsStore&)> made;  // the change is made (in memory)
  const char* killAtCall;                                  // or nullptr: the end of the frame
  std::function<void(GameWorld&, const Entries&)> restarted;  // nothing paid twice
};

void SeedToday(engine::SettingsStore& s) {
  // The fixture's clock starts on 1 May 2026: today's missions, all three done.
  s.SetInt(Keys::INT_CUR_DAY, 1);
  s.SetInt(Keys::INT_CUR_MONTH, 5);
  s.SetInt(Keys::INT_CUR_YEAR, 2026);
  s.SetInt(Keys::INT_DAILY_GAME_PLAY, 10);
  s.SetInt(Keys::INT_DAILY_CHIP_EARN, 500);
  s.SetInt(Keys::INT_DAILY_CHALLENGE_TYPE, 0);
  s.SetInt(Keys::INT_DAILY_CHALLENGE_STATE, 1);
  s.SetInt(Keys::INT_NUM_CHIP, 1000);
}

int Stored(const Entries& e, const char* key) {
  auto it = e.find(key);
  return it == e.end() ? -1 : std::get<std::int32_t>(it->second);
}

GameWorld::Options Embedded(const std::filesystem::path& file) {
  GameWorld::Options o;
  o.standAlone = false;
  o.gems = 2000;
  o.settingsFile = file;
  return o;
}

// A claimed mission shows as claimed again after the restart, and its button takes no tap.
void ExpectClaimed(GameWorld& w, const char* button) {
  ASSERT_TRUE(w.TapWhenReady("missionButton"));
  w.Run(0.5);
  EXPECT_FALSE(w.CanTap(button)) << "the reward can be claimed again";
}

}  // namespace

TEST(KillSafety, EveryChangeToTheKeptStateIsOnDiskWhenTheGameIsKilledRightAfterIt) {
  const std::vector<Moment> moments = {
      {"claim the chip mission", SeedToday,
       [](GameWorld& w) { return w.TapWhenReady("missionButton") && w.TapWhenReady("btClaim1"); },
       [](const engine::SettingsStore& s) { return s.GetInt(Keys::INT_MISSION1_CLAIMED) == 1; }, nullptr,
       [](GameWorld& w, const Entries& atKill) {
         EXPECT_EQ(Stored(atKill, Keys::INT_NUM_CHIP), 2000);
         EXPECT_EQ(w.Wallet(), 2000);
         ExpectClaimed(w, "btClaim1");
       }},
      {"claim the gem mission", SeedToday,
       [](GameWorld& w) { return w.TapWhenReady("missionButton") && w.TapWhenReady("btClaim2"); },
       [](const engine::SettingsStore&) { return false; }, "earnGemFromReward",
       [](GameWorld& w, const Entries&) { ExpectClaimed(w, "btClaim2"); }},
      {"claim the bonus hand", SeedToday,
       [](GameWorld& w) { return w.TapWhenReady("missionButton") && w.TapWhenReady("btClaim3"); },
       [](const engine::SettingsStore&) { return false; }, "earnGemFromReward",
       [](GameWorld& w, const Entries&) { ExpectClaimed(w, "btClaim3"); }},
      {"unlock a skin", SeedToday,
       [](GameWorld& w) {
         if (!w.TapWhenReady("chipShopButton") || !w.TapWhenReady("unlockButton2")) return false;
         w.Step();
         // The host takes the gems and confirms.
         w.Host("setGems", "500");
         w.Host("onConsumeResultReceived");
         return true;
       },
       [](const engine::SettingsStore& s) { return s.GetInt(Keys::INT_AVAILABLE_CHIP_SKIN) == 3; }, nullptr,
       [](GameWorld& w, const Entries&) {
         EXPECT_EQ(w.world.settings().GetInt(Keys::INT_AVAILABLE_CHIP_SKIN), 3) << "the gems are spent";
       }},
      {"select a skin", SeedToday,
       [](GameWorld& w) { return w.TapWhenReady("chipShopButton") && w.TapWhenReady("selectButton1"); },
       [](const engine::SettingsStore& s) { return s.GetInt(Keys::INT_CHIP_SKIN_INDEX) == 1; }, nullptr,
       [](GameWorld& w, const Entries&) { EXPECT_EQ(w.world.settings().GetInt(Keys::INT_CHIP_SKIN_INDEX), 1); }},
      {"buy in", SeedToday, [](GameWorld& w) { return w.TapWhenReady("playButton"); },
       [](const engine::SettingsStore&) { return false; }, "addGamePlayHP",
       [](GameWorld& w, const Entries& atKill) {
         EXPECT_EQ(Stored(atKill, Keys::INT_NUM_CHIP), 500);
         // The wallet is never above what it held before the buy-in.
         EXPECT_LE(w.Wallet(), 1000);
         EXPECT_GE(w.Wallet(), 500);
       }},
      {"leave the table", SeedToday,
       [](GameWorld& w) { return w.OpenTable() && w.Tap("leaveButton") && w.TapWhenReady("alertButton"); },
       [](const engine::SettingsStore& s) { return s.GetInt(Keys::INT_NUM_CHIP) > 500; }, nullptr,
       [](GameWorld& w, const Entries& atKill) {
         w.Run(1);
         EXPECT_EQ(w.Wallet(), Stored(atKill, Keys::INT_NUM_CHIP)) << "the stack came back twice or not at all";
       }},
      {"show a hand's result", SeedToday, [](GameWorld& w) { return w.OpenTable() && w.Tap("foldButton"); },
       [](const engine::SettingsStore& s) { return s.GetInt(Keys::INT_DAILY_GAME_PLAY) == 11; }, nullptr,
       [](GameWorld& w, const Entries&) {
         EXPECT_EQ(w.world.settings().GetInt(Keys::INT_DAILY_GAME_PLAY), 11) << "the hand counted twice or not at all";
       }},
      {"refill the wallet",
       [](engine::SettingsStore& s) {
         SeedToday(s);
         s.SetInt(Keys::INT_NUM_CHIP, 400);
         const engine::DateTime due{2026, 5, 1, 12, 0, 2};
         s.SetInt(Keys::INT_RECOVER_YEAR_CHIP, due.year);
         s.SetInt(Keys::INT_RECOVER_MONTH_CHIP, due.month);
         s.SetInt(Keys::INT_RECOVER_DAY_CHIP, due.day);
         s.SetInt(Keys::INT_RECOVER_HOUR_CHIP, due.hour);
         s.SetInt(Keys::INT_RECOVER_MINUTE_CHIP, due.minute);
         s.SetInt(Keys::INT_RECOVER_SECOND_CHIP, due.second);
       },
       [](GameWorld&) { return true; },
       [](const engine::SettingsStore& s) { return s.GetInt(Keys::INT_NUM_CHIP) == 900; }, nullptr,
       [](GameWorld& w, const Entries&) {
         w.Run(2);
         EXPECT_EQ(w.Wallet(), 900) << "the refill was paid twice";
       }},
  };

  for (const Moment& m : moments) {
    SCOPED_TRACE(m.name);
    soak_support::TempDir dir("moment");
    const std::filesystem::path file = dir.path / engine::kSettingsFileName;
    {
      engine::LogCapture quiet;
      engine::SettingsStore seed(file);
      m.seed(seed);
      seed.SetInt(Keys::INT_FIRST_OPEN_USER, Keys::NOT_FIRST_OPEN_USER);
      ASSERT_TRUE(seed.Flush());
    }
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      GameWorld w(Embedded(file));
      KillingBridge killer;
      // The store as the game holds it at the instant of the kill, for the parent to compare.
      auto die = [&] {
        const std::string held = engine::SettingsStore::Encode(w.world.settings().Entries());
        if (::write(fds[1], held.data(), held.size()) != static_cast<ssize_t>(held.size())) ::_exit(3);
        ::kill(::getpid(), SIGKILL);
      };
      if (m.killAtCall) {
        killer.killOn = m.killAtCall;
        killer.die = die;
        w.world.SetHostBridge(&killer);
      }
      if (!m.act(w)) ::_exit(2);
      for (int frame = 0; frame < 60 * 30; ++frame) {
        w.Step();
        if (m.made(w.world.settings())) die();
      }
      ::_exit(4);  // the moment never came
    }
    ::close(fds[1]);
    std::string held;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) held.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the game did not reach the moment (exit " << WEXITSTATUS(status) << ")";
    Entries atKill;
    ASSERT_EQ(engine::SettingsStore::Decode(held, atKill), "");

    Entries onDisk;
    {
      engine::LogCapture log;
      onDisk = engine::SettingsStore(file).Entries();
      EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    }
    EXPECT_EQ(onDisk, atKill) << "the file does not hold what the game held when it was killed";

    GameWorld again(Embedded(file));
    m.restarted(again, atKill);
  }
}

// A run killed while it writes its hand history must not have handed out numbers the next
// run on the folder gives again, nor left the next run to start before its last hand.
TEST(KillSafety, KilledRunsNeverGiveAHandNumberAgain) {
#ifndef HOLDEM_SIM_PATH
  GTEST_SKIP() << "holdem-sim is not built";
#else
  const int rounds = static_cast<int>(soak_support::Size("HOLDEM_SOAK_KILLS", 8, 100));
  soak_support::TempDir dir("kill_history");
  std::mt19937 dice(20261224);
  std::uniform_int_distribution<int> killAfterMs(50, 500);
  std::map<long long, int> numberRound;
  std::string lastTime;
  int hands = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::filesystem::path history = dir.path / ("hands" + std::to_string(round) + ".txt");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      const std::string seed = std::to_string(round);
      ::execl(HOLDEM_SIM_PATH, "holdem-sim", "--hands", "100000000", "--data-dir", dir.path.c_str(), "--hand-history",
              history.c_str(), "--seed", seed.c_str(), "--strategy", "random", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(dice)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the simulator ended by itself: " << status;

    // Whole header lines only: the kill may cut the last one short.
    std::ifstream in(history, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    std::size_t at = 0;
    bool first = true;
    for (std::size_t end; (end = all.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string line = all.substr(at, end - at);
      constexpr std::string_view kHead = "PokerStars Hand #";
      if (line.rfind(kHead, 0) != 0) continue;
      const long long number = std::atoll(line.c_str() + kHead.size());
      const std::size_t dash = line.find(") - ");
      ASSERT_NE(dash, std::string::npos) << line;
      const std::string time = line.substr(dash + 4, 19);
      const auto [it, fresh] = numberRound.emplace(number, round);
      EXPECT_TRUE(fresh) << "hand #" << number << " again, first given in round " << it->second;
      if (first && !lastTime.empty()) {
        EXPECT_LT(lastTime, time) << "the run starts before the last one's hands";
      }
      first = false;
      lastTime = time;
      ++hands;
    }
  }
  RecordProperty("hands_checked", hands);
  EXPECT_GT(hands, 0);
#endif
}
