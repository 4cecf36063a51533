/*
 * Plays the game by looking at its controls and pressing them. Act answers an open popup first,
 * then takes a turn, closes the result panel or sits down from the lobby, whichever is reachable.
 * A turn reads the table into a Situation, lets the strategy choose, and turns that choice into
 * button presses. The last tap check is shared between looking and pressing, so it has to be
 * dropped whenever the scene may have changed. LookUp must run again for each new world, since the
 * cached handles belong to one scene.
 */
#include "sim/scripted_player.h"

#include <algorithm>

#include "engine/widgets.h"
#include "engine/world.h"
#include "table/bank.h"
#include "table/game_result_panel.h"
#include "table/player.h"
#include "table/table_manager.h"
#include "localization/localization.h"
#include "ui/popup_manager.h"

namespace sim {

using CorvalenGame::TexasHoldEm::GamePlayManager;
using CorvalenGame::TexasHoldEm::HandType;
using State = GamePlayManager::State;

namespace strategies {

Strategy CheckCall() {
  return [](const Situation&, engine::Random&) { return Choice::CheckCall; };
}

Strategy AlwaysRaise() {
  return [](const Situation&, engine::Random&) { return Choice::Raise; };
}

Strategy AlwaysFold() {
  // Checks when there is nothing to call, so it folds only to a bet.
  return [](const Situation& s, engine::Random&) { return s.toCall > 0 ? Choice::Fold : Choice::CheckCall; };
}

Strategy ByRule() {
  return [](const Situation& s, engine::Random&) {
    const bool pair = s.high == s.low;
    if (s.street == State::Preflop) {
      // Values run from 1 for a deuce to 13 for an ace, so this raises a pair of tens (9) or
      // better, or two cards of queen (11) or higher.
      if ((pair && s.high >= 9) || s.low >= 11) return Choice::Raise;
      const bool playable = pair || s.high >= 11 || (s.suited && s.high - s.low <= 2);
      // With a big blind of 20, an unplayable hand still calls 80 and folds to 81.
      if (s.toCall > 4 * s.bigBlind && !playable) return Choice::Fold;
      return Choice::CheckCall;
    }
    // Smaller HandType values count as stronger here: those up to Straight push, the rest up to
    // TwoPair raise. Reordering the enum would change the play.
    if (s.handType <= HandType::TwoPair) return s.handType <= HandType::Straight ? Choice::AllIn : Choice::Raise;
    if (s.toCall == 0) return Choice::CheckCall;
    // A pair calls up to half the pot: 50 into 100 passes, while 51 must still pass the
    // two-big-blind test below.
    if (s.handType == HandType::Pair && s.toCall * 2 <= s.pot) return Choice::CheckCall;
    if (s.toCall <= s.bigBlind * 2) return Choice::CheckCall;
    return Choice::Fold;
  };
}

Strategy Mixed(int checkCall, int raise, int allIn, int fold) {
  return [=](const Situation&, engine::Random& random) {
    // The floor of 1 keeps the range from being empty when all weights are zero; the draw then
    // falls through to Fold.
    const int total = std::max(1, checkCall + raise + allIn + fold);
    int r = random.Range(0, total);
    // Each weight is taken off the draw until it goes negative. With weights 50, 30, 10, 10 a draw
    // of 85 becomes 35, then 5, then -5: all in.
    if ((r -= checkCall) < 0) return Choice::CheckCall;
    if ((r -= raise) < 0) return Choice::Raise;
    if ((r -= allIn) < 0) return Choice::AllIn;
    return Choice::Fold;
  };
}

}  // namespace strategies


ScriptedPlayer::ScriptedPlayer(engine::World& world, Strategy strategy, Options options)
    : world_(&world), strategy_(std::move(strategy)), options_(options), random_(options.seed) {
  LookUp();
}

// The listener's own copy of the pointer keeps the flag readable after this object is gone.
ScriptedPlayer::~ScriptedPlayer() { *alive_ = false; }

void ScriptedPlayer::Attach(engine::World& world) {
  world_ = &world;
  LookUp();
}

void ScriptedPlayer::LookUp() {
  auto find = [&](const char* name) { return engine::Handle<engine::GameObject>(world_->Find(name)); };
  controls_.callOrCheck = find("callOrCheckButton");
  controls_.fold = find("foldButton");
  controls_.raise = find("raiseButton");
  controls_.maxRaise = find("maxRaiseButton");
  controls_.closeResult = find("closeResultButton");
  controls_.peek = find("peekButton");
  controls_.play = find("playButton");
  controls_.freeMode = find("freeModeButton");
  controls_.gemWaitingPanel = find("gemWaitingPanel");
  controls_.popupBackground = find("popupBackground");
  engine::GameObject* controller = world_->Find("GamePlayManager");
  controls_.game = controller ? controller->GetComponent<GamePlayManager>() : nullptr;
  raises_ = 0;
  // Needed besides the street test in Turn: a hand that ends preflop is followed by another
  // preflop, so the street alone would not show that a new hand began.
  if (GamePlayManager* game = controls_.game.Get())
    game->events.handDealt.Add([this, alive = alive_] {
      if (*alive) raises_ = 0;
    });
}

// Keeps the check even when it fails, replacing the previous one, so only the control looked at
// last can be pressed without a second look.
bool ScriptedPlayer::Reachable(const engine::Handle<engine::GameObject>& control) {
  if (!control) return false;
  checked_ = engine::CheckTap(*world_, *control);
  return bool(*checked_);
}

std::string ScriptedPlayer::Press(const engine::Handle<engine::GameObject>& control) {
  if (!control) return {};
  // A check of another control is no use here; that case walks the scene afresh.
  const bool seen = checked_ && checked_->control == control.Get();
  const engine::TapCheck tapped =
      seen ? engine::TapChecked(*world_, *checked_) : engine::TapControl(*world_, *control);
  // Spent whether or not the tap worked, because a press can change what is reachable.
  checked_.reset();
  if (!tapped) return {};
  return control->name();
}

std::string ScriptedPlayer::PressInPopup(engine::GameObject& popup, const char* name) {
  checked_.reset();
  engine::GameObject* control = popup.FindDeep(name);
  if (!control || !engine::TapControl(*world_, *control)) return {};
  return name;
}

Situation ScriptedPlayer::Read() const {
  Situation s;
  GamePlayManager* game = controls_.game.Get();
  // Without a full table the defaults stand, which read as nothing to call.
  if (!game || !game->player || !game->bank) return s;
  s.street = game->state;
  s.bigBlind = CorvalenGame::TexasHoldEm::TableManager::Instance
                   ? CorvalenGame::TexasHoldEm::TableManager::Instance->BigBlindAmount
                   : 0;
  // Zero when the player's bet is already level with or above the bank's.
  s.toCall = std::max(0, game->bankBetAmount - game->playerBetAmount);
  s.playerStack = game->player->carriedChipAmount;
  s.bankStack = game->bank->carriedChipAmount;
  s.pot = game->playerBetAmount + game->bankBetAmount;
  s.maxRaise = game->MaxRaiseAmount();
  s.bankRaised = game->isBankRaise;
  s.handType = game->player->GetHandType();
  const auto& cards = game->player->hand.cards;
  // Until both hole cards are there, high and low stay 0, which ByRule sees as a low pair.
  if (cards.size() >= 2 && cards[0] && cards[1]) {
    // The ace is stored as 0 and must rank above the king's 12.
    auto value = [](int points) { return points == 0 ? 13 : points; };
    const int a = value(cards[0]->points), b = value(cards[1]->points);
    s.high = std::max(a, b);
    s.low = std::min(a, b);
    s.suited = cards[0]->type == cards[1]->type;
  }
  return s;
}

// Returns empty for a popup it does not know or a control that cannot be tapped; Act then goes on
// to the table's controls.
std::string ScriptedPlayer::AnswerPopup() {
  auto* popups = CorvalenGame::TexasHoldEm::PopupManager::Instance;
  if (!popups || !popups->popupOpened) return {};
  engine::GameObject& popup = *popups->popupOpened;
  const std::string& kind = popup.name();
  if (kind == "BuyInPopup") {
    if (options_.buyInAgain) {
      // An offer that cannot be pressed falls through to leaving, so the player does not get stuck
      // on this popup.
      if (std::string pressed = PressInPopup(popup, "btBuyIn"); !pressed.empty()) return pressed;
    }
    return PressInPopup(popup, "btLeave");
  }
  if (kind == "AlertPopup") {
    if (options_.stayAtTable) {
      const engine::GameObject* body = popup.Find("txBody");
      const auto* text = body ? body->GetComponent<engine::Text>() : nullptr;
      // The leave question shares its popup with other alerts, so it is told apart by its
      // localized text; other alerts are confirmed.
      if (text && text->text == Localization::LocalizedString(Enums::StringMapping::LeaveTable))
        return PressInPopup(popup, "alertCloseButton");
    }
    return PressInPopup(popup, "alertButton");
  }
  if (kind == "InfoPopup") return PressInPopup(popup, "infoButton");
  if (kind == "InGameBuyInPopup") return PressInPopup(popup, "inGameBuyInButton");
  if (kind == "MissionPopup") return PressInPopup(popup, "missionCloseButton");
  if (kind == "SkinShopPopup") return PressInPopup(popup, "shopCloseButton");
  return {};
}

namespace {
// The deal and the end of a hand count as its first street.
State StreetOf(State s) { return s == State::Start || s == State::End ? State::Preflop : s; }
}  // namespace

std::string ScriptedPlayer::Press(Choice choice, const Situation& s) {
  switch (choice) {
    case Choice::Fold:
      if (s.toCall > 0) return Press(controls_.fold);
      return Press(controls_.callOrCheck);  // never fold when checking is free
    case Choice::Raise:
      // When no raise can be pressed, the choice becomes a call or check instead of a lost turn.
      if (Reachable(controls_.raise)) return Press(controls_.raise);
      return Press(controls_.callOrCheck);
    case Choice::AllIn:
      // Both buttons are checked before either is pressed. The first press drops the stored check,
      // so the second looks at the scene again, and only the raise button's name is returned.
      if (Reachable(controls_.maxRaise) && Reachable(controls_.raise)) {
        Press(controls_.maxRaise);
        return Press(controls_.raise);
      }
      return Press(controls_.callOrCheck);
    case Choice::CheckCall: return Press(controls_.callOrCheck);
  }
  return {};
}

// Clears the stored check on both sides, so that neither an older look nor this turn's survives
// into another call.
std::string ScriptedPlayer::TakeTurn(const engine::TapCheck* justChecked) {
  checked_.reset();
  if (justChecked) checked_ = *justChecked;
  std::string pressed = Turn();
  checked_.reset();
  return pressed;
}

std::string ScriptedPlayer::Turn() {
  GamePlayManager* game = controls_.game.Get();
  if (!game) return {};
  const Situation s = Read();
  const State street = StreetOf(game->state);
  // The count belongs to one street; moving to another starts it again.
  if (street != raiseStreet_) {
    raiseStreet_ = street;
    raises_ = 0;
  }
  Choice choice = strategy_(s, random_);
  // With a limit of 3, three counted raises go through as chosen and the fourth becomes all in.
  if (choice == Choice::Raise && options_.raisesBeforeAllIn > 0 && raises_ >= options_.raisesBeforeAllIn)
    choice = Choice::AllIn;
  // Taken before the press, which changes the bets.
  const int playerBetBefore = game->playerBetAmount;
  const int bankBetBefore = game->bankBetAmount;
  std::string pressed = Press(choice, s);
  // Counts what happened, not what was chosen. With the player at 20 and the bank at 40, ending at
  // 40 is a call and is not counted; ending at 80 is a raise.
  if (game->playerBetAmount > bankBetBefore && game->playerBetAmount > playerBetBefore &&
      game->gameModel.GetGameState() != CorvalenGame::TexasHoldEm::GameState::PlayerFold)
    ++raises_;
  return pressed;
}

std::string ScriptedPlayer::Act() {
  checked_.reset();  // the world has stepped since
  if (std::string pressed = AnswerPopup(); !pressed.empty()) return pressed;
  // While the bank thinks or the cards are dealt there is nothing to press: the action
  // buttons are faded out and the result panel is not up.
  if (GamePlayManager* game = controls_.game.Get();
      game && game->IsTableOpen() && !game->gameResultPanel->IsShowingResult()) {
    // Returning here also skips the reachability checks below, each of which may walk the scene.
    if (auto* group = controls_.callOrCheck ? controls_.callOrCheck->GetComponent<engine::CanvasGroup>() : nullptr;
        group && !group->interactable)
      return {};
  }
  std::string pressed;
  // Order matters: the player's turn comes before the result panel, and the lobby is tried only
  // when neither is reachable.
  if (Reachable(controls_.callOrCheck)) pressed = Turn();
  else if (Reachable(controls_.closeResult))
    pressed = options_.peek && Reachable(controls_.peek) ? Press(controls_.peek) : Press(controls_.closeResult);
  else if (options_.playFromLobby)
    pressed = Press(options_.freeMode ? controls_.freeMode : controls_.play);
  checked_.reset();
  return pressed;
}

}  // namespace sim
