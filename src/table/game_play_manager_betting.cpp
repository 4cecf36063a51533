#include <algorithm>
#include <cmath>

#include "game/utilities.h"
#include "engine/log.h"
#include "engine/world.h"
#include "localization/localization.h"
#include "table/action_disp.h"
#include "table/bank.h"
#include "table/game_play_manager.h"
#include "table/player.h"
#include "table/table_manager.h"
#include "ui/sound_manager.h"

namespace CorvalenGame::TexasHoldEm {

namespace {
int BigBlind() { return TableManager::Instance ? TableManager::Instance->BigBlindAmount : 0; }
void ButtonSound() {
  if (SoundManager::instance) SoundManager::instance->PlayButtonSound();
}
void ChipSound() {
  if (SoundManager::instance) SoundManager::instance->PlayChipSound();
}
void ShowChipText(engine::Text* tx, int amount) {
  if (tx) tx->text = Utilities::GetChipStringFormat(amount);
}
const char* ActionName(Enums::Action action) {
  switch (action) {
    case Enums::Action::Fold: return "Fold";
    case Enums::Action::Call: return "Call";
    case Enums::Action::Check: return "Check";
    case Enums::Action::Raise: return "Raise";
    case Enums::Action::BuyIn: return "BuyIn";
  }
  return "";
}
}  // namespace

void GamePlayManager::BlindBet() {
  const int bb = BigBlind();
  const int sb = bb / 2;
  if (isPlayerBigBlind) {
    PlayerBet(bb);
    BankBet(sb);
    isPlayersTurn = false;
  } else {
    PlayerBet(sb);
    BankBet(bb);
    isPlayersTurn = true;
  }
  minRaiseAmountAllowed = raiseAmount = bb;
  ShowChipText(txRaiseAmount, bb);
}

void GamePlayManager::PlayerBet(int betAmount) {
  if (!player) return;
  const int paid = player->Bet(betAmount);
  ChipSound();
  StartRoutine(AnimBetAmount(txPlayerBetChipAmount, playerBetAmount, playerBetAmount + paid, kBetCountTime));
  playerBetAmount += paid;
  KeepStack(StackToKeep(), true);
}

void GamePlayManager::BankBet(int betAmount) {
  if (!bank) return;
  const int paid = bank->Bet(betAmount);
  ChipSound();
  StartRoutine(AnimBetAmount(txBankBetChipAmount, bankBetAmount, bankBetAmount + paid, kBetCountTime));
  bankBetAmount += paid;
}

engine::Routine GamePlayManager::AnimBetAmount(engine::Text* targetTx, int currentValue, int targetValue, float time) {
  float elapsed = 0;
  while (elapsed < time) {
    const double t = elapsed / time;
    ShowChipText(targetTx, static_cast<int>(currentValue + (static_cast<double>(targetValue) - currentValue) * t));
    co_await engine::NextFrame();
    elapsed += world().clock().DeltaTime();
  }
  ShowChipText(targetTx, targetValue);
}

void GamePlayManager::AskForBetting() {
  if (isAnyOneAllIn) {
    StartRoutine(InvokeAction([this] { NextState(); }, static_cast<float>(kAllInStreetWait)));
  } else if (isPlayersTurn) {
    PlayersTurn();
  } else {
    WaitForBankAction();
  }
}

void GamePlayManager::PlayersTurn() {
  SetupActionState();
  HideWaitingMessage();
  EnableBotButton();
}

void GamePlayManager::SetupActionState() {
  using S = Enums::StringMapping;
  using P = Enums::SpriteMapping;
  const int stack = player ? player->carriedChipAmount : 0;
  const int bankStack = bank ? bank->carriedChipAmount : 0;
  EnableRaiseInfo();
  if (bankBetAmount <= playerBetAmount) {
    if (txCallState) txCallState->text = Localization::LocalizedString(S::Check);
    if (imgMiddleBt) imgMiddleBt->sprite = Localization::LocalizedSprite(P::BtCheck);
    if (imgRaiseBt) imgRaiseBt->sprite = Localization::LocalizedSprite(P::BtRaise);
    if (raiseBar) raiseBar->SetValueWithoutNotify(0);
    minRaiseAmountAllowed = raiseAmount = std::min({minRaiseAmountAllowed, stack, bankStack});
    ShowChipText(txRaiseAmount, raiseAmount);
  } else if (stack + playerBetAmount > bankBetAmount && bankStack > 0) {
    if (txCallState) txCallState->text = Localization::LocalizedString(S::Call);
    if (imgMiddleBt) imgMiddleBt->sprite = Localization::LocalizedSprite(P::BtCall);
    if (imgRaiseBt) imgRaiseBt->sprite = Localization::LocalizedSprite(P::BtRaise);
    minRaiseAmountAllowed = raiseAmount =
        std::min({minRaiseAmountAllowed, stack - (bankBetAmount - playerBetAmount), bankStack});
    ShowChipText(txRaiseAmount, raiseAmount);
  } else {
    // Calling takes the whole stack (or more than it), or the bank has nothing behind:
    // the middle button goes all-in and there is nothing to raise.
    if (txCallState) txCallState->text = Localization::LocalizedString(S::AllIn);
    if (imgMiddleBt) imgMiddleBt->sprite = Localization::LocalizedSprite(P::BtAllIn);
    if (imgRaiseBt) imgRaiseBt->sprite = Localization::LocalizedSprite(P::BtRaiseDisable);
    DisableRaiseInfo();
    raiseAmount = 0;
    if (txRaiseAmount) txRaiseAmount->text.clear();
  }
}

void GamePlayManager::CallOrCheck() {
  ButtonSound();
  if (bankBetAmount > playerBetAmount) {
    ShowPlayerAction(Enums::Action::Call, 0);
    PlayerBet(bankBetAmount - playerBetAmount);
    NextState();
    return;
  }
  ShowPlayerAction(Enums::Action::Check, 0);
  if (isOpponentCheck) {
    NextState();
    return;
  }
  isOpponentCheck = true;
  DisableBotButton();
  WaitForBankAction();
}

void GamePlayManager::Raise() {
  if (raiseAmount <= 0) return;
  ButtonSound();
  PlayerBet(raiseAmount + bankBetAmount - playerBetAmount);
  minRaiseAmountAllowed = raiseAmount;
  ShowPlayerAction(Enums::Action::Raise, raiseAmount);
  DisableBotButton();
  WaitForBankAction();
}

void GamePlayManager::Fold() {
  ButtonSound();
  DisableBotButton();
  gameModel.PlayerFold();
  StartRoutine(InvokeAction([this] { ShowResult(); }, static_cast<float>(kFoldResultDelay)));
}

int GamePlayManager::MaxRaiseAmount() const {
  const int stack = player ? player->carriedChipAmount : 0;
  const int bankStack = bank ? bank->carriedChipAmount : 0;
  return std::min(playerBetAmount + stack - bankBetAmount, bankStack);
}

void GamePlayManager::IncreaseRaiseAmount() {
  const int max = MaxRaiseAmount();
  if (raiseAmount >= max) return;
  raiseAmount += std::min(kRaiseStep, max - raiseAmount);
  UpdateScrollBarValue();
  ShowChipText(txRaiseAmount, raiseAmount);
}

void GamePlayManager::DecreaseRaiseAmount() {
  const int min = minRaiseAmountAllowed;
  if (raiseAmount <= min) return;
  raiseAmount = std::max(raiseAmount - kRaiseStep, min);
  UpdateScrollBarValue();
  ShowChipText(txRaiseAmount, raiseAmount);
}

void GamePlayManager::MaximizeRaiseAmount() {
  raiseAmount = MaxRaiseAmount();
  ShowChipText(txRaiseAmount, raiseAmount);
}

void GamePlayManager::UpdateScrollBarValue() {
  if (!raiseBar) return;
  const int max = MaxRaiseAmount();
  const int min = minRaiseAmountAllowed;
  // Set without notifying: the slider's own change handler would round the amount back.
  raiseBar->SetValueWithoutNotify(max == min ? 0.5f
                                             : static_cast<float>(raiseAmount - min) / static_cast<float>(max - min));
}

void GamePlayManager::UpdateRaiseAmount() {
  const float value = raiseBar ? raiseBar->value() : 0;
  const int max = MaxRaiseAmount();
  const int min = minRaiseAmountAllowed;
  const int amount = static_cast<int>(std::floor(value * static_cast<float>(max - min) + static_cast<float>(min)));
  raiseAmount = amount / kRaiseStep * kRaiseStep;
  ShowChipText(txRaiseAmount, raiseAmount);
}

void GamePlayManager::ShowPlayerAction(Enums::Action action, int amount) {
  if (!actionTemplate || !playerActionTransform) return;
  engine::GameObject* label = world().Instantiate(actionTemplate, playerActionTransform, "PlayerAction");
  if (auto* disp = label->GetComponent<ActionDisp>()) disp->Setup(action, amount);
}

void GamePlayManager::ShowBankAction(Enums::Action action, int amount) {
  if (!actionTemplate || !bankActionTransform) return;
  engine::GameObject* label = world().Instantiate(actionTemplate, bankActionTransform, "BankAction");
  if (auto* disp = label->GetComponent<ActionDisp>()) disp->Setup(action, amount);
}

void GamePlayManager::WaitForBankAction() {
  ShowWaitingMessage();
  if (!bank || !player) return;
  bank->Think();
  const int bb = BigBlind();
  const int playerStack = player->carriedChipAmount;
  const int callAmount = playerBetAmount - bankBetAmount;
  const int bankRoom = bankBetAmount + bank->carriedChipAmount - playerBetAmount;
  const int raiseCap = std::min(bankRoom, playerStack);
  const int raiseFloor = std::min({minRaiseAmountAllowed, bankRoom, playerStack});
  auto bounded = [&](int x) { return x > raiseCap ? raiseCap : std::max(x, raiseFloor); };
  auto draw = [&](int lo, int hi) { return world().random().Range(lo, hi + 1); };

  if (playerBetAmount < bankBetAmount) return;
  Enums::Action action = Enums::Action::Check;
  int amount = 0;
  using C = HandCondition;
  if (callAmount == 0) {
    switch (bank->condition) {
      case C::Good:
        action = Enums::Action::Raise;
        amount = bounded(draw(1, 6) * bb);
        break;
      case C::God:
        if (state == State::River) {
          action = Enums::Action::Raise;
          amount = raiseCap;
          break;
        }
        [[fallthrough]];
      case C::VeryGood:
        action = Enums::Action::Raise;
        amount = bounded(draw(7, 20) * bb);
        break;
      default:
        action = Enums::Action::Check;
        break;
    }
  } else {
    action = Enums::Action::Call;
    switch (bank->condition) {
      case C::Irrational: break;
      case C::Bad:
        if (!(state == State::Preflop && callAmount <= 4 * bb)) action = Enums::Action::Fold;
        break;
      case C::SoSo:
        if (callAmount > 10 * bb) action = Enums::Action::Fold;
        break;
      case C::Good:
        if (raiseCap == 0 || isBankRaise) break;
        if (callAmount >= 12 * bb) {
          if (world().random().Range(0, 4) != 0) action = Enums::Action::Fold;
          break;
        }
        if (callAmount > 4 * bb) break;
        action = Enums::Action::Raise;
        amount = bounded(draw(4, 9) * bb);
        break;
      case C::VeryGood:
        if (raiseCap == 0 || isBankRaise) break;
        action = Enums::Action::Raise;
        amount = bounded(callAmount);
        break;
      case C::God:
        if (raiseCap == 0) break;
        action = Enums::Action::Raise;
        amount = bounded(state == State::River ? 2 * callAmount : callAmount);
        break;
      case C::NotEvaluateYet: break;
    }
  }
  StartRoutine(BankAction(action, amount));
}

engine::Routine GamePlayManager::BankAction(Enums::Action action, int amount) {
  co_await engine::Seconds(world().random().Range(kBankThinkMin, kBankThinkMax));
  engine::Log::Write(ActionName(action));
  switch (action) {
    case Enums::Action::Fold:
      DisableBotButton();
      gameModel.BankFold();
      StartRoutine(InvokeAction([this] { ShowResult(); }, static_cast<float>(kFoldResultDelay)));
      break;
    case Enums::Action::Call:
      BankBet(playerBetAmount - bankBetAmount);
      ShowBankAction(Enums::Action::Call, 0);
      NextState();
      break;
    case Enums::Action::Check:
      ShowBankAction(Enums::Action::Check, 0);
      if (isOpponentCheck) {
        NextState();
      } else {
        isOpponentCheck = true;
        PlayersTurn();
      }
      break;
    case Enums::Action::Raise:
      isBankRaise = true;
      BankBet(amount + playerBetAmount - bankBetAmount);
      minRaiseAmountAllowed = amount;
      ShowBankAction(Enums::Action::Raise, amount);
      PlayersTurn();
      break;
    case Enums::Action::BuyIn: break;
  }
}

}  // namespace CorvalenGame::TexasHoldEm
