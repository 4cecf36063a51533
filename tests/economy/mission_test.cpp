/*
 * Checks the daily missions from stored counters to paid rewards. A seed puts a day, counters and
 * claims in the settings store, an EconomyWorld starts on it with a chosen clock, and the missions
 * keep or reset that progress by comparing dates. Tests then open the popup and read its texts,
 * colours and buttons. Claims run on into the chip count, the store and the calls made to the
 * host. Seeded progress survives only if its stored day matches the clock's date, so popup tests
 * that seed progress use one date for both.
 */
#include <gtest/gtest.h>

#include "support/economy_world.h"

namespace economy_test {
namespace {

using engine::DateTime;

void SeedMissionDay(engine::SettingsStore& s, int year, int month, int day) {
  s.SetInt(Keys::INT_CUR_YEAR, year);
  s.SetInt(Keys::INT_CUR_MONTH, month);
  s.SetInt(Keys::INT_CUR_DAY, day);
}

// Progress and claims as a day of play would have left them.
struct Progress {
  int plays = 0;
  // Counted in thousands of chips: a stored 500 shows as "500K" and meets the 500K goal.
  int earned = 0;
  // 0 while the bonus challenge is open, 1 once it is done; the popup prints it as the first
  // number of "(0/1)".
  int state = 0;
  // Picks the hand the bonus challenge asks for: 0 a straight, 1 a flush, 2 a full house.
  int type = 0;
  bool claimed[3] = {false, false, false};
};

// Captures p and today by value, so the returned function can run after the caller's objects are
// gone. It writes each field of Progress, even those left at 0, so no counter depends on a
// missing-key default.
std::function<void(engine::SettingsStore&)> SeedProgress(const Progress& p, DateTime today) {
  return [p, today](engine::SettingsStore& s) {
    SeedMissionDay(s, today.year, today.month, today.day);
    s.SetInt(Keys::INT_DAILY_GAME_PLAY, p.plays);
    s.SetInt(Keys::INT_DAILY_CHIP_EARN, p.earned);
    s.SetInt(Keys::INT_DAILY_CHALLENGE_STATE, p.state);
    s.SetInt(Keys::INT_DAILY_CHALLENGE_TYPE, p.type);
    s.SetInt(Keys::INT_MISSION1_CLAIMED, p.claimed[0]);
    s.SetInt(Keys::INT_MISSION2_CLAIMED, p.claimed[1]);
    s.SetInt(Keys::INT_MISSION3_CLAIMED, p.claimed[2]);
  };
}

// Maps loop index 0, 1, 2 to the members numbered 1, 2, 3. Other values fall through to the third,
// so callers keep i below 3.
ClaimButton& Claim(MissionPopup& p, int i) { return *(i == 0 ? p.btClaim1 : i == 1 ? p.btClaim2 : p.btClaim3); }
engine::Text& ProgressText(MissionPopup& p, int i) {
  return *(i == 0 ? p.txProgress1 : i == 1 ? p.txProgress2 : p.txProgress3);
}
engine::CanvasGroup& Row(MissionPopup& p, int i) { return *(i == 0 ? p.cgMission1 : i == 1 ? p.cgMission2 : p.cgMission3); }

TEST(MissionDay, AFirstStartResetsEverythingAndShowsZeroProgress) {
  EconomyWorld w({.start = DateTime{2024, 3, 5, 9, 0, 0}});
  auto& s = w.store();
  EXPECT_EQ(s.GetInt(Keys::INT_CUR_YEAR), 2024);
  EXPECT_EQ(s.GetInt(Keys::INT_CUR_MONTH), 3);
  EXPECT_EQ(s.GetInt(Keys::INT_CUR_DAY), 5);
  for (const char* key : {Keys::INT_DAILY_GAME_PLAY, Keys::INT_DAILY_CHIP_EARN, Keys::INT_DAILY_CHALLENGE_STATE,
                          Keys::INT_MISSION1_CLAIMED, Keys::INT_MISSION2_CLAIMED, Keys::INT_MISSION3_CLAIMED}) {
    EXPECT_TRUE(s.HasKey(key)) << key;
    // The -1 default tells a stored 0 from a missing key, which a default of 0 would hide.
    EXPECT_EQ(s.GetInt(key, -1), 0) << key;
  }
  // Each of the three types is accepted, since the test does not fix which one a new day gets; a
  // missing key would read -1 and fail the lower bound.
  const int type = s.GetInt(Keys::INT_DAILY_CHALLENGE_TYPE, -1);
  EXPECT_GE(type, 0);
  EXPECT_LE(type, 2);

  w.Country("US");
  MissionPopup* p = w.OpenMissionPopup();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->txProgress1->text, "(0/10)");
  EXPECT_EQ(p->txProgress2->text, "(0K/500K)");
  EXPECT_EQ(p->txProgress3->text, "(0/1)");
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Claim(*p, i).button->interactable) << i;
    EXPECT_EQ(Claim(*p, i).txButton->text, "Claim") << i;
    EXPECT_EQ(ProgressText(*p, i).color, p->colorNotComplete) << i;
    EXPECT_FLOAT_EQ(Row(*p, i).alpha(), 1.0f);
  }
  EXPECT_FALSE(p->mask->activeSelf());
  EXPECT_EQ(p->txMission1->text, "Play 10 hands");
  EXPECT_EQ(p->txMission2->text, "Win 500K chips");
}

