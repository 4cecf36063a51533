#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/widgets.h"
#include "game/enums.h"
#include "rules/game_model.h"
#include "rules/hand.h"
#include "table/table_events.h"

class FadeInOutEffect;

namespace CorvalenGame::TexasHoldEm {

class Bank;
class Board;
class Card;
class GameResultPanel;
class Player;
class Profile;

// The table controller: opens a table from the lobby, runs each hand from the deal to
// the result, takes the player's actions, has the bank answer, pays the pot and returns
// to the lobby. Exactly one exists in the scene; others hold a reference to it.
class GamePlayManager : public engine::Component {
 public:
  enum class State { Start = 0, Preflop = 1, Flop = 2, Turn = 3, River = 4, End = 5 };

  // Timings of the hand, in seconds.
  static constexpr double kHoleCardGap = 0.4;
  static constexpr double kLastHoleCardWait = 0.5;
  static constexpr double kStreetStartWait = 0.3;
  static constexpr double kFlopCardGap = 0.2;
  static constexpr double kStreetCardWait = 0.4;
  static constexpr double kAllInStreetWait = 0.7;
  static constexpr double kFoldResultDelay = 0.2;
  // The showdown: flip, name both hands, show the bank's winning cards, a gap, the
  // player's, then the result.
  static constexpr double kShowdownFlipWait = 0.3;
  static constexpr double kShowdownNamesWait = 0.5;
  static constexpr double kShowdownHandShown = 1.0;
  static constexpr double kShowdownHandGap = 0.3;
  static constexpr float kShowdownResultDelay = 0.5f;
  static constexpr double kShowdownTail = 1.5;
  static constexpr float kBetCountTime = 0.2f;
  static constexpr float kPotCountTime = 0.4f;
  static constexpr float kBankThinkMin = 1.0f;
  static constexpr float kBankThinkMax = 2.0f;
  static constexpr int kRaiseStep = 10;
  static constexpr int kChipFlightPairs = 5;
  static constexpr float kChipFlightGap = 0.06f;

  // Scene references (set by the scene, never by the code).
  engine::Button* callOrCheckButton = nullptr;
  engine::Button* foldButton = nullptr;
  engine::Button* playButton = nullptr;
  engine::Button* freeModeButton = nullptr;
  engine::Button* raiseButton = nullptr;
  engine::Button* increaseBetButton = nullptr;
  engine::Button* decreaseBetButton = nullptr;
  engine::Button* buyInButton = nullptr;
  engine::Button* leaveButton = nullptr;
  engine::Button* maxRaiseButton = nullptr;
  engine::GameObject* bankBetChips = nullptr;
  engine::GameObject* playerBetChips = nullptr;
  engine::GameObject* bankCarryChips = nullptr;
  engine::GameObject* playerCarryChips = nullptr;
  engine::Text* txBankBetChipAmount = nullptr;
  engine::Text* txPlayerBetChipAmount = nullptr;
  engine::Text* txRaiseAmount = nullptr;
  engine::Text* txCallState = nullptr;
  engine::GameObject* playerHandType = nullptr;
  engine::GameObject* bankHandType = nullptr;
  engine::Text* txPlayerHandType = nullptr;
  engine::Text* txBankHandType = nullptr;
  engine::GameObject* actionBar = nullptr;
  engine::GameObject* topPanel = nullptr;
  engine::Image* imgMiddleBt = nullptr;
  engine::Image* imgRaiseBt = nullptr;
  engine::GameObject* opponentProfile = nullptr;
  Bank* bank = nullptr;
  Player* player = nullptr;
  Board* board = nullptr;
  engine::GameObject* welcomMessageGo = nullptr;
  engine::GameObject* waitForOpponentMessage = nullptr;
  engine::Template actionTemplate;
  engine::GameObject* playerActionTransform = nullptr;
  engine::GameObject* bankActionTransform = nullptr;
  engine::GameObject* middleLayer = nullptr;
  GameResultPanel* gameResultPanel = nullptr;
  engine::Scrollbar* raiseBar = nullptr;
  engine::GameObject* raiseInfo = nullptr;
  engine::Template chipAnimTemplate;
  engine::GameObject* UICanvas = nullptr;

  // The table and the hand.
  bool IsFreeMode = false;
  State state = State::Start;
  int raiseAmount = 0;
  int minRaiseAmountAllowed = 0;
  int playerBetAmount = 0;
  int bankBetAmount = 0;
  bool isPlayersTurn = false;
  bool isOpponentCheck = false;
  bool isAnyOneAllIn = false;
  bool isBankRaise = false;
  bool isBankCardRevealed = false;
  GameModel gameModel;
  TableEvents events;

