/*
 * Runs the stretch between a hand's verdict and the next deal. ShowGameResult opens the panel and
 * takes either the win path, which counts the gems up, or the other path, which may offer a peek.
 * Closing goes through RemoveAllCards, which clears the table, has the GamePlayManager settle the
 * pot and reaches NextRound once the interstitial is over. NextRound then chooses between the
 * lobby, a buy-in offer and a new deal. The open_ flag lets each result close only once, and
 * delayed steps run as routines of the panel, so OnTableLeft can end them together.
 */
#include "table/game_result_panel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "economy/chip_manager.h"
#include "economy/gem_manager.h"
#include "game/keys.h"
#include "economy/life_manager.h"
#include "economy/mission_manager.h"
#include "game/table_rules.h"
#include "game/utilities.h"
#include "engine/format.h"
#include "engine/log.h"
#include "engine/world.h"
#include "host/ad_manager.h"
#include "host/java_activity.h"
#include "host/signals.h"
#include "localization/localization.h"
#include "table/card_dealer.h"
#include "table/game_play_manager.h"
#include "table/peek_option.h"
#include "table/table_manager.h"
#include "ui/popup_manager.h"
#include "ui/sound_manager.h"

namespace CorvalenGame::TexasHoldEm {

namespace {
using S = Enums::StringMapping;
int BuyIn() { return TableManager::Instance ? TableManager::Instance->BuyInAmount : 0; }
int GemBalance() { return GemManager::Instance ? GemManager::Instance->Amount : 0; }
void SendEvent(const std::string& name) {
  if (Core::JavaActivity::Instance) Core::JavaActivity::Instance->SendFirebaseLogEvent(name);
}
// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

void GameResultPanel::Start() { Hide(); }

// The cap applies before the doubling. A win of 1000 gives 400 + 50 = 450, or 900 when doubled; a
// win of 2000 gives 850, cut to 500, so 1000 is the most a hand can earn. Free mode gives 0 even
// in a double-reward period. The long long keeps the multiplication by 2 from overflowing.
int GameResultPanel::GemReward(int winAmount, bool freeMode, bool doubleReward) {
  if (freeMode) return 0;
  // winAmount × 0.4 truncated, in integers so no float residue drops a gem.
  const auto share = static_cast<int>(static_cast<long long>(winAmount) * 2 / 5);
  int gems = std::min(share + kBaseGemReward, kMaxGemReward);
  if (doubleReward) gems *= 2;
  return gems;
}

void GameResultPanel::ShowGemBalance() {
  if (txGemAmount) txGemAmount->text = engine::FormatN0(GemBalance());
}

void GameResultPanel::ShowGameResult(GameState state, int winAmount, bool isOpponentRaise) {
  gameState = state;
  open_ = true;
  world().settings().SetInt(Keys::INT_FIRST_OPEN_USER, Keys::NOT_FIRST_OPEN_USER);
  if (MissionManager::Instance) MissionManager::Instance->AddGamePlay();
  SoundManager* sound = SoundManager::instance;
  // Two lines for the host: hands won and chips won. A win of 400 sends 1 and 400; every other
  // outcome sends 0 and 0.
  std::string record = "0\n0";
  S title = S::Win;
  switch (state) {
    case GameState::PlayerWin:
      title = S::Win;
      if (sound) sound->PlayWinSound();
      record = "1\n" + std::to_string(winAmount);
      break;
    case GameState::BankWin:
      title = S::Lose;
      if (sound) sound->PlayLoseSound();
      break;
    case GameState::Tie:
      title = S::Tie;
      if (sound) sound->PlayLoseSound();
      break;
    case GameState::PlayerFold: title = S::Fold; break;
    case GameState::BankFold:
      title = S::OpponentFold;
      record = "1\n" + std::to_string(winAmount);
      break;
    case GameState::Normal: break;
  }
  if (txResult) txResult->text = Localization::LocalizedString(title);
  // Owed from the write that saves this result (the record's call saves first), though
  // the host is asked only when the gems count up.
  if (IsWin(state)) HoldRewardGems(winAmount);
  if (Core::JavaActivity::Instance) Core::JavaActivity::Instance->AddGameRecord(record);
  if (state == GameState::PlayerWin || state == GameState::BankFold) {
    ShowResultWithReward(winAmount);
  } else {
    // The peek is offered only to a player who folded to a raise; other folds, losses and ties
    // close by themselves.
    ShowResultNoReward(state == GameState::PlayerFold && isOpponentRaise);
  }
  SendEvent("game_result_" + Lower(GameStateName(state)));
  if (gamePlayManager) gamePlayManager->events.resultSettled(state);
}

bool GameResultPanel::IsWin(GameState gameResult) const {
  return gameResult == GameState::PlayerWin || gameResult == GameState::BankFold;
}

void GameResultPanel::ShowResultWithReward(int winAmount) {
  if (reward) reward->SetActive(true);
  if (gemPanel) gemPanel->SetActive(true);
  if (peekOption) peekOption->gameObject().SetActive(false);
  rewardChipAmount = winAmount;
  // ShowGameResult has normally held the gems already, and the flag keeps them from being held
  // twice. Clearing it afterwards lets a direct call of this method hold its own.
  if (!rewardHeld_) HoldRewardGems(winAmount);
  rewardHeld_ = false;
  if (MissionManager::Instance) MissionManager::Instance->AddChipEarned(rewardChipAmount);
  if (txGemNum) txGemNum->text = "+" + std::to_string(rewardGemAmount);
  if (txChipNum) txChipNum->text = "+" + Utilities::GetChipStringFormat(rewardChipAmount);
  FadeIn();
  ShowGemBalance();
  // From here until AskForGem runs, 0.3 seconds later, the gems are held but not requested;
  // OnTableLeft uses this flag to request them if the player leaves in between.
  gemsAsked_ = false;
  StartRoutine(InvokeAction([this] { AskForGem(); }, static_cast<float>(kAskForGemDelay)));
}

void GameResultPanel::AskForGem() {
  engine::Log::Write("AskForGem");
  gemsAsked_ = true;
  // The balance is read before the request goes out, so a grant applied at once cannot be counted
  // twice: from 1200 with a reward of 450, the text runs to 1650.
  StartRoutine(NumberTransition(GemBalance(), rewardGemAmount, kGemCountTime));
  AskForHeldGems();
  // The 1.1 seconds start together with the 0.6 second count, so the final number stays readable
  // for about half a second.
  StartRoutine(InvokeAction(
      [this] {
        FadeOut();
        RemoveAllCards();
      },
      static_cast<float>(kWinCloseDelay)));
}

void GameResultPanel::ShowResultNoReward(bool shouldGivePeekOption) {
  if (reward) reward->SetActive(false);
  if (gemPanel) gemPanel->SetActive(true);
  if (peekOption) {
    peekOption->gameObject().SetActive(shouldGivePeekOption);
    // Decides how the peek is paid for: by video when the host has one ready, otherwise with gems,
    // which is also why the gem balance is shown without a reward.
    peekOption->Setup(Signals::Instance && Signals::Instance->HasRewardedVideo());
  }
  FadeIn();
  ShowGemBalance();
  if (shouldGivePeekOption) {
    if (gamePlayManager) gamePlayManager->HighlightBankCard();
    SendEvent("show_peek_option");
    return;  // open until the player closes it
  }
  StartRoutine(InvokeAction(
      [this] {
        FadeOut();
        RemoveAllCards();
      },
      static_cast<float>(kLossCloseDelay)));
}

// Interpolates linearly: halfway from 1200 with a change of 450 it shows 1425. A transition time
// of 0 skips the loop, and with it the division, and goes straight to the target.
engine::Routine GameResultPanel::NumberTransition(int originalAmount, int changeAmount, float transitionTime) {
  float elapsed = 0;
  while (elapsed < transitionTime) {
    const double value = originalAmount + static_cast<double>(changeAmount) * elapsed / transitionTime;
    if (txGemAmount) txGemAmount->text = engine::FormatN0(static_cast<std::int64_t>(std::llround(value)));
    co_await engine::TweenFrame(elapsed, transitionTime);
  }
  // The count ends on its target rather than on the last frame's intermediate number.
  if (txGemAmount) txGemAmount->text = engine::FormatN0(static_cast<std::int64_t>(originalAmount) + changeAmount);
}

// The action is taken by value so that it lives in the coroutine and outlasts the caller's
// temporary during the wait.
engine::Routine GameResultPanel::InvokeAction(std::function<void()> action, float time) {
  if (time > 0) co_await engine::Seconds(time);
  if (action) action();
}

void GameResultPanel::RemoveAllCards() {
  // Once per result: a second close of the same panel must not pay or deal twice.
  if (!open_) return;
  open_ = false;
  if (CardDealer::instance) CardDealer::instance->RecycleBandAndPlayerCards();
  if (gamePlayManager) {
    gamePlayManager->ClearAllCards();
    // Settles the pot before NextRound, whose choices depend on the stacks as they stand after
    // payment.
    gamePlayManager->PayChips();
  }
  if (Core::AdManager* ads = Core::AdManager::Instance) {
    // Registered before the ad is shown so that its end cannot be missed. The handle replaces a
    // bare pointer because the panel may be destroyed while the ad is on screen.
    ads->SetOnResumeCallback([self = engine::Handle<GameResultPanel>(this)] {
      if (self) self->NextRound();
    });
    ads->ShowIntersitial();
  } else {
    NextRound();
  }
  engine::Log::Write("RemoveAllCard");
}

// Tests open_ itself, since the check in RemoveAllCards would come too late to prevent a second
// fade.
void GameResultPanel::CloseResultPanel() {
  if (!open_) return;
  FadeOut();
  RemoveAllCards();
}

void GameResultPanel::HideResultTitle() {
  if (txResult) txResult->text.clear();
  // Reads the balance again, as a peek paid for with gems may have changed it.
  if (txGemAmount) txGemAmount->text = std::to_string(GemBalance());
}

void GameResultPanel::NextRound() {
  // The player left the table while the break ran.
  if (!gamePlayManager || !gamePlayManager->IsTableOpen()) return;
  // Tickets are checked before the stack, so a player without one is not offered a buy-in for a
  // hand that could not be dealt. Free mode skips this check.
  if (!gamePlayManager->IsFreeMode && LifeManager::Instance && LifeManager::Instance->HpCount() <= 0) {
    WhenNoPopup([this] {
      // Either control ends the table: there is no ticket for another hand.
      auto done = std::make_shared<bool>(false);
      // Both buttons receive copies of this lambda; the shared flag makes them count as one, so
      // BackToMenu is scheduled once.
      auto once = [this, done] {
        if (*done) return;
        *done = true;
        BackToMenu();
      };
      PopupManager::Instance->OpenAlertPopup(Localization::FixedText("No more entry tickets!"),
                                             Localization::FixedText("OK"), once, once);
    });
    return;
  }
  // Strictly below the share: with a buy-in of 1000, a stack of 199 brings the offer and a stack
  // of 200 is dealt on.
  if (static_cast<double>(gamePlayManager->GetPlayerChipRemain()) < kOfferBuyInBelowShare * BuyIn()) {
    WhenNoPopup([this] {
      PopupManager::Instance->OpenBuyInPopup([this] { BuyInAndContinue(); }, [this] { BackToMenu(); });
    });
    return;
  }
  // Needs a win at showdown as well as enough chips on the table; after the bank folds, play goes
  // on even at the same total.
  if (gamePlayManager->GetTotalCarryChipAmount() >= TableRules::kOpponentLeavesAtBuyIns * BuyIn() && gameState == GameState::PlayerWin) {
    gamePlayManager->events.opponentLeaving();
    OpponentLeave();
    return;
  }
  // Not behind an open popup (the leave dialog above all): confirming it must not find
  // a ticket spent and the blinds in for a hand the player never saw.
  StartRoutine(InvokeAction(
      [this] {
        // The popup test runs after the delay, so it also catches a popup opened during it.
        WhenNoPopup([this] {
          if (gamePlayManager) gamePlayManager->NewDeal();
        });
      },
      static_cast<float>(kNextDealDelay)));
}

void GameResultPanel::OpponentLeave() {
  WhenNoPopup([this] {
    auto done = std::make_shared<bool>(false);
    auto once = [this, done] {
      if (*done) return;
      *done = true;
      BackToMenu();
    };
    PopupManager::Instance->OpenAlertPopup(Localization::LocalizedString(S::OpponentLeave),
                                           Localization::LocalizedString(S::Yes), once, once);
  });
}

void GameResultPanel::BuyInAndContinue() {
  if (!gamePlayManager) return;
  // PlayerBuyIn makes the same check but returns silently, and NewDeal would then go ahead without
  // the chips having been bought.
  if ((ChipManager::Instance ? ChipManager::Instance->GetNumChip() : 0) < BuyIn()) return;
  gamePlayManager->PlayerBuyIn();
  gamePlayManager->NewDeal();
}

// The table closes only after the delay, when EnableDealButton returns the stack to the wallet.
void GameResultPanel::BackToMenu() {
  StartRoutine(InvokeAction(
      [this] {
        if (gamePlayManager) gamePlayManager->EnableDealButton();
      },
      static_cast<float>(kBackToMenuDelay)));
}

void GameResultPanel::OnTableLeft() {
  // Requests a win's gems only if the result is still open and the count has not begun; after
  // AskForGem they have been requested already.
  if (open_ && !gemsAsked_) AskForHeldGems();
  gemsAsked_ = true;
  open_ = false;
  Hide();  // also ends every routine the panel had scheduled
}

void GameResultPanel::HoldRewardGems(int winAmount) {
  const bool freeMode = gamePlayManager && gamePlayManager->IsFreeMode;
  const bool doubleReward = Signals::Instance && Signals::Instance->IsDoubleRewardPeroid();
  rewardGemAmount = GemReward(winAmount, freeMode, doubleReward);
  AskForHeldGems();  // one never asked for would hold up every later request
  heldGems_ = GemManager::Instance ? GemManager::Instance->HoldGems(rewardGemAmount) : 0;
  rewardHeld_ = true;
}

// Clearing the id makes a repeated call do nothing, so callers need not check whether something is
// held.
void GameResultPanel::AskForHeldGems() {
  if (heldGems_ && GemManager::Instance) GemManager::Instance->AskForHeldGems(heldGems_);
  heldGems_ = 0;
}

// Runs the action immediately when the screen is free, otherwise from a polling routine. Without a
// PopupManager it is dropped, so the action may rely on the instance being there.
void GameResultPanel::WhenNoPopup(std::function<void()> open) {
  PopupManager* popups = PopupManager::Instance;
  if (!popups) return;
  if (!popups->popupOpened) {
    open();
    return;
  }
  StartRoutine(RetryWhenNoPopup(std::move(open)));
}

engine::Routine GameResultPanel::RetryWhenNoPopup(std::function<void()> open) {
  while (PopupManager::Instance && PopupManager::Instance->popupOpened)
    co_await engine::Seconds(kPopupRetryInterval);
  // The loop also ends when the PopupManager disappears; the action would dereference it and is
  // skipped in that case.
  if (PopupManager::Instance) open();
}

}  // namespace CorvalenGame::TexasHoldEm