// Any other date than the stored one is a new day: a stored day after today (a clock set
// back, a damaged file) must not freeze the missions until that day comes.
TEST(MissionDay, AnyOtherDateStartsANewDay) {
  struct Case {
    DateTime stored;
    DateTime today;
    bool newDay;
  };
  const Case cases[] = {
      {{2024, 1, 31}, {2024, 2, 1}, true},     // month compared
      {{2024, 12, 31}, {2025, 1, 1}, true},    // year compared
      {{2024, 3, 5}, {2024, 3, 6}, true},
      {{2024, 3, 5}, {2024, 3, 5, 23, 59, 59}, false},
      {{2024, 3, 5}, {2024, 3, 4}, true},      // clock set back
      {{2024, 3, 20}, {2024, 3, 5}, true},
      {{2025, 1, 1}, {2024, 12, 31}, true},
      {{9999, 12, 31}, {2024, 3, 5}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.ToString() + " -> " + c.today.ToString());
    // Seven plays and one claim act as markers: a kept day still reads 7 and 1, a new day reads 0
    // and 0.
    Progress played;
    played.plays = 7;
    played.claimed[0] = true;
    EconomyWorld w({.start = c.today, .seed = SeedProgress(played, c.stored)});
    EXPECT_EQ(w.store().GetInt(Keys::INT_DAILY_GAME_PLAY), c.newDay ? 0 : 7);
    EXPECT_EQ(w.store().GetInt(Keys::INT_MISSION1_CLAIMED), c.newDay ? 0 : 1);
    const DateTime day = c.newDay ? c.today : c.stored;
    EXPECT_EQ(w.store().GetInt(Keys::INT_CUR_YEAR), day.year);
    EXPECT_EQ(w.store().GetInt(Keys::INT_CUR_MONTH), day.month);
    EXPECT_EQ(w.store().GetInt(Keys::INT_CUR_DAY), day.day);
  }
}

// The date is compared at the start, not while the game runs: 23:59:00 plus 120 seconds is 00:01
// on the 6th, yet the stored day stays 5 and the play still counts.
TEST(MissionDay, AGameRunningPastMidnightKeepsItsDay) {
  EconomyWorld w({.start = DateTime{2024, 3, 5, 23, 59, 0}});
  w.missions->AddGamePlay();
  w.Run(120);
  EXPECT_EQ(w.world.clock().Now().day, 6);
  EXPECT_EQ(w.store().GetInt(Keys::INT_CUR_DAY), 5);
  EXPECT_EQ(w.store().GetInt(Keys::INT_DAILY_GAME_PLAY), 1);
}

TEST(MissionProgress, CountersAccumulateInMemoryAndReachTheDiskAtTheEndOfTheFrame) {
  // Declared before the world, which is given its address, so it is destroyed after the world.
  StoreFile file;
  EconomyWorld w({.storeFile = &file});
  for (int i = 0; i < 3; ++i) w.missions->AddGamePlay();
  w.missions->AddChipEarned(20);
  w.missions->AddChipEarned(480);
  w.missions->CompleteDailyChallenge();
  EXPECT_EQ(w.store().GetInt(Keys::INT_DAILY_GAME_PLAY), 3);
  EXPECT_EQ(w.store().GetInt(Keys::INT_DAILY_CHIP_EARN), 500);
  EXPECT_EQ(w.store().GetInt(Keys::INT_DAILY_CHALLENGE_STATE), 1);
  // Reload reads what has been written out, and before the frame ends that holds no play counter.
  // The step below ends the frame and brings the write.
  EXPECT_FALSE(file.Reload().HasKey(Keys::INT_DAILY_GAME_PLAY));
  w.Step();
  EXPECT_EQ(file.Reload().GetInt(Keys::INT_DAILY_GAME_PLAY), 3);
  EXPECT_EQ(file.Reload().GetInt(Keys::INT_DAILY_CHIP_EARN), 500);
}

