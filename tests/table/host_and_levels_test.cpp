/*
 * Checks what the game and its host say to each other, and how the lobby's table levels behave.
 * Embedded() turns standAlone off, so a test can post host messages in with Host() or the world's
 * inbox and read the recorded calls back from the bridge. Posted messages take effect on the next
 * step, hence the Step() after them. TakeMethodCalls() is used both to read calls and to drop
 * earlier ones, so its place in a test decides which calls an expectation covers. The level tests
 * press the arrows and compare TableManager's fields with the texts and panels on screen.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/utilities.h"
#include "localization/localization.h"
#include "scene/scene_data.h"
#include "support/world_fixture.h"
#include "table/profile.h"
#include "ui/long_press_info_disp.h"

using table_support::GameWorld;
using namespace CorvalenGame::TexasHoldEm;
using S = Enums::StringMapping;

namespace {
GameWorld::Options Embedded() {
  GameWorld::Options o;
  o.standAlone = false;
  return o;
}
// Matches the whole recorded text, arguments included: "addGameRecord" alone would not find
// "addGameRecord(0\n0)".
bool Has(const std::vector<std::string>& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}
}  // namespace

TEST(StartUp, TheWalletLoadsOnlyWithTheCountry) {
  GameWorld::Options o = Embedded();
  GameWorld w(o);
  // The fixture answered the launch; a world that has not heard the country yet reads 0.
  EXPECT_EQ(w.Wallet(), 1000);
  // Labels show a thousand times the stored amount, so a wallet of 1000 reads "1,000,000".
  EXPECT_EQ(w.Text("txNumChip"), "1,000,000");
  EXPECT_EQ(w.Text("txGemAmount"), "512");
  EXPECT_EQ(w.Text("txHpCount"), "20");
  EXPECT_EQ(w.Text("txWelcome"), Localization::LocalizedString(S::Welcome));
  // Fatal, because the next lines index the first two calls. The class has to be looked up before
  // a method can be looked up on it.
  ASSERT_GE(w.bridge.calls.size(), 2u);
  EXPECT_EQ(w.bridge.calls[0].function, "FindClass");
  EXPECT_EQ(w.bridge.calls[1].name, "getmForVeltoActitviy");
}

// Builds the scene without GameWorld, so nothing has answered the launch when the first step ends.
// A single setCountry message then brings in both the wallet and the language.
TEST(StartUp, BeforeTheCountryNothingIsLoaded) {
  engine::LogCapture log;
  // Declared before the world, so it is destroyed after the world that was given its address.
  host_support::RecordingHostBridge bridge;
  engine::World world;
  world.clock().UseVirtualTime(engine::DateTime{2026, 5, 1, 12, 0, 0});
  world.SetHostBridge(&bridge);
  scene::GameOptions go;
  go.standAlone = false;
  scene::BuildGameScene(world, go);
  world.Step(1.0 / 60);
  EXPECT_EQ(ChipManager::Instance->GetNumChip(), 0);
  EXPECT_EQ(world.Find("txWelcome")->GetComponent<engine::Text>()->text, "");
  world.inbox().Post({"VeltoFunctionCaller", "setCountry", "JP"});
  world.Step(1.0 / 60);
  EXPECT_EQ(ChipManager::Instance->GetNumChip(), 1000);
  EXPECT_EQ(Localization::Instance->Language(), Enums::LanguageCode::JP);
}

// A slow host: the lobby's controls wait for the wallet and the texts. A press before
// them opens nothing (no "Not enough chips!" on a wallet that only reads 0) and tells the
// host nothing.
TEST(StartUp, PressesBeforeTheCountryDoNothing) {
  GameWorld::Options o = Embedded();
  o.answerLaunch = false;
  GameWorld w(o);
  // Drops the calls made while launching; the loop further down then looks only at what the
  // presses caused.
  w.bridge.TakeMethodCalls();
  for (const char* control : {"playButton", "freeModeButton", "missionButton"}) {
    SCOPED_TRACE(control);
    // The result of Tap is ignored: whether the press is refused or has no effect, nothing may
    // open.
    w.Tap(control);
    w.Run(0.5);
    EXPECT_FALSE(w.PopupOpen());
    EXPECT_FALSE(w.game->IsTableOpen());
  }
  for (const std::string& call : w.bridge.TakeMethodCalls())
    EXPECT_EQ(call.find("player_out_of_chip"), std::string::npos) << call;
  // The same world must become playable once the answer comes, so the early presses may leave
  // nothing stuck.
  w.AnswerLaunch();
  ASSERT_TRUE(w.OpenTable());
}

TEST(HostCalls, AHandAndItsInterstitialBreak) {
  GameWorld w(Embedded());
  w.bridge.TakeMethodCalls();
  ASSERT_TRUE(w.OpenTable());
  auto calls = w.bridge.TakeMethodCalls();
  EXPECT_TRUE(Has(calls, "sendFirebaseLogEvent(new_table_buy_in_500)"));
  EXPECT_TRUE(Has(calls, "addGamePlayHP"));
  ASSERT_TRUE(w.Tap("foldButton"));
  ASSERT_TRUE(w.RunUntil([&] { return w.panel->IsShowingResult(); }));
  // Taken afresh after the fold, so these expectations cannot be met by calls from the deal.
  calls = w.bridge.TakeMethodCalls();
  EXPECT_TRUE(Has(calls, "addGameRecord(0\n0)"));
  EXPECT_TRUE(Has(calls, "sendFirebaseLogEvent(game_result_playerfold)"));
  ASSERT_TRUE(w.RunUntil([&] { return !w.panel->IsShowingResult(); }));
  calls = w.bridge.TakeMethodCalls();
  EXPECT_TRUE(Has(calls, "showInterstitialAd"));
  EXPECT_TRUE(Signals::Instance->IsPause());
  // No next hand until the host resumes the game.
  w.Run(5);
  EXPECT_EQ(w.LogCount("DealInitialCard"), 1u);
  w.Host("gameResume");
  w.Step();
  EXPECT_FALSE(Signals::Instance->IsPause());
  // The deal that 5 s of waiting did not bring comes within 0.8 s of the resume.
  w.Run(0.8);
  EXPECT_EQ(w.LogCount("DealInitialCard"), 2u);
  EXPECT_TRUE(Has(w.bridge.TakeMethodCalls(), "addGamePlayHP"));
}

TEST(HostCalls, PausedGameOpensNoTable) {
  GameWorld w(Embedded());
  w.Host("gamePause");
  w.Step();
  // The button itself still takes the press; it is the pause that keeps the table shut, without a
  // popup and without charging the buy-in.
  ASSERT_TRUE(w.TapWhenReady("playButton"));
  w.Run(1);
  EXPECT_FALSE(w.game->IsTableOpen());
  EXPECT_FALSE(w.PopupOpen());
  EXPECT_EQ(w.Wallet(), 1000);
}

TEST(HostCalls, TicketVideoControlAsksForARefillVideo) {
  GameWorld w(Embedded());
  w.bridge.TakeMethodCalls();
  ASSERT_TRUE(w.Tap("ticketVideoButton"));
  // Compares the complete list, so an extra call would fail the test as well as a missing one.
  EXPECT_EQ(w.bridge.TakeMethodCalls(), (std::vector<std::string>{"showRewardedVideoWithType(40)"}));
}

TEST(Levels, ArrowsMoveTheLevelWithinItsBounds) {
  GameWorld w;
  TableManager& t = *TableManager::Instance;
  EXPECT_EQ(t.BigBlindAmount, 10);
  EXPECT_EQ(t.BuyInAmount, 500);
  EXPECT_FALSE(w.CanTap("tableDownButton"));
  EXPECT_EQ(w.Text("txBuyIn"), Utilities::GetChipStringFormat(500));
  // Three presses go from cursor 0 to 3, the last level, where the up arrow goes dead just as the
  // down arrow is dead at 0.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.Tap("tableUpButton"));
  EXPECT_EQ(t.cursor, 3);
  EXPECT_EQ(t.BigBlindAmount, 100);
  EXPECT_EQ(t.BuyInAmount, 10000);
  EXPECT_FALSE(w.CanTap("tableUpButton"));
  EXPECT_TRUE(w.CanTap("tableDownButton"));
  EXPECT_EQ(w.Text("txBigBlind"), Utilities::GetChipStringFormat(100));
}

// Timeline from the first press: shown at 1 s, hidden by 5.5 s, still hidden at 7.5 s while the
// routine runs, finished by 8.5 s. The second press at 1 s neither restarts nor extends it; a
// press after the end shows the panel again.
TEST(Levels, InfoPanelShowsOncePerEightSeconds) {
  GameWorld w;
  auto* info = w.Get<engine::CanvasGroup>("levelInfo");
  ASSERT_TRUE(w.Tap("tableUpButton"));
  w.Run(1);
  EXPECT_EQ(info->alpha(), 1.0f);
  ASSERT_TRUE(w.Tap("tableUpButton"));  // within the 8 s: no second showing
  w.Run(4.5);
  EXPECT_EQ(info->alpha(), 0.0f);
  w.Run(2.0);
  EXPECT_EQ(info->alpha(), 0.0f);
  EXPECT_TRUE(TableManager::Instance->IsInfoRoutineRunning());
  w.Run(1.0);
  EXPECT_FALSE(TableManager::Instance->IsInfoRoutineRunning());
  ASSERT_TRUE(w.Tap("tableDownButton"));
  w.Run(0.5);
  EXPECT_EQ(info->alpha(), 1.0f);
}

TEST(Levels, ProfileShowsAnOpponentOfTheLevel) {
  GameWorld::Options o;
  o.walletChips = 10000;
  GameWorld w(o);
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(w.Tap("tableUpButton"));
  ASSERT_TRUE(w.OpenTable());
  const std::string name = w.Text("txOpponentName");
  const auto photo = w.Get<engine::Image>("opponentPhoto")->sprite.name;
  // Level 2 draws from entries 4 and 5. Name and photo must come from the same entry, so a mixed
  // pair fails.
  const bool four = name == scene::data::kOpponentNames[4] && photo == scene::data::kOpponentPhotos[4];
  const bool five = name == scene::data::kOpponentNames[5] && photo == scene::data::kOpponentPhotos[5];
  EXPECT_TRUE(four || five) << name << " " << photo;
  EXPECT_EQ(w.Text("txOpponentRank"), std::string("(") + scene::data::kRanks[2].en + ")");
  // The bubble shows for 4 s; holding the photo shows it again, letting go hides it.
  auto* bubble = w.Get<engine::CanvasGroup>("opponentInfoBubble");
  EXPECT_EQ(bubble->alpha(), 1.0f);
  w.Run(4.5);
  EXPECT_EQ(bubble->alpha(), 0.0f);
  auto* photoObject = w.world.Find("opponentPhoto");
  auto* hold = photoObject->GetComponent<LongPressInfoDisp>();
  hold->OnPointerDown();
  w.Run(0.5);
  EXPECT_EQ(bubble->alpha(), 1.0f);
  hold->OnPointerUp();
  w.Run(0.5);
  EXPECT_EQ(bubble->alpha(), 0.0f);
}

// The deck is not stacked here, since a first open brings its own fixed one. The hand is played to
// its result because the first-open setting is checked only after that.
TEST(Levels, FirstOpenDealsTheGuideDeck) {
  GameWorld::Options o;
  o.firstOpen = true;
  GameWorld w(o);
  EXPECT_TRUE(w.world.Find("clickDealButtonGuideGo")->activeSelf());
  ASSERT_TRUE(w.OpenTable());
  EXPECT_FALSE(w.world.Find("clickDealButtonGuideGo")->activeSelf());
  EXPECT_EQ(w.player->cards[0]->points, 1);  // 2C, the guide's first card
  EXPECT_EQ(w.player->cards[0]->type, 3);
  ASSERT_TRUE(w.Tap("foldButton"));
  ASSERT_TRUE(w.RunUntil([&] { return w.panel->IsShowingResult(); }));
  EXPECT_EQ(w.world.settings().GetInt(Keys::INT_FIRST_OPEN_USER), Keys::NOT_FIRST_OPEN_USER);
}
