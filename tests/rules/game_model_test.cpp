#include "rules/game_model.h"

#include <gtest/gtest.h>

#include "economy/keys.h"
#include "economy/mission_manager.h"
#include "engine/log.h"
#include "engine/world.h"
#include "rules_fixture.h"

namespace rules_test {
namespace {

// Seven cards each: the seat's two hole cards and the shared board.
struct Showdown {
  Hand player, bank;
  Showdown(const std::string& playerHole, const std::string& bankHole, const std::string& board)
      : player(Evaluated(playerHole + " " + board)), bank(Evaluated(bankHole + " " + board)) {}
  GameState Judge() {
    GameModel model;
    model.AddBothHand(player, bank);
    model.Judge();
    return model.GetGameState();
  }
};

TEST(GameModelTest, JudgesTheBetterHand) {
  const std::tuple<const char*, const char*, const char*, GameState> cases[] = {
      {"8D JH", "7S 4H", "2D 8C AH KH 7C", GameState::PlayerWin},
      {"7S 4H", "8D JH", "2D 8C AH KH 7C", GameState::BankWin},
      {"AS 2D", "AH 3C", "KS QD JH 9C 7S", GameState::Tie},      // the board's kickers play
      {"2H 3H", "4C 5D", "AS KS QS JS 10S", GameState::Tie},     // the board's straight flush
      {"AH 9H", "KD KC", "KH QH 2H 2S 2D", GameState::BankWin},  // full house beats the flush
      {"AC 5D", "KC 5H", "5S 5C 9D 9H 3S", GameState::Tie},      // a full house has no kicker
      {"QC 5D", "AD 6H", "5S 9C 9D KH KS", GameState::BankWin},  // two pair: the kicker from the hole
  };
  for (auto [player, bank, board, verdict] : cases) {
    Showdown s(player, bank, board);
    EXPECT_EQ(s.Judge(), verdict) << player << " | " << bank << " | " << board;
  }
}

TEST(GameModelTest, WritesBothHandsToTheLog) {
  engine::LogCapture log;
  Showdown s("8D JH", "7S 4H", "2D 8C AH KH 7C");
  s.Judge();
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"PlayerType:Pair 7 13 12 10 ", "BankType:Pair 6 13 12 7 "}));
}

TEST(GameModelTest, FoldsAndTheStartingVerdict) {
  GameModel model;
  EXPECT_EQ(model.GetGameState(), GameState::Normal);
  model.Judge();  // nothing to judge yet
  EXPECT_EQ(model.GetGameState(), GameState::Normal);
  model.PlayerFold();
  EXPECT_EQ(model.GetGameState(), GameState::PlayerFold);
  GameModel other;
  other.BankFold();
  EXPECT_EQ(other.GetGameState(), GameState::BankFold);
  EXPECT_EQ(GameStateName(GameState::Tie), "Tie");
  EXPECT_EQ(GameStateName(GameState::BankFold), "BankFold");
}

struct DailyChallengeTest : ::testing::Test {
  engine::World world;
  void SetUp() override {
    world.Instantiate([](engine::GameObject& root) { root.AddComponent<MissionManager>(); });
  }
  int State() { return world.settings().GetInt(Keys::INT_DAILY_CHALLENGE_STATE); }
};

TEST_F(DailyChallengeTest, CompletedByThePlayersCategoryWonOrLost) {
  struct Case {
    int storedType, storedState;
    const char *player, *bank, *board;
    int stateAfter;
  };
  const Case cases[] = {
      // A flush for type 1, though the bank's full house wins.
      {1, 0, "AH 9H", "KD KC", "KH QH 2H 2S 2D", 1},
      {1, 1, "AH 9H", "KD KC", "KH QH 2H 2S 2D", 1},   // already done: nothing written
      {0, 0, "9C 10D", "2S 3S", "JH QS KD 4C 4H", 1},  // a straight for type 0
      {2, 0, "4D 4S", "AS AC", "4H KD KC 7S 2H", 1},   // a full house for type 2
      {0, 0, "AH 9H", "KD KC", "KH QH 2H 2S 3D", 0},   // a flush is not a straight
      {2, 0, "AS KS", "2C 3C", "QS JS 10S 4D 4H", 0},  // a straight flush is not a full house
      {3, 0, "4D 4S", "AS AC", "4H KD KC 7S 2H", 0},   // no such type
      {-1, 0, "9C 10D", "2S 3S", "JH QS KD 4C 4H", 0},
  };
  for (const auto& c : cases) {
    world.settings().SetInt(Keys::INT_DAILY_CHALLENGE_TYPE, c.storedType);
    world.settings().SetInt(Keys::INT_DAILY_CHALLENGE_STATE, c.storedState);
    Showdown s(c.player, c.bank, c.board);
    s.Judge();
    EXPECT_EQ(State(), c.stateAfter) << c.storedType << " " << c.player << " | " << c.board;
  }
}

TEST_F(DailyChallengeTest, NoMissionManagerNoChallenge) {
  MissionManager* missions = MissionManager::Instance;
  ASSERT_NE(missions, nullptr);
  world.Destroy(&missions->gameObject());
  world.Step(0.1);
  ASSERT_EQ(MissionManager::Instance, nullptr);
  world.settings().SetInt(Keys::INT_DAILY_CHALLENGE_TYPE, 1);
  Showdown s("AH 9H", "KD KC", "KH QH 2H 2S 2D");
  EXPECT_EQ(s.Judge(), GameState::BankWin);
  EXPECT_EQ(State(), 0);
}

}  // namespace
}  // namespace rules_test