TEST(MissionProgress, TheDailyChallengeTakesThePlayersCategoryWhenItIsTheOneAsked) {
  using CorvalenGame::TexasHoldEm::HandType;
  struct Case {
    int storedType, storedState;
    HandType player;
    int stateAfter;
  };
  const Case cases[] = {
      {1, 0, HandType::Flush, 1},
      {1, 1, HandType::Flush, 1},  // already done
      {0, 0, HandType::Straight, 1},
      {2, 0, HandType::FullHouse, 1},
      {0, 0, HandType::Flush, 0},          // a flush is not a straight
      {2, 0, HandType::StraightFlush, 0},  // nor a straight flush a full house
      {3, 0, HandType::FullHouse, 0},      // no such type
      {-1, 0, HandType::Straight, 0},
  };
  EconomyWorld w;
  for (const auto& c : cases) {
    // One world serves all rows, so type and state are both written again each time. Otherwise the
    // 1 left by an earlier row would fail a later row that expects 0.
    w.world.settings().SetInt(Keys::INT_DAILY_CHALLENGE_TYPE, c.storedType);
    w.world.settings().SetInt(Keys::INT_DAILY_CHALLENGE_STATE, c.storedState);
    // The category must match exactly: type 2 with a straight flush leaves the state at 0, though
    // that hand ranks higher. A challenge already done keeps its 1, and types 3 and -1 match
    // nothing.
    w.missions->CheckDailyChallenge(c.player);
    EXPECT_EQ(w.world.settings().GetInt(Keys::INT_DAILY_CHALLENGE_STATE), c.stateAfter)
        << c.storedType << " " << static_cast<int>(c.player);
  }
}

// The first row sits one short of both counting goals and the second exactly on them, so reaching
// a goal is enough. The third shows that counts print uncapped, "(25/10)", and that missions
// complete independently of each other.
TEST(MissionPopupSetup, AMissionCompletesAtItsGoal) {
  struct Case {
    int plays, earned, state;
    bool complete[3];
    const char* texts[3];
  };
  const Case cases[] = {
      {9, 499, 0, {false, false, false}, {"(9/10)", "(499K/500K)", "(0/1)"}},
      {10, 500, 1, {true, true, true}, {"(10/10)", "(500K/500K)", "(1/1)"}},
      {25, 1200, 0, {true, true, false}, {"(25/10)", "(1200K/500K)", "(0/1)"}},
  };
  const DateTime today{2024, 3, 5, 12, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plays);
    Progress progress{.plays = c.plays, .earned = c.earned, .state = c.state};
    EconomyWorld w({.start = today, .seed = SeedProgress(progress, today)});
    w.Country("US");
    MissionPopup* p = w.OpenMissionPopup();
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(ProgressText(*p, i).text, c.texts[i]) << i;
      EXPECT_EQ(ProgressText(*p, i).color, c.complete[i] ? p->colorComplete : p->colorNotComplete) << i;
      EXPECT_EQ(Claim(*p, i).button->interactable, c.complete[i]) << i;
    }
  }
}

// The reward is 1000 * (type + 1), so type 2 gives 3000. The number in mission3Reward and the
// printed one must agree.
TEST(MissionPopupSetup, TheBonusChallengeNamesItsHandAndReward) {
  struct Case {
    int type;
    const char* en;
    const char* ja;
    int reward;
  };
  const DateTime today{2024, 3, 5, 12, 0, 0};
  for (const Case c : {Case{0, "Make a Straight at showdown", "ショーダウンでストレートを完成させる", 1000},
                       Case{1, "Make a Flush at showdown", "ショーダウンでフラッシュを完成させる", 2000},
                       Case{2, "Make a Full House at showdown", "ショーダウンでフルハウスを完成させる", 3000}}) {
    SCOPED_TRACE(c.type);
    for (const char* country : {"US", "JP"}) {
      Progress progress{.type = c.type};
      EconomyWorld w({.start = today, .seed = SeedProgress(progress, today)});
      w.Country(country);
      MissionPopup* p = w.OpenMissionPopup();
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->txMission3->text, std::string(country) == "JP" ? c.ja : c.en);
      EXPECT_EQ(p->mission3Reward, c.reward);
      EXPECT_EQ(p->txMission3Reward->text, "x " + std::to_string(c.reward));
    }
  }
}

