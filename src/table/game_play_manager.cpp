/*
 * Runs a table from the lobby press to the result of each hand. OpenTable charges the wallet,
 * marks the table open and calls NewDeal, which resets the hand and starts PreFlop. Each street is
 * a routine that deals its cards, sets state and calls AskForBetting; when the betting closes,
 * NextState picks the next street from that state. After the river, RevealAllCards judges the hand
 * and ShowResult passes the verdict to the result panel. Meanwhile KeepStack mirrors the player's
 * stack into the settings.
 */
#include "table/game_play_manager.h"

#include <algorithm>

#include "economy/chip_manager.h"
#include "economy/life_manager.h"
#include "economy/mission_manager.h"
#include "engine/log.h"
#include "game/keys.h"
#include "engine/world.h"
#include "game/table_rules.h"
#include "host/java_activity.h"
#include "host/signals.h"
#include "localization/localization.h"
#include "rules/card_manager.h"
#include "table/bank.h"
#include "table/card_dealer.h"
#include "table/card_motion.h"
#include "table/game_result_panel.h"
#include "table/player.h"
#include "table/table_manager.h"
#include "ui/fade_in_out_effect.h"
#include "ui/popup_manager.h"
#include "ui/sound_manager.h"

namespace CorvalenGame::TexasHoldEm {

namespace {
// Draw orders for the showdown: a card at the pushed order lies beneath those at the normal one,
// and a lifted card lies above both.
constexpr int kNormalOrder = -1;
constexpr int kPushedOrder = -3;
constexpr int kLiftedOrder = 1;

int BuyIn() { return TableManager::Instance ? TableManager::Instance->BuyInAmount : 0; }
int Wallet() { return ChipManager::Instance ? ChipManager::Instance->GetNumChip() : 0; }
void ButtonSound() {
  if (SoundManager::instance) SoundManager::instance->PlayButtonSound();
}
void SendEvent(const std::string& name) {
  if (Core::JavaActivity::Instance) Core::JavaActivity::Instance->SendFirebaseLogEvent(name);
}
bool IsPaused() { return Signals::Instance && Signals::Instance->IsPause(); }
// Before the host's country the wallet reads 0 and there are no texts: a press then
// would refuse a table for want of chips that are not loaded yet.
bool LobbyLoaded() {
  return ChipManager::Instance && ChipManager::Instance->IsInitialized() && Localization::Instance &&
         Localization::Instance->IsInitDone();
}
bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }
}  // namespace

void GamePlayManager::Start() {
  SetButtonListeners();
  InitCanvas();
  // A clean quit while seated leaves the table as its Leave button would.
  world().quitting.Add([self = engine::Handle<GamePlayManager>(this)] {
    if (self && self->tableOpen_) self->LeaveTable();
  });
}

void GamePlayManager::Update(float /*dt*/) {
  // The stack follows every bet, payout and decision, a frame late at most for the ones
  // made in routines.
  if (tableOpen_) KeepStack(StackToKeep(), true);
}

// Until there is a verdict, chips already bet count as gone. With 400 behind and 100 bet by each
// side, the result is 400 during the hand, 600 once the player has won and 500 on a tie. The pot
// is added for as long as the verdict and the bet totals stand, so a payout must clear them
// together with raising carriedChipAmount, or the pot would be counted twice.
int GamePlayManager::StackToKeep() const {
  if (!tableOpen_ || !player) return 0;
  int owed = 0;
  switch (gameModel.GetGameState()) {
    case GameState::PlayerWin:
    case GameState::BankFold: owed = playerBetAmount + bankBetAmount; break;
    case GameState::Tie: owed = playerBetAmount; break;
    default: break;
  }
  return player->carriedChipAmount + owed;
}

void GamePlayManager::KeepStack(int amount, bool flush) {
  // Update can call this on any frame, so an unchanged amount must cost no write. The early return
  // skips the flush too: a value stored unflushed is not flushed by a second call with the same
  // amount.
  if (amount == keptStack_) return;
  keptStack_ = amount;
  world().settings().SetInt(Keys::INT_TABLE_STACK, amount);
  if (flush) world().settings().Flush();
}

