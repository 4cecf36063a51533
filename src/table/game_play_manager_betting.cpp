/*
 * Plays the betting of a street. AskForBetting gives the first move to the player or the bank; the
 * player's buttons and BankAction then raise the two bet totals through PlayerBet and BankBet. A
 * call or a second check closes the street through NextState, a raise hands the move to the other
 * side, and a fold sets the verdict in gameModel and schedules ShowResult. Raise amounts are
 * counted on top of the other side's bet, not from zero.
 */
#include <algorithm>
#include <cmath>

#include "game/utilities.h"
#include "engine/log.h"
#include "engine/world.h"
#include "localization/localization.h"
#include "table/action_disp.h"
#include "table/bank.h"
#include "table/bank_policy.h"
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
// The bank only decides during a street; outside one, it reads as a street after the flop.
BankSituation::Street BankStreet(GamePlayManager::State state) {
  using St = BankSituation::Street;
  switch (state) {
    case GamePlayManager::State::Preflop: return St::Preflop;
    case GamePlayManager::State::Turn: return St::Turn;
    case GamePlayManager::State::River: return St::River;
    default: return St::Flop;
  }
}
}  // namespace

// The side with the small blind acts first. A big blind of 20 makes the small one 10; an odd 25
// gives 12, since the integer division drops the fraction.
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
  events.blindsPosted(playerBetAmount, bankBetAmount);
}

