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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "economy/gem_manager.h"
#include "economy/mission_manager.h"
#include "economy/skin_catalog.h"
#include "game/keys.h"
#include "host/java_activity_emulator.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/settings_store.h"
#include "sim/sim_kill_switch.h"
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

// holdem-sim on `dir` with these options after the usual ones, its output thrown away.
pid_t StartSimulator(const std::filesystem::path& dir, int seed, const std::vector<std::string>& more) {
  std::vector<std::string> args = {"holdem-sim", "--data-dir", dir.string(), "--seed", std::to_string(seed),
                                   "--strategy", "random"};
  if (std::find(more.begin(), more.end(), "--hands") == more.end()) {
    args.push_back("--hands");
    args.push_back("100000000");
  }
  args.insert(args.end(), more.begin(), more.end());
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, STDOUT_FILENO);
  ::dup2(null, STDERR_FILENO);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(HOLDEM_SIM_PATH, argv.data());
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
    const pid_t pid = StartSimulator(dir.path, round, {"--flush-journal", journal.string()});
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
    const pid_t pid = StartSimulator(dir.path, round, {"--hand-history", history.string()});
    ASSERT_GT(pid, 0);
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

namespace {

// The two files a restart finds, as they are on disk.
struct DiskState {
  Entries game, host;
  static int Int(const Entries& e, const char* key) {
    auto it = e.find(key);
    return it == e.end() ? 0 : std::get<std::int32_t>(it->second);
  }
  int Game(const char* key) const { return Int(game, key); }
  long long Chips() const {  // what a restart gives the player: the wallet and a table's stack
    return static_cast<long long>(Game(Keys::INT_NUM_CHIP)) + Game(Keys::INT_TABLE_STACK);
  }
  long long Gems() const { return Int(host, "gems"); }
  int Day() const { return Game(Keys::INT_CUR_YEAR) * 400 + Game(Keys::INT_CUR_MONTH) * 32 + Game(Keys::INT_CUR_DAY); }
};

bool ReadDisk(const std::filesystem::path& dir, DiskState& d) {
  engine::LogCapture quiet;
  d.game = engine::SettingsStore(dir / engine::kSettingsFileName).Entries();
  d.host = engine::SettingsStore(dir / CorvalenGame::Core::JavaActivityEmulator::kHostFileName).Entries();
  return !HasCorruptCopy(dir);
}

// The gems owed for what the files show done from one state to the next on the same day:
// the gem missions claimed, less the skins bought.
long long GemsOwedOnDisk(const DiskState& from, const DiskState& to) {
  long long owed = 0;
  if (!from.Game(Keys::INT_MISSION2_CLAIMED) && to.Game(Keys::INT_MISSION2_CLAIMED)) owed += MissionManager::kGemReward;
  if (!from.Game(Keys::INT_MISSION3_CLAIMED) && to.Game(Keys::INT_MISSION3_CLAIMED))
    owed += MissionManager::ChallengeReward(to.Game(Keys::INT_DAILY_CHALLENGE_TYPE));
  for (int skin = std::max(2, from.Game(Keys::INT_AVAILABLE_CHIP_SKIN)); skin < to.Game(Keys::INT_AVAILABLE_CHIP_SKIN); ++skin)
    owed -= SkinCatalog::kSkins.at(static_cast<std::size_t>(skin)).price;
  return owed;
}

// What the game's journal of gem requests still moves between the host and the files: an
// add the host has not applied is owed to the player; a skin the host was paid for, that
// the file does not show unlocked yet, still has its price to come off the skins. Empty
// when the journal cannot be told apart against the host's balance.
std::optional<long long> Unsettled(const DiskState& d) {
  auto it = d.game.find(Keys::STR_PENDING_GEMS);
  if (it == d.game.end()) return 0;
  const auto* text = std::get_if<std::string>(&it->second);
  if (!text) return std::nullopt;
  long long owed = 0;
  for (const GemManager::Pending& p : GemManager::Parse(*text)) {
    bool applied = false;
    if (p.sent) {
      if (!p.base) return std::nullopt;
      applied = d.Gems() == p.Applied();
      if (!applied && d.Gems() != *p.base) return std::nullopt;
    }
    using Kind = GemManager::Pending::Kind;
    if (p.kind == Kind::Earn && !applied) owed += p.amount;
    if (p.kind == Kind::Skin && applied) owed += p.amount;
    if (p.kind == Kind::Spend && applied) return std::nullopt;  // these runs never peek
  }
  return owed;
}

bool JournalEmpty(const DiskState& d) { return !d.game.contains(Keys::STR_PENDING_GEMS); }

// A moment a player can reach only a few times (skins to buy, the day's missions) is made
// reachable again the way a new day or a new catalogue would: the files are set back before
// the round (and the host's gems topped up), and the ledger starts from the files as set.
// Neither skins nor gems are touched while a gem request is journalled: the restart tells
// what became of it from the host's balance and the skin on offer.
// Returns the deepest write of the kind a run can then reach, or 0 when the files cannot be set.
int Ready(const std::filesystem::path& dir, sim::DurableMoment kind, int deepest, DiskState& now) {
  const bool settled = JournalEmpty(now);
  const bool skins = settled && kind == sim::DurableMoment::SkinUnlock && now.Game(Keys::INT_AVAILABLE_CHIP_SKIN) > 2;
  const bool claims = kind == sim::DurableMoment::Claim &&
                      (now.Game(Keys::INT_MISSION1_CLAIMED) || now.Game(Keys::INT_MISSION2_CLAIMED));
  const bool gems = settled && now.Gems() < 20000;
  if (skins || claims) {
    engine::LogCapture quiet;
    engine::SettingsStore store(dir / engine::kSettingsFileName);
    if (skins) {
      store.SetInt(Keys::INT_AVAILABLE_CHIP_SKIN, 2);
      store.SetInt(Keys::INT_CHIP_SKIN_INDEX, 0);
    }
    if (claims) {
      for (const char* key : {Keys::INT_MISSION1_CLAIMED, Keys::INT_MISSION2_CLAIMED, Keys::INT_MISSION3_CLAIMED})
        store.SetInt(key, 0);
    }
    if (!store.Flush()) return 0;
  }
  if (gems) {
    engine::LogCapture quiet;
    engine::SettingsStore host(dir / CorvalenGame::Core::JavaActivityEmulator::kHostFileName);
    host.SetInt("gems", 100000);
    if (!host.Flush()) return 0;
  }
  if ((skins || claims || gems) && !ReadDisk(dir, now)) return 0;
  // Four skins to buy; the hands and chips missions come within a few hands, the bonus hand
  // only with its hand.
  if (kind == sim::DurableMoment::SkinUnlock) return std::min(deepest, 4);
  if (kind == sim::DurableMoment::Claim) return std::min(deepest, 2);
  return deepest;
}

struct Notes {
  std::vector<long long> startChips, startGems;
  std::vector<std::string> leaks;
  bool killed = false;
  std::string kind, side, gap;
  long long gemsInMemory = 0;
  long long gemsForHands = 0;  // awarded for won hands whose result the game's file holds
};

Notes ReadNotes(const std::filesystem::path& file) {
  Notes n;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string what;
    words >> what;
    if (what == "start") {
      long long chips = 0, gems = 0;
      words >> chips >> gems;
      n.startChips.push_back(chips);
      n.startGems.push_back(gems);
    } else if (what == "leak") {
      n.leaks.push_back(line);
    } else if (what == "kill") {
      long long nth = 0;
      n.killed = static_cast<bool>(words >> n.kind >> nth >> n.side >> n.gap >> n.gemsInMemory >> n.gemsForHands);
    }
  }
  return n;
}

