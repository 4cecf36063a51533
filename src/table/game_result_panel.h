#pragma once
#include <functional>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/widgets.h"
#include "rules/game_model.h"
#include "ui/fade_in_out_effect.h"

namespace CorvalenGame::TexasHoldEm {

class GamePlayManager;
class PeekOption;

// The panel that ends every hand: shows the verdict, reports it, rewards a win with
// gems or offers the peek after a fold to a raise, then clears the table, pays the pot
// and decides what comes next once the interstitial break is over.
class GameResultPanel : public FadeInOutEffect {
 public:
  static constexpr int kMaxGemReward = 500;
  static constexpr int kBaseGemReward = 50;
  static constexpr double kAskForGemDelay = 0.3;
  static constexpr float kGemCountTime = 0.6f;
  static constexpr double kWinCloseDelay = 1.1;
  static constexpr double kLossCloseDelay = 1.0;
  static constexpr double kNextDealDelay = 0.8;
  static constexpr double kBackToMenuDelay = 0.5;
  static constexpr double kPopupRetryInterval = 0.1;
  // After a hand, a stack below this share of the buy-in is offered a buy-in before the next deal.
  static constexpr double kOfferBuyInBelowShare = 0.2;

  engine::Text* txResult = nullptr;
  engine::Text* txGemNum = nullptr;
  engine::Text* txChipNum = nullptr;
  engine::GameObject* reward = nullptr;
  engine::GameObject* gemPanel = nullptr;
  engine::Text* txGemAmount = nullptr;
  PeekOption* peekOption = nullptr;
  GamePlayManager* gamePlayManager = nullptr;
  int rewardGemAmount = 0;
  int rewardChipAmount = 0;
  GameState gameState = GameState::Normal;

  void Start() override;

  void ShowGameResult(GameState gameState, int winAmount, bool isOpponentRaise);
  bool IsWin(GameState gameResult) const;
  void ShowResultWithReward(int winAmount);
  void ShowResultNoReward(bool shouldGivePeekOption);
  engine::Routine NumberTransition(int originalAmount, int changeAmount, float transitionTime);
  engine::Routine InvokeAction(std::function<void()> action, float time);
  void AskForGem();
  void RemoveAllCards();
  void CloseResultPanel();
  void HideResultTitle();
  void NextRound();
  void OpponentLeave();
  void BuyInAndContinue();
  void BackToMenu();

  // The player left the table: the panel and everything it had scheduled end here; a
  // win's gems that were not asked for yet are asked for now.
  void OnTableLeft();

  // Between the verdict and the clearing of the table.
  bool IsShowingResult() const { return open_; }

  // The gems a won hand earns: 40 % of the pot's bank share plus 50, at most 500; none
  // in free mode; doubled in a double-reward period.
  static int GemReward(int winAmount, bool freeMode, bool doubleReward);

 private:
  // Opens a popup now, or as soon as the one in the way has closed, so that what comes
  // next is never lost to a popup the player left open.
  void WhenNoPopup(std::function<void()> open);
  engine::Routine RetryWhenNoPopup(std::function<void()> open);
  void ShowGemBalance();
  // The win's gems journalled as owed; asked for (and counted up) by AskForHeldGems.
  void HoldRewardGems(int winAmount);
  void AskForHeldGems();

  bool open_ = false;
  bool gemsAsked_ = true;
  int heldGems_ = 0;         // GemManager's id of the win's gems not asked for yet
  bool rewardHeld_ = false;  // by ShowGameResult, for the ShowResultWithReward that follows
};

}  // namespace CorvalenGame::TexasHoldEm