void GamePlayManager::PlayerBet(int betAmount) {
  if (!player) return;
  // Only the amount Bet returns is added, so callers that report a payment compare the total
  // before and after. The animation is started before the addition because it needs the old total
  // as its starting value.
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

// Counts the shown number from one total to the other: from 100 to 300 over 0.2 seconds it reads
// 200 halfway. The difference is taken in double so that it cannot overflow an int. The last line
// sets the exact target, also when time is zero and the loop never runs.
engine::Routine GamePlayManager::AnimBetAmount(engine::Text* targetTx, int currentValue, int targetValue, float time) {
  float elapsed = 0;
  while (elapsed < time) {
    const double t = elapsed / time;
    ShowChipText(targetTx, static_cast<int>(currentValue + (static_cast<double>(targetValue) - currentValue) * t));
    co_await engine::TweenFrame(elapsed, time);
  }
  ShowChipText(targetTx, targetValue);
}

// With someone all-in nobody is asked: NextState follows after 0.7 seconds, and this repeats
// street by street until the showdown.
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
  // The player owes nothing and may check. The smallest raise is capped by both stacks: a minimum
  // of 20 against a bank with 15 left becomes 15, and against an empty bank 0, which Raise
  // refuses.
  if (bankBetAmount <= playerBetAmount) {
    if (txCallState) txCallState->text = Localization::LocalizedString(S::Check);
    if (imgMiddleBt) imgMiddleBt->sprite = Localization::LocalizedSprite(P::BtCheck);
    if (imgRaiseBt) imgRaiseBt->sprite = Localization::LocalizedSprite(P::BtRaise);
    if (raiseBar) raiseBar->SetValueWithoutNotify(0);
    minRaiseAmountAllowed = raiseAmount = std::min({minRaiseAmountAllowed, stack, bankStack});
    ShowChipText(txRaiseAmount, raiseAmount);
  } else if (stack + playerBetAmount > bankBetAmount && bankStack > 0) {
    // Reached when the player can call and still have chips left. With 10 bet and 490 behind
    // against a bank bet of 20, 500 exceeds 20, and 480 remains for a raise. With 30 behind
    // against a bet of 40, 40 does not exceed 40 and the all-in case below applies.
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
  // A call ends the street at once, even the small blind's call before the flop; the bank gets no
  // further move.
  if (bankBetAmount > playerBetAmount) {
    ShowPlayerAction(Enums::Action::Call, 0);
    const int before = playerBetAmount;
    PlayerBet(bankBetAmount - playerBetAmount);
    events.actionTaken(false, Enums::Action::Call, playerBetAmount - before, playerBetAmount);
    NextState();
    return;
  }
  ShowPlayerAction(Enums::Action::Check, 0);
  events.actionTaken(false, Enums::Action::Check, 0, playerBetAmount);
  // isOpponentCheck tells that one side, whichever it was, has already checked on this street; the
  // second check closes it.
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
  const int before = playerBetAmount;
  // Covers the call and the raise in one payment. With the bank at 40, the player at 20 and a
  // raise of 40, the player puts in 60 and stands at 80. The 40 then becomes the new minimum
  // raise.
  PlayerBet(raiseAmount + bankBetAmount - playerBetAmount);
  minRaiseAmountAllowed = raiseAmount;
  ShowPlayerAction(Enums::Action::Raise, raiseAmount);
  events.actionTaken(false, Enums::Action::Raise, playerBetAmount - before, playerBetAmount);
  DisableBotButton();
  WaitForBankAction();
}

void GamePlayManager::Fold() {
  ButtonSound();
  DisableBotButton();
  gameModel.PlayerFold();
  events.actionTaken(false, Enums::Action::Fold, 0, playerBetAmount);
  StartRoutine(InvokeAction([this] { ShowResult(); }, static_cast<float>(kFoldResultDelay)));
}

// What the player would have left after calling, capped by what the bank can match. With 20 bet
// and 200 behind, against a bank bet of 60 with 100 behind, the smaller of 160 and 100 gives 100.
// It is negative when the call costs more than the stack.
int GamePlayManager::MaxRaiseAmount() const {
  const int stack = player ? player->carriedChipAmount : 0;
  const int bankStack = bank ? bank->carriedChipAmount : 0;
  return std::min(playerBetAmount + stack - bankBetAmount, bankStack);
}

void GamePlayManager::IncreaseRaiseAmount() {
  const int max = MaxRaiseAmount();
  if (raiseAmount >= max) return;
  // The last step is shortened to land on the maximum: from 95 with a maximum of 100 it adds 5.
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

// Places the slider by the amount's share of the range: 70 between 20 and 120 gives 0.5. An empty
// range also gives 0.5, which avoids dividing by zero.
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
  // Rounds down to a multiple of 10. With a range of 25 to 118, halfway gives 71 and then 70, and
  // the far end gives 110; MaximizeRaiseAmount sets the exact 118 instead.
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
  // Has to run before the situation is filled in, which reads the bank's condition.
  bank->Think();
  if (playerBetAmount < bankBetAmount) return;
  BankSituation s;
  s.grade = bank->condition;
  s.street = BankStreet(state);
  s.bigBlind = BigBlind();
  s.playerBet = playerBetAmount;
  s.bankBet = bankBetAmount;
  s.playerStack = player->carriedChipAmount;
  s.bankStack = bank->carriedChipAmount;
  s.minRaise = minRaiseAmountAllowed;
  s.bankRaisedThisStreet = isBankRaise;
  const BankChoice choice = ChooseBankAction(s, [this](int lo, int hi) { return world().random().Range(lo, hi); });
  StartRoutine(BankAction(choice.action, choice.amount));
}

engine::Routine GamePlayManager::BankAction(Enums::Action action, int amount) {
  // The action was chosen before this pause of 1 to 2 seconds, but what it costs is worked out
  // below from the bets as they stand after it.
  co_await engine::Seconds(world().random().Range(kBankThinkMin, kBankThinkMax));
  engine::Log::Write(ActionName(action));
  events.bankActed(action);
  switch (action) {
    case Enums::Action::Fold:
      DisableBotButton();
      gameModel.BankFold();
      events.actionTaken(true, Enums::Action::Fold, 0, bankBetAmount);
      StartRoutine(InvokeAction([this] { ShowResult(); }, static_cast<float>(kFoldResultDelay)));
      break;
    case Enums::Action::Call: {
      const int before = bankBetAmount;
      BankBet(playerBetAmount - bankBetAmount);
      ShowBankAction(Enums::Action::Call, 0);
      events.actionTaken(true, Enums::Action::Call, bankBetAmount - before, bankBetAmount);
      NextState();
      break;
    }
    case Enums::Action::Check:
      ShowBankAction(Enums::Action::Check, 0);
      events.actionTaken(true, Enums::Action::Check, 0, bankBetAmount);
      if (isOpponentCheck) {
        NextState();
      } else {
        isOpponentCheck = true;
        // Called directly, since isPlayersTurn still says that the bank opened this street and
        // AskForBetting would give it the move again.
        PlayersTurn();
      }
      break;
    case Enums::Action::Raise: {
      isBankRaise = true;
      const int before = bankBetAmount;
      // Built like the player's Raise: the bank matches the player's bet and adds amount on top,
      // in one payment.
      BankBet(amount + playerBetAmount - bankBetAmount);
      minRaiseAmountAllowed = amount;
      ShowBankAction(Enums::Action::Raise, amount);
      events.actionTaken(true, Enums::Action::Raise, bankBetAmount - before, bankBetAmount);
      PlayersTurn();
      break;
    }
    case Enums::Action::BuyIn: break;
  }
}

}  // namespace CorvalenGame::TexasHoldEm