void GamePlayManager::SetButtonListeners() {
  auto bind = [this](engine::Button* b, void (GamePlayManager::*op)()) {
    if (b) b->onClick.Add([this, op] { (this->*op)(); });
  };
  bind(callOrCheckButton, &GamePlayManager::CallOrCheck);
  bind(foldButton, &GamePlayManager::Fold);
  bind(playButton, &GamePlayManager::NewTable);
  bind(freeModeButton, &GamePlayManager::OpenFreeModePopup);
  bind(raiseButton, &GamePlayManager::Raise);
  bind(increaseBetButton, &GamePlayManager::IncreaseRaiseAmount);
  bind(decreaseBetButton, &GamePlayManager::DecreaseRaiseAmount);
  bind(buyInButton, &GamePlayManager::PlayerBuyInPopup);
  bind(leaveButton, &GamePlayManager::OpenLeaveDialog);
  bind(maxRaiseButton, &GamePlayManager::MaximizeRaiseAmount);
}

void GamePlayManager::InitCanvas() {
  DisableBotButtonNoEffect();
  HideBetChipsNoEffect();
  HideWaitingMessage();
  HideMiddleLayer();
  HideHandTypes();
  HideActionBar();
  HideOpponentProfile();
}

void GamePlayManager::NewTable() {
  if (!LobbyLoaded()) return;
  ButtonSound();
  if (IsPaused()) return;
  // A table is already open (the Play button is faded out there): opening another would
  // overwrite the stack on it.
  if (tableOpen_) return;
  if (Wallet() < BuyIn()) {
    if (PopupManager::Instance)
      PopupManager::Instance->OpenAlertPopup(Localization::FixedText("Not enough chips!"),
                                             Localization::LocalizedString(Enums::StringMapping::Yes), {}, {});
    SendEvent("player_out_of_chip");
    return;
  }
  if (LifeManager::Instance && LifeManager::Instance->HpCount() <= 0) {
    if (PopupManager::Instance)
      PopupManager::Instance->OpenInfoPopup(Localization::FixedText("No more entry tickets!"),
                                            Localization::FixedText("Play in Free Mode! \n (no entry tickets needed.)"),
                                            Localization::FixedText("OK"), {});
    return;
  }
  OpenTable(false);
}

void GamePlayManager::OpenTable(bool freeMode) {
  IsFreeMode = freeMode;
  state = State::Start;
  // Must come before NewDeal: it ends whatever the previous table left running, and called later
  // it would stop the new PreFlop as well.
  StopAllRoutines();
  KeepStack(BuyIn(), false);  // written with the wallet's charge
  if (ChipManager::Instance) ChipManager::Instance->CostJoinChip();
  // NewDeal returns at once and StackToKeep gives 0 while this is false, so it is set before the
  // deal starts.
  tableOpen_ = true;
  SendEvent("new_table_buy_in_" + std::to_string(BuyIn()));
  events.tableOpened(BuyIn());
  if (player) player->InitChip();
  if (bank) bank->InitChip();
  NewDeal();
  DisableTopPanel();
  EnableOpponentProfile();
}

void GamePlayManager::NewDeal() {
  // A continuation of a table the player has left (the result panel's next deal, say).
  if (!tableOpen_) return;
  if (Core::JavaActivity::Instance) {
    if (IsFreeMode) {
      Core::JavaActivity::Instance->AddGamePlay();
    } else {
      Core::JavaActivity::Instance->AddGamePlayHp();
    }
  }
  if (CardManager::instance) CardManager::instance->IniteCard();
  // Drops the last hand's verdict. Left in place, a win or a tie would make StackToKeep go on
  // adding bets to the stack.
  gameModel = GameModel();
  DisableDealButton();
  HideWaitingMessage();
  if (bank && TableRules::NeedsRebuy(bank->carriedChipAmount, BuyIn())) {
    bank->EarnChips(BuyIn());
    events.bankBoughtIn(BuyIn());
    ShowBankAction(Enums::Action::BuyIn, 0);
  }
  InitDeal();
  StartRoutine(PreFlop());
}