// One folder killed round after round; what went wrong is kept as text for the test's
// thread to report.
struct Chain {
  std::map<std::string, int> killed;  // by "kind side"
  std::map<std::string, int> unreached;
  std::map<std::string, int> journalled;  // kills that left a gem request for the restart, by "kind side"
  long long gemsJournalled = 0;
  std::vector<std::string> faults;
};

void RunChain(const std::filesystem::path& dir, int chain, int firstSlot, int rounds, int deepest, Chain& out) {
  auto fault = [&](int round, const std::string& point, const std::string& what) {
    if (out.faults.size() < 40)
      out.faults.push_back("folder " + std::to_string(chain) + " round " + std::to_string(round) + " (" + point + "): " + what);
  };
  {
    // Gems for every skin, so that unlocks happen from the start.
    engine::SettingsStore host(dir / CorvalenGame::Core::JavaActivityEmulator::kHostFileName);
    host.SetInt("gems", 100000);
    if (!host.Flush()) return fault(0, "", "cannot write the host file");
  }
  constexpr int kKinds = sim::kDurableMomentCount;
  std::mt19937 dice(20261225 + static_cast<unsigned>(chain));
  DiskState before;
  if (!ReadDisk(dir, before)) return fault(0, "", "unreadable files at the start");
  for (int round = 0; round <= rounds; ++round) {
    // Every kind on both sides in turn, at one of its first few writes of a run; the folders
    // take the slots one after another.
    const int slot = firstSlot + round;
    const auto kind = static_cast<sim::DurableMoment>((slot / 2) % kKinds);
    const bool beforeWrite = slot % 2 == 1;
    const int reachable = Ready(dir, kind, deepest, before);
    if (reachable == 0) return fault(round, "", "cannot prepare the files");
    const int nth = std::uniform_int_distribution<int>(1, reachable)(dice);
    std::string point = std::string(sim::MomentName(kind)) + ":" + std::to_string(nth) + (beforeWrite ? ":before" : ":after");
    const std::filesystem::path notesFile = dir / "notes.txt";
    std::filesystem::remove(notesFile);
    std::vector<std::string> args = {"--kill-at", point, "--kill-notes", notesFile.string(), "--visit-shop",
                                     "--leave-after", std::to_string(1 + round % 4)};
    if (round == rounds) {  // the last restart, to see what the last kill left; not killed
      args = {"--hands", "1", "--kill-notes", notesFile.string()};
      point = "the last restart";
    }
    const pid_t pid = StartSimulator(dir, round + 1000 * chain, args);
    if (pid <= 0) return fault(round, point, "cannot start holdem-sim");
    int status = 0;
    // A moment a run does not reach soon (the day's missions all claimed, say) ends it here.
    for (int waited = 0; ::waitpid(pid, &status, WNOHANG) == 0; ++waited) {
      if (waited == 10000) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const Notes notes = ReadNotes(notesFile);
    for (const std::string& leak : notes.leaks) fault(round, point, leak);
    DiskState after;
    if (!ReadDisk(dir, after)) return fault(round, point, "a file does not load after the kill");

    // The restart starts from what the files held: the wallet and a table's stack, the gems.
    if (!notes.startChips.empty()) {
      if (!before.game.empty() && notes.startChips.front() != before.Chips())
        fault(round, point, "the restart's wallet is " + std::to_string(notes.startChips.front()) + ", the files held " +
                                std::to_string(before.Chips()));
      if (notes.startGems.front() != before.Gems())
        fault(round, point, "the restart's gems are " + std::to_string(notes.startGems.front()) + ", the host's file held " +
                                std::to_string(before.Gems()));
    } else if (!notes.killed) {
      fault(round, point, "the run did not get going");
    }
    if (round == rounds) {
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fault(round, point, "exit " + std::to_string(status));
      break;
    }
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
      fault(round, point, "the simulator ended by itself: " + std::to_string(status));
      break;
    }
    const std::string key = point.substr(0, point.find(':')) + (beforeWrite ? " before" : " after");
    if (!notes.killed) {
      ++out.unreached[key];
    } else {
      ++out.killed[key];
      // Right after a write of the game's file, the store holds the chips the game's ledger
      // says the player owns. A write of the host's file may come in the middle of a frame
      // whose own changes (a wallet refill due in the same frame as a ticket) the game's file
      // gets at the frame's end: every write of that file is checked on its own.
      const bool hostFile = kind == sim::DurableMoment::Gems || kind == sim::DurableMoment::Tickets;
      if (!hostFile && notes.side == "after" && notes.gap != "0" && notes.gap != "-")
        fault(round, point, "the store holds " + notes.gap + " chips more than the game");
      const bool hostWriteUnderWay = beforeWrite && hostFile;
      if (!hostWriteUnderWay && notes.gemsInMemory != after.Gems())
        fault(round, point, "the host holds " + std::to_string(notes.gemsInMemory) + " gems, its file " +
                                std::to_string(after.Gems()));
      const std::optional<long long> was = Unsettled(before), is = Unsettled(after);
      if (!was || !is) {
        fault(round, point, "the journal of gem requests does not tell what the host applied");
      } else if (!notes.startGems.empty() && before.Day() == after.Day()) {
        // Every gem has a cause the files show: the claims, the skins, the hands won, and what
        // the journal still owes to the host or takes from it. Nothing is lost, paid twice or
        // made up.
        const long long owed = before.Gems() + *was + GemsOwedOnDisk(before, after) + notes.gemsForHands;
        const long long held = after.Gems() + *is;
        if (held > owed) fault(round, point, std::to_string(held - owed) + " gems more than the files and the hands won pay for");
        if (held < owed) fault(round, point, std::to_string(owed - held) + " gems lost");
        if (!JournalEmpty(after)) {
          ++out.journalled[key];
          out.gemsJournalled += *is;
        }
      }
    }
    before = after;
  }
}

}  // namespace

