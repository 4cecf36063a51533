// When the player's progress is not being kept, the game says so on screen, once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/settings_store.h"
#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;
using table_support::GameWorld;

struct Folder {
  fs::path path;
  Folder() {
    static int counter = 0;
    path = fs::path(testing::TempDir()) / ("save_trouble_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

bool BannerShown(GameWorld& w) {
  engine::GameObject* banner = w.world.Find("saveTroubleBanner");
  return banner && banner->activeInHierarchy();
}

// Seconds of play in which the banner goes from hidden to shown.
int Showings(GameWorld& w, double seconds) {
  int shows = 0;
  bool was = BannerShown(w);
  const double end = w.Now() + seconds;
  while (w.Now() < end) {
    w.Step();
    const bool is = BannerShown(w);
    shows += is && !was;
    was = is;
  }
  return shows;
}

TEST(SaveTrouble, AFileThatCannotBeReadIsSaidOnScreenOnceInThePlayersLanguage) {
  struct Case {
    const char* country;
    const char* text;
  };
  const Case cases[] = {
      {"US", "Your saved progress could not be read. Nothing is saved this session."},
      {"JP", "セーブデータを読み込めませんでした。今回のプレイは保存されません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country);
    Folder folder;
    const fs::path file = folder.path / "settings.dat";
    fs::create_directories(file);  // a folder where the file should be: it cannot be read
    GameWorld::Options o;
    o.country = c.country;
    o.settingsFile = file;
    GameWorld w(o);
    w.Run(0.5);
    ASSERT_TRUE(BannerShown(w));
    EXPECT_EQ(w.Text("txSaveTrouble"), c.text);
    EXPECT_EQ(w.Wallet(), 1000) << "the game plays on";
    EXPECT_TRUE(w.CanTap("missionButton")) << "the banner takes no input";
    EXPECT_EQ(Showings(w, 30), 0);
    EXPECT_FALSE(BannerShown(w)) << "the banner goes after a while";
    EXPECT_TRUE(fs::is_directory(file)) << "what stood there is left alone";
  }
}

TEST(SaveTrouble, AFlushTheDiskRefusesIsSaidOnceAndTriedAgainLater) {
  Folder folder;
  const fs::path file = folder.path / "settings.dat";
  GameWorld::Options o;
  o.settingsFile = file;
  GameWorld w(o);
  w.Run(0.5);
  EXPECT_FALSE(BannerShown(w));
  ASSERT_TRUE(fs::exists(file));
  // The temporary file cannot be made: every flush fails, as on a full disk.
  fs::create_directories(file.string() + ".tmp/x");
  ASSERT_TRUE(w.OpenTable());  // the buy-in changes the wallet
  w.Step();
  EXPECT_TRUE(BannerShown(w));
  EXPECT_EQ(w.Text("txSaveTrouble"), "Your progress cannot be saved now (storage full or read-only). The game keeps trying.");
  EXPECT_EQ(engine::SettingsStore(file).GetInt(Keys::INT_NUM_CHIP), 1000) << "what was saved stays";
  fs::remove_all(file.string() + ".tmp");
  EXPECT_EQ(Showings(w, 30), 0);
  EXPECT_EQ(engine::SettingsStore(file).GetInt(Keys::INT_NUM_CHIP), 500) << "a later try saved the buy-in";
}

// After a failed save the next try waits a few seconds, but the host's pause (the app
// going to the background, where it may be killed) saves at once.
TEST(SaveTrouble, TheHostsPauseSavesAtOnceWithoutWaitingForTheRetry) {
  Folder folder;
  const fs::path file = folder.path / "settings.dat";
  GameWorld::Options o;
  o.standAlone = false;
  o.settingsFile = file;
  GameWorld w(o);
  w.Run(0.5);
  const fs::path blocker = file.string() + ".tmp";
  fs::create_directories(blocker / "x");
  w.world.settings().SetInt(Keys::INT_CHIP_SKIN_INDEX, 1);
  w.Step();  // this frame's save fails
  fs::remove_all(blocker);
  w.Step();
  EXPECT_NE(engine::SettingsStore(file).GetInt(Keys::INT_CHIP_SKIN_INDEX), 1) << "retried in the very next frame";
  w.Host("gamePause");
  w.Step();
  EXPECT_EQ(engine::SettingsStore(file).GetInt(Keys::INT_CHIP_SKIN_INDEX), 1);
}

}  // namespace
