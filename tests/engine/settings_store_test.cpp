#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/settings_store.h"
#include "engine/world.h"

namespace fs = std::filesystem;

namespace {

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("holdem-settings-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(std::random_device{}()));
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

TEST(SettingsStoreTest, ValuesSurviveAFlushAndReload) {
  TempDir dir;
  const auto file = dir.path / "sub" / "settings.dat";
  {
    engine::SettingsStore s(file);
    EXPECT_FALSE(s.HasKey("NUMCHIP"));
    s.SetInt("NUMCHIP", 1000);
    s.SetInt("numchip", -7);  // keys are case-sensitive
    s.SetFloat("f", 0.1f);
    s.SetString("weird key\twith\nbreaks\\", "text\twith\nbreaks\\");
    ASSERT_TRUE(s.Flush());
  }
  engine::SettingsStore s(file);
  EXPECT_EQ(s.GetInt("NUMCHIP"), 1000);
  EXPECT_EQ(s.GetInt("numchip"), -7);
  EXPECT_EQ(s.GetFloat("f"), 0.1f);
  EXPECT_EQ(s.GetString("weird key\twith\nbreaks\\"), "text\twith\nbreaks\\");
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST(SettingsStoreTest, AbsentKeysAndWrongTypesGiveTheDefault) {
  engine::LogCapture log;
  engine::SettingsStore s;
  EXPECT_EQ(s.GetInt("missing"), 0);
  EXPECT_EQ(s.GetInt("missing", 5), 5);
  s.SetString("NUMCHIP", "lots");
  EXPECT_EQ(s.GetInt("NUMCHIP", 1000), 1000);
  EXPECT_EQ(s.GetInt("NUMCHIP", 1000), 1000);
  EXPECT_EQ(log.Count("Settings key NUMCHIP does not hold an integer; using the default"), 1u);
  s.DeleteKey("NUMCHIP");
  EXPECT_FALSE(s.HasKey("NUMCHIP"));
  EXPECT_TRUE(s.Flush());  // in-memory store: nothing to write, nothing fails
}

TEST(SettingsStoreTest, UnflushedWritesAreNotOnDisk) {
  TempDir dir;
  const auto file = dir.path / "settings.dat";
  engine::SettingsStore a(file);
  a.SetInt("k", 1);
  a.Flush();
  a.SetInt("k", 2);
  EXPECT_EQ(engine::SettingsStore(file).GetInt("k"), 1);
}

// Corrupt contents of every kind: the store starts empty, says so, and keeps the file.
TEST(SettingsStoreTest, CorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
  TempDir dir;
  const auto file = dir.path / "settings.dat";
  engine::SettingsStore good(file);
  good.SetInt("NUMCHIP", 1234);
  good.Flush();
  std::string valid;
  {
    std::ifstream in(file);
    valid.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string corruptions[] = {
      "",                                         // empty file
      "garbage\x01\xff",                          // not ours
      valid.substr(0, valid.size() / 2),          // torn write
      valid.substr(0, valid.size() - 1) + "0\n",  // bad checksum
      [&] {
        auto v = valid;
        v[v.find("1234")] = '9';
        return v;
      }(),                                         // flipped digit
      valid + "i\tEXTRA\t1\n",                     // data after the end
  };
  int n = 0;
  for (const auto& bad : corruptions) {
    SCOPED_TRACE(n);
    WriteFile(file, bad);
    engine::LogCapture log;
    engine::SettingsStore s(file);
    EXPECT_FALSE(s.HasKey("NUMCHIP"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("is unreadable"), std::string::npos);
    const auto aside = n == 0 ? file.string() + ".corrupt" : file.string() + ".corrupt." + std::to_string(n + 1);
    ASSERT_TRUE(fs::exists(aside)) << aside;
    std::ifstream kept(aside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), bad);
    EXPECT_FALSE(fs::exists(file));
    ++n;
  }
}

// A file that cannot be read is not corrupt: it is left where it is, untouched, and the
// session keeps nothing rather than write a first launch over it.
TEST(SettingsStoreTest, AFileThatCannotBeReadIsLeftAloneAndNothingIsSavedOverIt) {
  struct Case {
    const char* what;
    bool rootBypasses;                                   // root reads it anyway
    std::function<void(const fs::path& file)> breakIt;   // before the load
    std::function<void(const fs::path& file)> mendIt;    // after the load
  };
  std::vector<int> hogs;  // descriptors that use up the process's allowance
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  const rlimit saved = limit;
  const Case cases[] = {
      {"no permission", true, [](const fs::path& f) { fs::permissions(f, fs::perms::none); },
       [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write); }},
      {"a folder in its place (a read error)", false,
       [](const fs::path& f) {
         fs::rename(f, f.string() + ".real");
         fs::create_directory(f);
       },
       [](const fs::path& f) {
         fs::remove(f);
         fs::rename(f.string() + ".real", f);
       }},
      {"too many open files", false,
       [&](const fs::path&) {
         // A small allowance first, so that using it up takes a few descriptors, not thousands.
         limit.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 256);
         ::setrlimit(RLIMIT_NOFILE, &limit);
         for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) hogs.push_back(fd);
       },
       [&](const fs::path&) {
         for (int fd : hogs) ::close(fd);
         hogs.clear();
         ::setrlimit(RLIMIT_NOFILE, &saved);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.rootBypasses && ::geteuid() == 0) continue;
    TempDir dir;
    const auto file = dir.path / "settings.dat";
    {
      engine::SettingsStore good(file);
      good.SetInt("NUMCHIP", 1234);
      ASSERT_TRUE(good.Flush());
    }
    std::string before;
    {
      std::ifstream in(file, std::ios::binary);
      before.assign(std::istreambuf_iterator<char>(in), {});
    }
    engine::LogCapture log;
    c.breakIt(file);
    engine::SettingsStore s(file);
    c.mendIt(file);
    EXPECT_FALSE(s.HasKey("NUMCHIP"));
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_NE(log.Lines()[0].find("cannot be read"), std::string::npos) << log.Lines()[0];
    s.SetInt("NUMCHIP", 1000);  // a first launch's wallet
    EXPECT_FALSE(s.Flush()) << "a session that could not read the file must not write over it";
    EXPECT_EQ(s.CurrentTrouble(), engine::SettingsStore::Trouble::NotLoaded);
    for (const auto& e : fs::directory_iterator(dir.path))
      EXPECT_EQ(e.path().filename().string().find(".corrupt"), std::string::npos) << e.path();
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
  }
}

// A folder that takes no file: every flush fails, says so once, leaves the saved file as
// it was, and the next flush after the folder mends succeeds.
TEST(SettingsStoreTest, AFailingFlushKeepsTheSavedFileAndSucceedsOnceTheDiskTakesItAgain) {
  TempDir dir;
  const auto file = dir.path / "settings.dat";
  engine::SettingsStore s(file);
  s.SetInt("NUMCHIP", 1000);
  ASSERT_TRUE(s.Flush());
  // A directory where the temporary file goes refuses it, whoever runs the test.
  const fs::path blocker = file.string() + ".tmp";
  fs::create_directories(blocker / "x");
  engine::LogCapture log;
  s.SetInt("NUMCHIP", 500);
  EXPECT_FALSE(s.Flush());
  EXPECT_FALSE(s.Flush());
  EXPECT_EQ(s.CurrentTrouble(), engine::SettingsStore::Trouble::NotSaved);
  EXPECT_TRUE(s.HasChanges());
  EXPECT_EQ(log.Lines().size(), 1u) << "a failure that repeats is said once";
  EXPECT_EQ(engine::SettingsStore(file).GetInt("NUMCHIP"), 1000);
  fs::remove_all(blocker);
  EXPECT_TRUE(s.Flush());
  EXPECT_EQ(s.CurrentTrouble(), engine::SettingsStore::Trouble::None);
  EXPECT_EQ(engine::SettingsStore(file).GetInt("NUMCHIP"), 500);
}

TEST(SettingsStoreTest, FlushIntoAnUnwritableFolderFailsAndSaysSo) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  TempDir dir;
  fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
  engine::LogCapture log;
  engine::SettingsStore s(dir.path / "settings.dat");
  s.SetInt("k", 1);
  EXPECT_FALSE(s.Flush());
  EXPECT_EQ(s.GetInt("k"), 1);
  EXPECT_FALSE(log.Lines().empty());
  fs::permissions(dir.path, fs::perms::owner_all);
}

// The world saves the store at the end of every frame that changed it, all of the frame's
// changes in one write, and never when nothing changed.
TEST(WorldSavingTest, OneWriteForAFramesChangesAndNoneWithout) {
  TempDir dir;
  const auto file = dir.path / "settings.dat";
  engine::World world;
  world.SetSettings(std::make_unique<engine::SettingsStore>(file));
  auto& store = world.settings();
  world.Step(0.1);
  EXPECT_EQ(store.FlushCount(), 0u);
  EXPECT_FALSE(fs::exists(file));

  store.SetInt("NUMCHIP", 2000);
  store.SetInt("MISSIONCLAIMED1", 1);
  EXPECT_FALSE(fs::exists(file)) << "nothing is written in the middle of a frame";
  world.Step(0.1);
  EXPECT_EQ(store.FlushCount(), 1u);
  EXPECT_EQ(engine::SettingsStore(file).GetInt("MISSIONCLAIMED1"), 1);
  EXPECT_EQ(engine::SettingsStore(file).GetInt("NUMCHIP"), 2000);

  struct Case {
    const char* what;
    std::function<void(engine::SettingsStore&)> write;
    std::size_t flushes;  // after the frame
  };
  const Case cases[] = {
      {"no write", [](engine::SettingsStore&) {}, 1},
      {"the value it holds", [](engine::SettingsStore& s) { s.SetInt("NUMCHIP", 2000); }, 1},
      {"an absent key deleted", [](engine::SettingsStore& s) { s.DeleteKey("absent"); }, 1},
      {"a new value", [](engine::SettingsStore& s) { s.SetInt("NUMCHIP", 1500); }, 2},
      {"a key deleted", [](engine::SettingsStore& s) { s.DeleteKey("MISSIONCLAIMED1"); }, 3},
      {"another type", [](engine::SettingsStore& s) { s.SetFloat("NUMCHIP", 1500); }, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.write(store);
    world.Step(0.1);
    world.Step(0.1);
    EXPECT_EQ(store.FlushCount(), c.flushes);
  }
  EXPECT_FALSE(engine::SettingsStore(file).HasKey("MISSIONCLAIMED1"));
}

// A child process flushes an ever-growing counter and reports each completed flush over a
// pipe; it is killed at random moments. The file must always load, holding the last
// reported value or the next one (flushed but not yet reported).
TEST(SettingsStoreTest, SurvivesSigkillAtAnyMoment) {
  TempDir dir;
  const auto file = dir.path / "settings.dat";
  std::mt19937 rng(12345);
  int lastSeen = -1;
  for (int round = 0; round < 200; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      engine::Log::SetQuiet(true);
      engine::SettingsStore s(file);
      int v = s.GetInt("counter", 0);
      for (;;) {
        ++v;
        s.SetInt("counter", v);
        // Bulk that makes each flush long enough to be interrupted mid-write.
        for (int k = 0; k < 200; ++k) s.SetInt("pad" + std::to_string(k), v + k);
        if (!s.Flush()) ::_exit(2);
        if (::write(fds[1], &v, sizeof v) != sizeof v) ::_exit(3);
      }
    }
    ::close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(rng)));
    ::kill(pid, SIGKILL);
    int reported = lastSeen, v;
    while (::read(fds[0], &v, sizeof v) == sizeof v) reported = v;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child failed with " << WEXITSTATUS(status);

    engine::LogCapture log;
    engine::SettingsStore s(file);
    ASSERT_TRUE(log.Lines().empty()) << log.Lines()[0];
    const int stored = s.GetInt("counter", -1);
    if (reported < 0) {
      EXPECT_TRUE(stored == -1 || stored == 1) << stored;
    } else {
      EXPECT_TRUE(stored == reported || stored == reported + 1) << "stored " << stored << " reported " << reported;
      if (stored > 0) {
        EXPECT_EQ(s.GetInt("pad7"), stored + 7);
      }
    }
    lastSeen = stored;
  }
}

}  // namespace
