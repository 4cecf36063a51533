#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/widgets.h"

class FadeInOutEffect;

namespace CorvalenGame::TexasHoldEm {

// The lobby's level selector: which of the four tables the next Play opens, and the
// designer data of each level (its two opponents, their rank text, the bank's irrational
// percentage). The level is not stored: every start of the scene is at level 0.
class TableManager : public engine::Component {
 public:
  static inline thread_local TableManager* Instance = nullptr;
  static constexpr int LevelCount = 4;
  static constexpr double kInfoShowTime = 5;
  static constexpr double kInfoRestTime = 3;

  // Scene references.
  engine::Button* btDown = nullptr;
  engine::Button* btUp = nullptr;
  engine::Text* txBigBlind = nullptr;
  engine::Text* txBuyIn = nullptr;
  FadeInOutEffect* info = nullptr;

  // Designer data: two opponents per level, one rank text and one percentage per level.
  std::vector<engine::Sprite> photos;
  std::vector<std::string> names;
  std::vector<std::string> ranks;
  std::vector<std::string> ranksJP;  // the same in Japanese; an entry left out reads as ranks
  std::vector<int> irrationalPercentages;

  const std::array<int, LevelCount> bigBlindAmounts{10, 20, 40, 100};
  const std::array<int, LevelCount> buyInAmounts{500, 2000, 4000, 10000};

  int BigBlindAmount = 10;
  int BuyInAmount = 500;
  int cursor = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void TableUp();
  void TableDown();
  void UpdateUIs();
  engine::Routine ShowInfo();
  void Reset();

  int GetRandomGen();
  // The current level's rank text in Localization's language at the time of the call.
  std::string GetRank() const;
  int GetIrraPercentage() const;

  bool IsInfoRoutineRunning() const { return infoRoutine_.IsRunning(); }

 private:
  void SetLevel(int level);
  engine::RoutineHandle infoRoutine_;
};

}  // namespace CorvalenGame::TexasHoldEm