  // A table is open: from the buy-in of NewTable or NewTableFreeMode to the return to the
  // lobby.
  bool IsTableOpen() const { return tableOpen_; }

  // What the result panel asks between hands.
  void ClearAllCards();
  void PayChips();
  void HighlightBankCard();
  void NewDeal();
  void EnableDealButton();
  void PlayerBuyIn();
  int GetPlayerChipRemain() const;
  int GetTotalCarryChipAmount() const;
  // The scene's controls and the helper's calls that land here.
  void UpdateRaiseAmount();
  void ShowRewardedVideo();
  void Peek();
  // Read by the scripted player and the tests.
  std::string GetTypeName(HandType _handType) const;
  void SetupActionState();
  int MaxRaiseAmount() const;
  void Raise();

 private:
  bool isPlayerBigBlind = false;

  void Start() override;
  void Update(float dt) override;
  FrameUse Use() const override { return FrameUse::OnChange; }
  bool WouldActNow() const override { return tableOpen_ && StackToKeep() != keptStack_; }

  // Set-up and the lobby.
  void SetButtonListeners();
  void InitCanvas();
  void NewTable();
  void InitDeal();

  // The hand's routines and steps.
  engine::Routine PreFlop();
  engine::Routine Flop();
  engine::Routine Turn();
  engine::Routine River();
  engine::Routine RevealAllCards();
  void NextState();
  void ResetRoundState();
  void ShowResult();
  void DealOneCardToPlayer(bool showCard);
  void DealOneCardToBank(bool showCard);
  void DealOneCardToBoard(bool showCard);
  engine::Routine InvokeAction(std::function<void()> action, float time);

  // Winning cards at the showdown.
  void HightlightBankHand(const std::vector<int>& selected);
  void HightlighPlayerHand(const std::vector<int>& selected);
  void ResetHightlight();

  // Betting.
  void BlindBet();
  void PlayerBet(int betAmount);
  void BankBet(int betAmount);
  void AskForBetting();
  void PlayersTurn();
  void CallOrCheck();
  void Fold();
  void IncreaseRaiseAmount();
  void DecreaseRaiseAmount();
  void MaximizeRaiseAmount();
  void UpdateScrollBarValue();
  void ShowPlayerAction(Enums::Action action, int amount);
  void ShowBankAction(Enums::Action action, int amount);
  engine::Routine AnimBetAmount(engine::Text* targetTx, int currentValue, int targetValue, float time);

  // The bank's decision and its action after the pause.
  void WaitForBankAction();
  engine::Routine BankAction(Enums::Action action, int amount);

  // Presentation.
  void EnableBotButton();
  void DisableBotButton();
  void DisableBotButtonNoEffect();
  void EnableFoldButton();
  void DisableFoldButton();
  void EnableRaiseButton();
  void DisableRaiseButton();
  void EnableCallButton();
  void DisableCallButton();
  void EnableRaiseInfo();
  void DisableRaiseInfo();
  void ShowBetChips();
  void HideBetChipsNoEffect();
  void ShowWaitingMessage();
  void HideWaitingMessage();
  void EnableActionBar();
  void DisableActionBar();
  void HideActionBar();
  void EnableMiddleLayer();
  void DisableMiddleLayer();
  void HideMiddleLayer();
  void EnablePlayerHandType();
  void DisablePlayerHandType();
  void EnableBankHandType();
  void DisableBankHandType();
  void HideHandTypes();
  void EnableTopPanel();
  void DisableTopPanel();
  void EnableOpponentProfile();
  void DisableOpponentProfile();
  void HideOpponentProfile();
  void DisableDealButton();

  // Settlement.
  void PlayWinChipAnim();
  void BankWinChipAnim();

  // Buying in, leaving, free mode.
  void PlayerBuyInPopup();
  void OpenLeaveDialog();
  void LeaveTable();
  void OpenFreeModePopup();
  void NewTableFreeMode();

  void OpenTable(bool freeMode);
  void ChipFlight(engine::GameObject* target);
  void SetCardOrder(Card* card, int order);
  // Pays a decided hand's pot into the winner's stack (each side's bet back on a tie).
  void SettlePot();
  // What leaving now would return to the wallet: the stack, with a decided hand's share.
  int StackToKeep() const;
  // Stores that amount as the table's stack; flushed now, or by the wallet write that
  // follows (the two then land on disk together).
  void KeepStack(int amount, bool flush);

  bool tableOpen_ = false;
  int keptStack_ = 0;
};

}  // namespace CorvalenGame::TexasHoldEm