// Mission 1 adds 1000 chips at once, so the seeded 400 becomes 1400. Missions 2 and 3 ask the host
// for gems instead: 500 and, for type 2, 3000.
TEST(MissionClaims, EachClaimPaysOnceMarksItselfAndDimsItsRow) {
  const DateTime today{2024, 3, 5, 12, 0, 0};
  Progress progress{.plays = 10, .earned = 500, .state = 1, .type = 2};
  EconomyWorld w({.start = today, .seed = [&](engine::SettingsStore& s) {
                    SeedProgress(progress, today)(s);
                    SeedWallet(s, 400, today.AddSeconds(100));
                  }});
  w.Step();
  w.Country("US");
  // HostCalls returns the calls made since it was last read, so this read discards those from the
  // start-up and the later comparisons see only the claims.
  w.HostCalls();
  MissionPopup* p = w.OpenMissionPopup();
  ASSERT_NE(p, nullptr);
  w.Run(0.3);  // the background fades in before it takes input

  ASSERT_TRUE(w.world.Press("btClaim1"));
  EXPECT_EQ(w.chips->GetNumChip(), 1400);
  EXPECT_TRUE(w.log.Contains("AddChip1000"));
  EXPECT_EQ(w.store().GetInt(Keys::INT_MISSION1_CLAIMED), 1);

  ASSERT_TRUE(w.world.Press("btClaim2"));
  ASSERT_TRUE(w.world.Press("btClaim3"));
  // One request at a time: the second once the host has answered the first.
  EXPECT_EQ(w.HostCalls(), (std::vector<std::string>{"earnGemFromReward(500)"}));
  w.Post("setGems", "500");
  EXPECT_EQ(w.HostCalls(), (std::vector<std::string>{"earnGemFromReward(3000)"}));
  EXPECT_EQ(w.store().GetInt(Keys::INT_MISSION2_CLAIMED), 1);
  EXPECT_EQ(w.store().GetInt(Keys::INT_MISSION3_CLAIMED), 1);
  EXPECT_EQ(w.ButtonSounds(), 3u);

  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Claim(*p, i).button->interactable) << i;
    EXPECT_EQ(Claim(*p, i).txButton->text, "Claimed") << i;
    EXPECT_FLOAT_EQ(Row(*p, i).alpha(), 0.6f) << i;
  }
  EXPECT_FALSE(p->mask->activeSelf());  // the overlay waits for the next Setup

  // Pressing again pays nothing more.
  w.world.Press("btClaim1");
  w.world.Press("btClaim2");
  // The results of the two presses are ignored, since claimed buttons are no longer interactable;
  // the unchanged chips and the empty call list are the proof.
  EXPECT_EQ(w.chips->GetNumChip(), 1400);
  EXPECT_TRUE(w.HostCalls().empty());
}

// All three claims come from the store, so the overlay is already up when the popup opens, unlike
// after the last claim made in an open popup.
TEST(MissionClaims, AllClaimedShowsTheDatedNote) {
  const DateTime today{2024, 3, 5, 12, 0, 0};
  Progress progress{.plays = 10, .earned = 500, .state = 1, .claimed = {true, true, true}};
  for (const auto& [country, note] :
       {std::pair{"US", "All missions for 3/5/2024 complete!\nNew missions arrive tomorrow."},
        std::pair{"JP", "2024年3月5日のミッションをすべて達成！\n明日の新しいミッションをお楽しみに。"}}) {
    SCOPED_TRACE(country);
    EconomyWorld w({.start = today, .seed = SeedProgress(progress, today)});
    w.Country(country);
    MissionPopup* p = w.OpenMissionPopup();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->mask->activeSelf());
    EXPECT_EQ(p->txCompleted->text, note);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Row(*p, i).alpha(), 0.6f);
  }
}

TEST(MissionClaims, TheCloseButtonClosesThePopup) {
  EconomyWorld w;
  w.Country("US");
  ASSERT_NE(w.OpenMissionPopup(), nullptr);
  w.Run(0.3);
  ASSERT_TRUE(w.world.Press("missionCloseButton"));
  w.Step();
  EXPECT_FALSE(w.popups->popupOpened);
  EXPECT_EQ(w.world.Find("MissionPopup"), nullptr);
  EXPECT_EQ(w.ButtonSounds(), 1u);
}

TEST(MissionPopupSetup, ShowsTheSelectedChipSkin) {
  // The stored index is enough to pick the picture; the number of unlocked skins is not seeded.
  EconomyWorld w({.seed = [](engine::SettingsStore& s) { s.SetInt(Keys::INT_CHIP_SKIN_INDEX, 3); }});
  w.Step();
  MissionPopup* p = w.OpenMissionPopup();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->imgChip->sprite.name, "ChipSkin3");
}

}  // namespace
}  // namespace economy_test