// holdem-sim killed on either side of every kind of durable write (claims, skins, buy-ins,
// leaves, results, won hands, refills, table stacks, tickets, gems), round after round on
// each of a few folders. The chips are exact across every restart: right after a write the
// store holds what the killed game's own ledger (checked every frame) says the player owns,
// and the restart starts from the files. The gems too: the host's file never lags its
// balance, the restart starts from it, and the host's gems with what the game's journal
// still owes are exactly what the files' claims and skins and the hands won account for.
TEST(KillSafety, EveryDurableMomentKilledKeepsTheChipsAndGemsExact) {
#ifndef HOLDEM_SIM_PATH
  GTEST_SKIP() << "holdem-sim is not built";
#else
  constexpr int kKinds = sim::kDurableMomentCount;
  const int kills = static_cast<int>(soak_support::Size("HOLDEM_SOAK_DURABLE_KILLS", 2 * kKinds, 10000));
  const int deepest = static_cast<int>(soak_support::Size("HOLDEM_SOAK_DURABLE_DEPTH", 2, 12));
  const int folders = std::max(1, static_cast<int>(soak_support::Size("HOLDEM_SOAK_DURABLE_FOLDERS", 4, 4)));
  std::vector<std::unique_ptr<soak_support::TempDir>> dirs;
  std::vector<Chain> chains(static_cast<std::size_t>(folders));
  std::vector<std::thread> threads;
  int firstSlot = 0;
  for (int f = 0; f < folders; ++f) {
    dirs.push_back(std::make_unique<soak_support::TempDir>("durable"));
    const int rounds = kills / folders + (f < kills % folders ? 1 : 0);
    threads.emplace_back(RunChain, dirs.back()->path, f, firstSlot, rounds, deepest, std::ref(chains[static_cast<std::size_t>(f)]));
    firstSlot += rounds;
  }
  for (std::thread& t : threads) t.join();

  std::ostringstream table;
  int total = 0, unreached = 0, journalled = 0;
  long long gemsJournalled = 0;
  for (int k = 0; k < kKinds; ++k) {
    for (const char* side : {"before", "after"}) {
      const std::string key = std::string(sim::MomentName(static_cast<sim::DurableMoment>(k))) + " " + side;
      int n = 0, missed = 0, left = 0;
      for (Chain& c : chains) {
        n += c.killed[key];
        missed += c.unreached[key];
        left += c.journalled[key];
      }
      total += n;
      unreached += missed;
      journalled += left;
      table << "  " << key << ": " << n << " killed, " << missed << " not reached, " << left << " left a gem request\n";
      RecordProperty("kills " + key, n);
      if (kills >= 2 * kKinds) {
        EXPECT_GT(n, 0) << "never killed at " << key;
      }
    }
  }
  for (const Chain& c : chains) {
    gemsJournalled += c.gemsJournalled;
    for (const std::string& f : c.faults) ADD_FAILURE() << f;
  }
  RecordProperty("kills", total);
  RecordProperty("rounds_unreached", unreached);
  RecordProperty("kills_leaving_a_gem_request", journalled);
  std::printf("durable kills: %d of %d rounds on %d folders, chips and gems exact; %d kills left %lld gems journalled "
              "for the restart to settle\n%s",
              total, kills, folders, journalled, gemsJournalled, table.str().c_str());
#endif
}