// Clears the flags of one hand. The bet totals are not touched here, and PlayerBet and BankBet add
// to what they find, so both totals must be back at zero before BlindBet runs.
void GamePlayManager::InitDeal() {
  isPlayerBigBlind = false;
  isOpponentCheck = false;
  isAnyOneAllIn = false;
  isBankRaise = false;
  isBankCardRevealed = false;
  if (raiseBar) raiseBar->SetValueWithoutNotify(0);
}

// Deals two cards each, alternating, with the player's shown and the bank's hidden. BlindBet runs
// 1.7 seconds after the first card (three gaps of 0.4 and a wait of 0.5). It has to precede
// AskForBetting, because it decides who acts first.
engine::Routine GamePlayManager::PreFlop() {
  engine::Log::Write("DealInitialCard");
  events.handDealt();
  state = State::Preflop;
  DealOneCardToPlayer(true);
  co_await engine::Seconds(kHoleCardGap);
  DealOneCardToBank(false);
  co_await engine::Seconds(kHoleCardGap);
  DealOneCardToPlayer(true);
  co_await engine::Seconds(kHoleCardGap);
  DealOneCardToBank(false);
  co_await engine::Seconds(kLastHoleCardWait);
  BlindBet();
  if (player && buyInButton && TableRules::NeedsRebuy(player->carriedChipAmount, BuyIn()) &&
      Wallet() >= BuyIn())
    buyInButton->gameObject().SetActive(true);
  ShowBetChips();
  AskForBetting();
  EnableActionBar();
}

// The three cards are dealt hidden and turned over together by FlipInitCards. state changes only
// after that, so during the deal it still names the previous street.
engine::Routine GamePlayManager::Flop() {
  co_await engine::Seconds(kStreetStartWait);
  DealOneCardToBoard(false);
  co_await engine::Seconds(kFlopCardGap);
  DealOneCardToBoard(false);
  co_await engine::Seconds(kFlopCardGap);
  DealOneCardToBoard(false);
  co_await engine::Seconds(kStreetCardWait);
  if (board) board->FlipInitCards();
  state = State::Flop;
  if (player) player->EvaluateHand();
  if (bank) bank->EvaluateHand();
  AskForBetting();
}

engine::Routine GamePlayManager::Turn() {
  co_await engine::Seconds(kStreetStartWait);
  DealOneCardToBoard(true);
  co_await engine::Seconds(kStreetCardWait);
  // Has to be set before AskForBetting: with someone all-in, that call leads to NextState without
  // any button press, and NextState picks the following routine from this value.
  state = State::Turn;
  if (player) player->EvaluateHand();
  if (bank) bank->EvaluateHand();
  AskForBetting();
}

engine::Routine GamePlayManager::River() {
  co_await engine::Seconds(kStreetStartWait);
  DealOneCardToBoard(true);
  co_await engine::Seconds(kStreetCardWait);
  state = State::River;
  if (player) player->EvaluateHand();
  if (bank) bank->EvaluateHand();
  AskForBetting();
}

// Closes a street and starts the next. Once either stack is empty, isAnyOneAllIn makes
// AskForBetting come back here after a pause instead of asking anyone, so the rest of the board is
// dealt without bets. The bank's cards are turned over at the first such call, and
// isBankCardRevealed keeps them from being flipped again.
void GamePlayManager::NextState() {
  const bool allIn = (player && player->carriedChipAmount == 0) || (bank && bank->carriedChipAmount == 0);
  isAnyOneAllIn = allIn;
  if (allIn && !isBankCardRevealed) {
    if (bank) bank->FlipCards();
    isBankCardRevealed = true;
  }
  DisableBotButton();
  HideWaitingMessage();
  // isPlayersTurn names who opens the street, and the betting steps within a street leave it
  // alone. If the player opens before the flop, the bank opens the flop, the player the turn and
  // the bank the river.
  isPlayersTurn = !isPlayersTurn;
  ResetRoundState();
  switch (state) {
    case State::Preflop: StartRoutine(Flop()); break;
    case State::Flop: StartRoutine(Turn()); break;
    case State::Turn: StartRoutine(River()); break;
    case State::River: StartRoutine(RevealAllCards()); break;
    case State::Start:
    case State::End: break;
  }
}

