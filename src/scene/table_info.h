#pragma once
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/widgets.h"
#include "game/enums.h"
#include "rules/game_model.h"

namespace CorvalenGame::TexasHoldEm {
class GamePlayManager;
}

namespace scene {

// What a player looks for at the table besides the chips: the pot, the price to call, what
// the bank did last (until the player answers), free mode, and a log of the hand that opens
// from the table. It only reads the table and listens to its events; the game's own labels
// and timings are untouched.
class TableInfo : public engine::Component {
 public:
  engine::Handle<CorvalenGame::TexasHoldEm::GamePlayManager> game;  // set in the scene
  engine::Text* txPot = nullptr;
  engine::Text* txCallPrice = nullptr;
  engine::Text* txBankLast = nullptr;
  engine::GameObject* freeModeBadge = nullptr;
  engine::Text* txFreeModeBadge = nullptr;
  engine::GameObject* logPanel = nullptr;
  engine::Text* txLog = nullptr;
  engine::Text* txLogTitle = nullptr;

  void Start() override;

  void ToggleLog();
  void CloseLog();
  bool IsLogOpen() const;

  // The hand so far, one line per event, in the current language.
  const std::vector<std::string>& LogLines() const { return lines_; }

  // Texts, in English or Japanese.
  static std::string PotText(int amount, bool japanese);
  static std::string CallPriceText(int amount);
  static std::string ActionText(bool byBank, ::Enums::Action action, int chipsIn, int totalBet,
                                bool japanese);
  static std::string StreetText(int street, bool japanese);

 private:
  bool Japanese() const;
  void Add(std::string line);
  void OnResult(CorvalenGame::TexasHoldEm::GameState state);
  void ShowLog();
  // The pot and the price to call, as the table's bets stand now.
  void ShowBets();
  void Reset(bool atTable);

  std::vector<std::string> lines_;
  bool subscribed_ = false;
};

}  // namespace scene