// The emulated host keeps a gem reward the moment it is asked, as a server would, and is
// asked only once the claim is on disk: a kill at any moment after the claim's write finds
// the reward in the host's file, and the host's file never holds a reward whose claim is
// not on disk (a restart would pay it again).
TEST(KillSafety, AGemRewardReachesTheHostsFileWithTheClaimAndNeverBeforeIt) {
  struct Case {
    const char* button;
    const char* claimed;
    int reward;
  };
  const Case cases[] = {
      {"btClaim2", Keys::INT_MISSION2_CLAIMED, MissionManager::kGemReward},
      {"btClaim3", Keys::INT_MISSION3_CLAIMED, MissionManager::ChallengeReward(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    soak_support::TempDir dir("gem_claim");
    const std::filesystem::path file = dir.path / engine::kSettingsFileName;
    const std::filesystem::path hostFile = dir.path / CorvalenGame::Core::JavaActivityEmulator::kHostFileName;
    {
      engine::LogCapture quiet;
      engine::SettingsStore seed(file);
      SeedToday(seed);
      seed.SetInt(Keys::INT_FIRST_OPEN_USER, Keys::NOT_FIRST_OPEN_USER);
      ASSERT_TRUE(seed.Flush());
    }
    GameWorld::Options o;
    o.settingsFile = file;
    GameWorld w(o);
    int gemsAtStart = -1, hostWrites = 0;
    engine::SettingsStore::flushWatcher = [&](const engine::SettingsStore& store, bool durable) {
      if (!durable || store.File() != hostFile || store.GetInt("gems") == gemsAtStart) return;
      ++hostWrites;
      engine::LogCapture quiet;
      EXPECT_EQ(engine::SettingsStore(file).GetInt(c.claimed), 1) << "the host holds a reward whose claim is not on disk";
    };
    gemsAtStart = CorvalenGame::Core::JavaActivityEmulator::Instance->numCoin;
    ASSERT_TRUE(w.TapWhenReady("missionButton"));
    ASSERT_TRUE(w.TapWhenReady(c.button));
    w.Step();
    engine::SettingsStore::flushWatcher = nullptr;
    engine::LogCapture quiet;
    EXPECT_EQ(engine::SettingsStore(file).GetInt(c.claimed), 1);
    EXPECT_EQ(engine::SettingsStore(hostFile).GetInt("gems"), gemsAtStart + c.reward)
        << "a kill now would lose the reward";
    EXPECT_EQ(hostWrites, 1);
  }
}
