/*
 * Holds the table controller's display switches, pot settlement and the ways chips enter and leave
 * the table. The pot is the sum of the two bet fields; SettlePot hands it out according to the
 * game state, both when a hand ends through PayChips and when the player walks out through
 * LeaveTable. Leaving finishes in EnableDealButton, which turns the stack back into wallet chips
 * while tableOpen_ is still set. Wherever chips cross between wallet and stack, KeepStack is
 * called first with the stack figure that will hold afterwards.
 */
#include "economy/chip_manager.h"
#include "engine/world.h"
#include "host/java_activity.h"
#include "host/signals.h"
#include "localization/localization.h"
#include "game/enums.h"
#include "table/bank.h"
#include "table/card_dealer.h"
#include "table/chip_anim_item.h"
#include "table/game_play_manager.h"
#include "table/game_result_panel.h"
#include "table/player.h"
#include "table/profile.h"
#include "table/table_manager.h"
#include "ui/fade_in_out_effect.h"
#include "ui/popup_manager.h"
#include "ui/sound_manager.h"

namespace CorvalenGame::TexasHoldEm {

namespace {
// Null for a missing object as well as for one without the effect, so FadeIn, FadeOut and Hide
// below quietly skip widgets that the scene did not wire up.
FadeInOutEffect* FadeOf(engine::GameObject* o) { return o ? o->GetComponent<FadeInOutEffect>() : nullptr; }
FadeInOutEffect* FadeOf(engine::Component* c) { return c ? FadeOf(&c->gameObject()) : nullptr; }
template <typename T>
void FadeIn(T* o) {
  if (auto* f = FadeOf(o)) f->FadeIn();
}
template <typename T>
void FadeOut(T* o) {
  if (auto* f = FadeOf(o)) f->FadeOut();
}
template <typename T>
void Hide(T* o) {
  if (auto* f = FadeOf(o)) f->Hide();
}
void SetActive(engine::GameObject* o, bool active) {
  if (o) o->SetActive(active);
}
void SetActive(engine::Component* c, bool active) {
  if (c) c->gameObject().SetActive(active);
}
// A missing manager reads as 0 here and in Wallet, so without a TableManager the test Wallet() <
// BuyIn() does not stop a wallet of zero or more.
int BuyIn() { return TableManager::Instance ? TableManager::Instance->BuyInAmount : 0; }
int Wallet() { return ChipManager::Instance ? ChipManager::Instance->GetNumChip() : 0; }
void ButtonSound() {
  if (SoundManager::instance) SoundManager::instance->PlayButtonSound();
}
void ChipSound() {
  if (SoundManager::instance) SoundManager::instance->PlayChipSound();
}
void SendEvent(const std::string& name) {
  if (Core::JavaActivity::Instance) Core::JavaActivity::Instance->SendFirebaseLogEvent(name);
}
engine::Vec3 PositionOf(engine::GameObject* o) { return o ? o->position() : engine::Vec3{}; }
}  // namespace

// --- Presentation -----------------------------------------------------------------------

void GamePlayManager::EnableBotButton() {
  EnableFoldButton();
  EnableRaiseButton();
  EnableCallButton();
}

// The buy-in button goes at once through its active flag, while the three action buttons fade.
void GamePlayManager::DisableBotButton() {
  SetActive(buyInButton, false);
  DisableFoldButton();
  DisableRaiseButton();
  DisableCallButton();
}

// Leaves the buy-in button alone, which is why LeaveTable switches that one off itself.
void GamePlayManager::DisableBotButtonNoEffect() {
  Hide(foldButton);
  Hide(raiseButton);
  Hide(callOrCheckButton);
}

void GamePlayManager::EnableFoldButton() { FadeIn(foldButton); }
void GamePlayManager::DisableFoldButton() { FadeOut(foldButton); }
void GamePlayManager::EnableRaiseButton() { FadeIn(raiseButton); }
void GamePlayManager::DisableRaiseButton() { FadeOut(raiseButton); }
void GamePlayManager::EnableCallButton() { FadeIn(callOrCheckButton); }
void GamePlayManager::DisableCallButton() { FadeOut(callOrCheckButton); }

// The raise details and the raise button's clickability change together; whether the button is
// visible is decided separately by EnableRaiseButton and DisableRaiseButton.
void GamePlayManager::EnableRaiseInfo() {
  SetActive(raiseInfo, true);
  if (raiseButton) raiseButton->interactable = true;
}

void GamePlayManager::DisableRaiseInfo() {
  SetActive(raiseInfo, false);
  if (raiseButton) raiseButton->interactable = false;
}

void GamePlayManager::ShowBetChips() {
  FadeIn(bankBetChips);
  FadeIn(playerBetChips);
}

void GamePlayManager::HideBetChipsNoEffect() {
  Hide(bankBetChips);
  Hide(playerBetChips);
}

void GamePlayManager::ShowWaitingMessage() { FadeIn(waitForOpponentMessage); }
void GamePlayManager::HideWaitingMessage() { Hide(waitForOpponentMessage); }
void GamePlayManager::EnableActionBar() { FadeIn(actionBar); }
void GamePlayManager::DisableActionBar() { FadeOut(actionBar); }
void GamePlayManager::HideActionBar() { Hide(actionBar); }
void GamePlayManager::EnableMiddleLayer() { FadeIn(middleLayer); }
void GamePlayManager::DisableMiddleLayer() { FadeOut(middleLayer); }
void GamePlayManager::HideMiddleLayer() { Hide(middleLayer); }
void GamePlayManager::EnablePlayerHandType() { FadeIn(playerHandType); }
void GamePlayManager::DisablePlayerHandType() { FadeOut(playerHandType); }
void GamePlayManager::EnableBankHandType() { FadeIn(bankHandType); }
void GamePlayManager::DisableBankHandType() { FadeOut(bankHandType); }

void GamePlayManager::HideHandTypes() {
  Hide(playerHandType);
  Hide(bankHandType);
}

void GamePlayManager::EnableTopPanel() { FadeIn(topPanel); }
void GamePlayManager::DisableTopPanel() { FadeOut(topPanel); }

// The profile is filled in before the fade starts, so the panel does not appear with the previous
// contents.
void GamePlayManager::EnableOpponentProfile() {
  if (opponentProfile)
    if (auto* profile = opponentProfile->GetComponent<Profile>()) profile->Setup();
  FadeIn(opponentProfile);
}

void GamePlayManager::DisableOpponentProfile() { FadeOut(opponentProfile); }
void GamePlayManager::HideOpponentProfile() { Hide(opponentProfile); }

// Swaps the lobby widgets for the table's chip stacks. It does not touch tableOpen_, so opening
// the table remains the caller's job.
void GamePlayManager::DisableDealButton() {
  FadeOut(playButton);
  FadeOut(freeModeButton);
  SetActive(welcomMessageGo, false);
  SetActive(bankCarryChips, true);
  SetActive(playerCarryChips, true);
}

// Returns to the lobby and, if a table is open, closes it. The stack itself is not cleared here,
// so tableOpen_ is the only thing that stops a second credit: with a stack of 300, the first call
// adds 300 to the wallet and a repeated call adds nothing.
void GamePlayManager::EnableDealButton() {
  FadeIn(playButton);
  FadeIn(freeModeButton);
  // Only an open table has a stack to give back; a second return would pay it twice.
  if (tableOpen_) KeepStack(0, false);  // written with the wallet's credit
  // Remembered because the flag is cleared before the event goes out; a listener that comes back
  // into this method then finds the table closed already.
  const bool closing = tableOpen_;
  if (tableOpen_ && ChipManager::Instance && player) ChipManager::Instance->AddChip(player->carriedChipAmount);
  tableOpen_ = false;
  if (closing) events.tableClosed();
  HideBetChipsNoEffect();
  SetActive(bankCarryChips, false);
  SetActive(playerCarryChips, false);
  DisableOpponentProfile();
  EnableTopPanel();
  SetActive(welcomMessageGo, true);
}

// --- Settlement -------------------------------------------------------------------------

void GamePlayManager::PayChips() {
  // Only the flight of the chips is chosen here. A tie has no single winner to fly to, so its
  // refunds happen in SettlePot without one.
  switch (gameModel.GetGameState()) {
    case GameState::PlayerWin:
    case GameState::BankFold: PlayWinChipAnim(); break;
    case GameState::BankWin:
    case GameState::PlayerFold: BankWinChipAnim(); break;
    case GameState::Tie:
    case GameState::Normal: break;
  }
  // Both countdowns take the current bets as their starting figures, so they have to be started
  // before SettlePot sets those bets to 0.
  StartRoutine(AnimBetAmount(txPlayerBetChipAmount, playerBetAmount, 0, kPotCountTime));
  StartRoutine(AnimBetAmount(txBankBetChipAmount, bankBetAmount, 0, kPotCountTime));
  SettlePot();
}

// Pays the pot by game state and then empties it, which makes a repeated call harmless: with bets
// of 200 and 200 after a player win, the first call pays 400 and a later one, such as from
// LeaveTable, has a pot of 0.
void GamePlayManager::SettlePot() {
  const int pot = playerBetAmount + bankBetAmount;
  switch (gameModel.GetGameState()) {
    case GameState::PlayerWin:
    case GameState::BankFold:
      if (player) player->EarnChips(pot);
      break;
    case GameState::BankWin:
    case GameState::PlayerFold:
      if (bank) bank->EarnChips(pot);
      break;
    // Each side gets back exactly what it put in, so bets of 300 and 200 return as 300 and 200 and
    // are not split evenly.
    case GameState::Tie:
      if (player) player->EarnChips(playerBetAmount);
      if (bank) bank->EarnChips(bankBetAmount);
      break;
    case GameState::Normal: return;  // undecided: the bets stay in the pot
  }
  playerBetAmount = 0;
  bankBetAmount = 0;
}

// Visual only; the chips change owner in SettlePot. Each pass launches one chip from either bet
// pile towards the same target, so the total is twice kChipFlightPairs, and pass i waits i gaps:
// the first pair leaves at once, the fourth after three gaps. The sound plays even when there is
// no chip template.
void GamePlayManager::ChipFlight(engine::GameObject* target) {
  ChipSound();
  if (!chipAnimTemplate) return;
  const engine::Vec3 to = PositionOf(target);
  const engine::Vec3 fromPlayer = PositionOf(playerBetChips);
  const engine::Vec3 fromBank = PositionOf(bankBetChips);
  for (int i = 0; i < kChipFlightPairs; ++i) {
    const float delay = static_cast<float>(i) * kChipFlightGap;
    for (const engine::Vec3& from : {fromPlayer, fromBank}) {
      engine::GameObject* chip = world().Instantiate(chipAnimTemplate, UICanvas, "ChipAnim");
      if (auto* item = chip->GetComponent<ChipAnimItem>()) item->Setup(from, to, delay);
    }
  }
}

// Both bet piles fly to the winner's stack, since the winner takes the whole pot.
void GamePlayManager::PlayWinChipAnim() { ChipFlight(playerCarryChips); }
void GamePlayManager::BankWinChipAnim() { ChipFlight(bankCarryChips); }

int GamePlayManager::GetPlayerChipRemain() const { return player ? player->carriedChipAmount : 0; }

// Bets still in the pot are not counted. The sum covers the chips of both sides only after
// SettlePot, which is when the result panel reads it.
int GamePlayManager::GetTotalCarryChipAmount() const {
  return (player ? player->carriedChipAmount : 0) + (bank ? bank->carriedChipAmount : 0);
}

// --- Peek and videos --------------------------------------------------------------------

void GamePlayManager::Peek() {
  // A grant that arrives once the next hand is dealt must not show that hand's cards.
  if (state != State::End) return;
  // The result panel stays open with only its title emptied, so closing it afterwards still clears
  // the table and pays the pot.
  if (bank) bank->FlipCards();
  if (gameResultPanel) gameResultPanel->HideResultTitle();
}

void GamePlayManager::ShowRewardedVideo() {
  if (Core::JavaActivity::Instance)
    Core::JavaActivity::Instance->ShowRewardedVideoWithType(static_cast<int>(Enums::VideoType::LifeRefill));
}

// --- Buying in, leaving, free mode ------------------------------------------------------

void GamePlayManager::PlayerBuyInPopup() {
  // A wallet holding exactly one buy-in is enough; anything less opens no popup.
  if (Wallet() < BuyIn() || !PopupManager::Instance) return;
  PopupManager::Instance->OpenInGameBuyInPopup([this] {
    // The wallet or the table may have changed while the popup was open.
    if (!tableOpen_ || Wallet() < BuyIn()) return;
    // Records the stack as it will be after the purchase, before the wallet is charged: with 150
    // kept and a buy-in of 1000, it writes 1150.
    KeepStack(StackToKeep() + BuyIn(), false);
    if (ChipManager::Instance) ChipManager::Instance->CostJoinChip();
    if (player) player->EarnChips(BuyIn());
    SetActive(buyInButton, false);
  });
}

// The direct purchase, for a caller that has already asked the player. It does not look at
// tableOpen_, so the caller must know that the table is open, and it returns without any signal
// when the wallet is short.
void GamePlayManager::PlayerBuyIn() {
  if (Wallet() < BuyIn()) return;
  KeepStack(StackToKeep() + BuyIn(), false);
  if (ChipManager::Instance) ChipManager::Instance->CostJoinChip();
  if (player) player->EarnChips(BuyIn());
  SetActive(buyInButton, false);
  ChipSound();
}

// Only the confirming button carries an action; dismissing the dialog leaves the hand running.
void GamePlayManager::OpenLeaveDialog() {
  ButtonSound();
  if (!PopupManager::Instance) return;
  PopupManager::Instance->OpenAlertPopup(Localization::LocalizedString(Enums::StringMapping::LeaveTable),
                                         Localization::LocalizedString(Enums::StringMapping::Yes),
                                         [this] { LeaveTable(); }, {});
}

// The order matters: routines stop first, then the cards and widgets go, then the pot is settled,
// and EnableDealButton comes last because it pays out the stack that SettlePot may just have
// raised. A stack of 800 that wins a pot of 400 therefore returns 1200 to the wallet.
void GamePlayManager::LeaveTable() {
  if (!tableOpen_) return;
  // The hand ends here: a pending bank action or street must not go on dealing in the
  // lobby with the stack that is about to return to the wallet.
  StopAllRoutines();
  DisableBotButtonNoEffect();
  SetActive(buyInButton, false);
  HideWaitingMessage();
  HideMiddleLayer();
  HideHandTypes();
  HideActionBar();
  ClearAllCards();
  // A decided hand is paid before the stack goes back; an undecided one forfeits its bets.
  SettlePot();
  // SettlePot returns early for an undecided hand and leaves the bets standing, so this is where
  // they are forfeited; after a decided hand both are 0 already.
  playerBetAmount = 0;
  bankBetAmount = 0;
  if (CardDealer::instance) CardDealer::instance->RecycleBandAndPlayerCards();
  ChipSound();
  if (TableManager::Instance) TableManager::Instance->Reset();
  // Ends the panel's scheduled steps before the table closes, so none of them closes the result or
  // deals again in the lobby.
  if (gameResultPanel) gameResultPanel->OnTableLeft();
  EnableDealButton();
}

void GamePlayManager::OpenFreeModePopup() {
  // Nothing is loaded before the host's country (see NewTable).
  if (!ChipManager::Instance || !ChipManager::Instance->IsInitialized() || !Localization::Instance ||
      !Localization::Instance->IsInitDone())
    return;
  ButtonSound();
  // Free mode spares the entry ticket, not the chips: the wallet still has to cover a buy-in.
  if (Wallet() < BuyIn()) {
    if (PopupManager::Instance)
      PopupManager::Instance->OpenAlertPopup(Localization::FixedText("Not enough chips!"),
                                             Localization::LocalizedString(Enums::StringMapping::Yes), {}, {});
    SendEvent("player_out_of_chip");
    return;
  }
  if (PopupManager::Instance)
    PopupManager::Instance->OpenInfoPopup(
        Localization::FixedText("Free Mode"),
        Localization::FixedText("Welcome to Free Mode! No entry tickets needed to play, but no gems rewarded."),
        Localization::FixedText("PLAY"), [this] { NewTableFreeMode(); });
}

void GamePlayManager::NewTableFreeMode() {
  // A confirmation that arrives while the host reports a pause is dropped, and the player has to
  // choose free mode again.
  if (Signals::Instance && Signals::Instance->IsPause()) return;
  // The popup was confirmed after the wallet or the lobby changed under it.
  if (tableOpen_ || Wallet() < BuyIn()) return;
  OpenTable(true);
}

}  // namespace CorvalenGame::TexasHoldEm
