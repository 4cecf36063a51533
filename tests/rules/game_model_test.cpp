#include "rules/game_model.h"

#include <gtest/gtest.h>

#include "game/keys.h"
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

// The daily challenge is the table's to check after a showdown: judging touches no store.
TEST(GameModelTest, JudgingWritesNothingToTheStore) {
  engine::World world;
  world.settings().SetInt(Keys::INT_DAILY_CHALLENGE_TYPE, 1);
  world.settings().SetInt(Keys::INT_DAILY_CHALLENGE_STATE, 0);
  Showdown s("AH 9H", "KD KC", "KH QH 2H 2S 2D");  // the player's flush, the challenge of type 1
  EXPECT_EQ(s.Judge(), GameState::BankWin);
  EXPECT_EQ(world.settings().GetInt(Keys::INT_DAILY_CHALLENGE_STATE), 0);
}

}  // namespace
}  // namespace rules_test