void GamePlayManager::ResetRoundState() {
  isOpponentCheck = false;
  isBankRaise = false;
  minRaiseAmountAllowed = TableManager::Instance ? TableManager::Instance->BigBlindAmount : 0;
  if (raiseBar) raiseBar->SetValueWithoutNotify(0);
  UpdateRaiseAmount();
}

engine::Routine GamePlayManager::RevealAllCards() {
  if (!isBankCardRevealed) {
    if (bank) bank->FlipCards();
    isBankCardRevealed = true;
  }
  // The betting is over: the hand is decided now, and a leave during the reveal is paid.
  if (player && bank) {
    gameModel.AddBothHand(player->hand, bank->hand);
    gameModel.Judge();
  }
  KeepStack(StackToKeep(), true);
  co_await engine::Seconds(kShowdownFlipWait);
  if (player && bank) {
    if (MissionManager::Instance) MissionManager::Instance->CheckDailyChallenge(player->hand.type);
    if (txBankHandType) txBankHandType->text = GetTypeName(bank->GetHandType());
    if (txPlayerHandType) txPlayerHandType->text = GetTypeName(player->GetHandType());
  }
  co_await engine::Seconds(kShowdownNamesWait);
  std::vector<int> bankSelected, playerSelected;
  if (player && bank) {
    // Both lists hold positions in the full hand: 0 and 1 are the side's own cards, 2 to 6 the
    // entries of boardCards. So 1, 2, 3, 5 and 6 mean the second own card and board cards 0, 1, 3
    // and 4.
    bankSelected = bank->hand.selectCard();
    playerSelected = player->hand.selectCard();
  }
  EnableMiddleLayer();
  HightlightBankHand(bankSelected);
  EnableBankHandType();
  co_await engine::Seconds(kShowdownHandShown);
  DisableMiddleLayer();
  DisableBankHandType();
  co_await engine::Seconds(kShowdownHandGap);
  EnableMiddleLayer();
  HightlighPlayerHand(playerSelected);
  EnablePlayerHandType();
  co_await engine::Seconds(kShowdownHandShown);
  DisableMiddleLayer();
  DisablePlayerHandType();
  ResetHightlight();
  // ShowResult runs 0.5 seconds into the 1.5-second tail below and, for a decided hand, its
  // StopAllRoutines ends this routine there.
  StartRoutine(InvokeAction([this] { ShowResult(); }, kShowdownResultDelay));
  co_await engine::Seconds(kShowdownTail);
}

void GamePlayManager::ShowResult() {
  const GameState verdict = gameModel.GetGameState();
  // A hand is shown once: a second call finds state at End, and a call without a verdict leaves
  // the hand as it is.
  if (state == State::End || verdict == GameState::Normal) return;
  state = State::End;
  DisableBotButton();
  DisableActionBar();
  HideWaitingMessage();
  StopAllRoutines();
  // By a showdown ResetRoundState has cleared isBankRaise, so the panel gets true only when a fold
  // ended a street in which the bank had raised.
  if (gameResultPanel) gameResultPanel->ShowGameResult(verdict, bankBetAmount, isBankRaise);
}

void GamePlayManager::ClearAllCards() {
  if (bank) bank->ClearCards();
  if (player) player->ClearCards();
  if (board) board->ClearCards();
}

void GamePlayManager::DealOneCardToPlayer(bool showCard) {
  if (!CardDealer::instance || !player) return;
  if (Card* card = CardDealer::instance->SpawnOneCard(showCard)) player->ReceiveCard(*card);
}

void GamePlayManager::DealOneCardToBank(bool showCard) {
  if (!CardDealer::instance || !bank) return;
  if (Card* card = CardDealer::instance->SpawnOneCard(showCard)) bank->ReceiveCard(*card);
}

void GamePlayManager::DealOneCardToBoard(bool showCard) {
  if (!CardDealer::instance || !board) return;
  Card* card = CardDealer::instance->SpawnOneCard(showCard);
  if (!card) return;
  board->ReceiveCard(*card);
  // The same card joins both hands, so EvaluateHand can count it for either side without a second
  // draw.
  if (player) player->AddHandCard(*card);
  if (bank) bank->AddHandCard(*card);
}

// A pending action is a routine of this component, so StopAllRoutines drops it: a result or street
// still waiting from an old table cannot fire after OpenTable.
engine::Routine GamePlayManager::InvokeAction(std::function<void()> action, float time) {
  if (time > 0) co_await engine::Seconds(time);
  if (action) action();
}

std::string GamePlayManager::GetTypeName(HandType _handType) const {
  const auto label = HandTypeLabel(_handType);
  return label ? Localization::LocalizedString(*label) : std::string();
}

void GamePlayManager::SetCardOrder(Card* card, int order) {
  if (!card) return;
  if (CardMotion* motion = MotionOf(*card))
    if (motion->spriteRenderer) motion->spriteRenderer->sortingOrder = order;
}

// Leaves the cards that make the bank's hand at the normal order and pushes the others down,
// including the player's own two, which take no part in it.
void GamePlayManager::HightlightBankHand(const std::vector<int>& selected) {
  if (!bank || !player || !board) return;
  for (std::size_t i = 0; i < bank->cards.size() && i < 2; ++i)
    SetCardOrder(bank->cards[i].Get(), Contains(selected, static_cast<int>(i)) ? kNormalOrder : kPushedOrder);
  for (std::size_t k = 0; k < 5; ++k) {
    if (k < 2 && k < player->cards.size()) SetCardOrder(player->cards[k].Get(), kPushedOrder);
    if (k < board->boardCards.size())
      SetCardOrder(board->boardCards[k].Get(), Contains(selected, static_cast<int>(k) + 2) ? kNormalOrder : kPushedOrder);
  }
}

// Mirror of HightlightBankHand. It sets the order of the same cards again, so nothing of the
// bank's highlight is left over and no reset is needed between the two.
void GamePlayManager::HightlighPlayerHand(const std::vector<int>& selected) {
  if (!bank || !player || !board) return;
  for (std::size_t i = 0; i < player->cards.size() && i < 2; ++i)
    SetCardOrder(player->cards[i].Get(), Contains(selected, static_cast<int>(i)) ? kNormalOrder : kPushedOrder);
  for (std::size_t k = 0; k < 5; ++k) {
    if (k < 2 && k < bank->cards.size()) SetCardOrder(bank->cards[k].Get(), kPushedOrder);
    if (k < board->boardCards.size())
      SetCardOrder(board->boardCards[k].Get(), Contains(selected, static_cast<int>(k) + 2) ? kNormalOrder : kPushedOrder);
  }
}

void GamePlayManager::ResetHightlight() {
  if (player)
    for (auto& c : player->cards) SetCardOrder(c.Get(), kNormalOrder);
  if (bank)
    for (auto& c : bank->cards) SetCardOrder(c.Get(), kNormalOrder);
  if (board)
    for (auto& c : board->boardCards) SetCardOrder(c.Get(), kNormalOrder);
}

void GamePlayManager::HighlightBankCard() {
  engine::Log::Write("Highlight bank card");
  if (!bank) return;
  for (auto& c : bank->cards) {
    engine::Log::Write("Highlight bank card");
    SetCardOrder(c.Get(), kLiftedOrder);
  }
}

}  // namespace CorvalenGame::TexasHoldEm
