/*
 * Turns what happens at the table into one HandRecord per hand and adds the outcome to the run's
 * report. HandDealt opens a record, the action handlers and ObserveHand append to it in order, and
 * either ResultSettled or Abandon closes it. The flags open_ and resultSeen_ tell which stage a
 * hand is in, and events that come at the wrong stage are ignored or reported as violations.
 * Attach has to come first, since the other steps read the clock and the table through the
 * pointers it stores.
 */
#include "sim/sim_hand_recorder.h"

#include <string>

#include "engine/world.h"
#include "table/bank.h"
#include "table/game_play_manager.h"
#include "table/game_result_panel.h"
#include "table/player.h"
#include "table/profile.h"
#include "table/table_manager.h"

namespace sim {

using CorvalenGame::TexasHoldEm::CardFace;
using CorvalenGame::TexasHoldEm::GamePlayManager;
using CorvalenGame::TexasHoldEm::GameState;
using CorvalenGame::TexasHoldEm::TableManager;

namespace {

// Empty handles are skipped, so the result can be shorter than the input.
std::vector<CardFace> Faces(const std::vector<engine::Handle<CorvalenGame::TexasHoldEm::Card>>& cards) {
  std::vector<CardFace> out;
  for (const auto& c : cards)
    if (c) out.push_back(CardFace{c->points, c->type});
  return out;
}

// A tie is not included, so a split hand earns no gems in CountResult.
bool PlayerTakesPot(GameState s) { return s == GameState::PlayerWin || s == GameState::BankFold; }

}  // namespace

void HandRecorder::Attach(engine::World& world, const SceneRefs& refs) {
  world_ = &world;
  refs_ = refs;
  open_ = resultSeen_ = false;
  pendingBank_ = {};
}

// Any state other than the three named ones reads as Preflop.
Street HandRecorder::StreetNow() const {
  switch (refs_.game->state) {
    case GamePlayManager::State::Flop: return Street::Flop;
    case GamePlayManager::State::Turn: return Street::Turn;
    case GamePlayManager::State::River: return Street::River;
    default: return Street::Preflop;
  }
}

void HandRecorder::HandDealt(bool bankBoughtIn) {
  // Has to run before the flags below are reset, because InProgress() reads them to see whether
  // the previous hand got its result.
  if (InProgress()) run_.Violation("the hand ended without a result");
  open_ = true;
  resultSeen_ = false;
  blindsSeen_ = false;
  tooLongReported_ = false;
  lastPlayerPressure_ = Pressure::None;
  leavePressed_ = false;
  pendingBank_ = {};
  handStart_ = Now();

  auto* tables = TableManager::Instance;
  record_ = HandRecord{};
  // Counts finished and abandoned hands alike: after 7 played and 2 abandoned, the next hand is
  // number 10.
  record_.number = run_.report.handsPlayed + run_.report.handsAbandoned + 1;
  record_.sitting = run_.report.tablesOpened;
  record_.date = world_->clock().Now();
  record_.level = tables ? tables->cursor : 0;
  record_.freeMode = refs_.game->IsFreeMode;
  record_.bigBlind = tables ? tables->BigBlindAmount : 0;
  record_.smallBlind = record_.bigBlind / 2;
  record_.playerStack = refs_.player->carriedChipAmount;
  record_.bankStack = refs_.bank->carriedChipAmount;
  record_.bankBoughtIn = bankBoughtIn;
}

// A fold or check moves no chips and is recorded at once. For the other kinds the amount is not
// known yet, so the street and the bank's total so far are kept until FinishBankAction.
void HandRecorder::BankActed(HandAction::Kind kind) {
  if (!InProgress()) return;
  const Street street = StreetNow();
  if (kind == HandAction::Kind::Fold || kind == HandAction::Kind::Check) {
    record_.actions.push_back({street, Seat::Bank, kind, 0, refs_.bank->carriedChipAmount == 0});
    return;
  }
  // Its bet lands right after; the frame's end reads it.
  pendingBank_ = {true, kind, street, refs_.game->bankBetAmount};
}

// The amount is the growth of the bank's total: 40 before and 100 now records 60. Does nothing
// when no action is pending, so callers need not check.
void HandRecorder::FinishBankAction() {
  if (!pendingBank_.active) return;
  pendingBank_.active = false;
  record_.actions.push_back({pendingBank_.street, Seat::Bank, pendingBank_.kind,
                             refs_.game->bankBetAmount - pendingBank_.bankBetBefore,
                             refs_.bank->carriedChipAmount == 0});
}

// Chips the bank already put in on the same street make this a raise, otherwise it is a bet.
// Before the flop the recorded big blind counts, so a put-in there is a raise; on a flop the bank
// only checked, it is a bet. Any other action resets the pressure to None.
void HandRecorder::PlayerActed(const HandAction& action) {
  lastPlayerPressure_ = Pressure::None;
  if (action.kind == HandAction::Kind::Raise) {
    int bankPut = 0;
    for (const HandAction& a : record_.actions)
      if (a.seat == Seat::Bank && a.street == action.street) bankPut += a.amount;
    lastPlayerPressure_ = bankPut > 0 ? Pressure::Raise : Pressure::Bet;
    ++(lastPlayerPressure_ == Pressure::Raise ? run_.report.playerRaises : run_.report.playerBets);
  }
  if (InProgress()) record_.actions.push_back(action);
}

bool HandRecorder::ResultSettled() {
  if (!open_) {
    run_.Violation("a result with no hand dealt");
    return false;
  }
  // open_ stays true after a result, which is how a repeated result is told from one with no hand.
  if (resultSeen_) {
    run_.Violation("a second result for the hand");
    return false;
  }
  // The bank's last bet must enter the record before resultSeen_ closes the hand and the totals
  // are read.
  FinishBankAction();
  resultSeen_ = true;
  if (Now() - handStart_ > maxHandSeconds_ && !tooLongReported_)
    run_.Violation("the hand took " + std::to_string(static_cast<long long>(Now() - handStart_)) + " virtual seconds");
  FillResult();
  CountResult();
  return true;
}

// Also used by PlayerLeaves, where the verdict may still be Normal; showdown is then false, as it
// is for folds.
void HandRecorder::FillResult() {
  const GameState verdict = refs_.game->gameModel.GetGameState();
  record_.result = verdict;
  record_.playerBet = refs_.game->playerBetAmount;
  record_.bankBet = refs_.game->bankBetAmount;
  record_.showdown = verdict == GameState::PlayerWin || verdict == GameState::BankWin || verdict == GameState::Tie;
  record_.playerHand = refs_.player->GetHandType();
  record_.bankHand = refs_.bank->GetHandType();
  record_.playerValues = refs_.player->hand.ComparisonOrder();
  record_.bankValues = refs_.bank->hand.ComparisonOrder();
  record_.playerCards = Faces(refs_.player->cards);
  record_.bankCards = Faces(refs_.bank->cards);
  record_.board = Faces(refs_.board->boardCards);
  const auto* profile = refs_.profile;
  // Without a non-empty name in the profile, the record keeps its default bank name.
  if (profile && profile->txName && !profile->txName->text.empty()) record_.bankName = profile->txName->text;
}

void HandRecorder::CountResult() {
  SimReport& report = run_.report;
  switch (record_.result) {
    case GameState::PlayerWin: ++report.showdownWins; break;
    case GameState::BankWin: ++report.showdownLosses; break;
    case GameState::Tie: ++report.showdownTies; break;
    case GameState::PlayerFold: ++report.playerFolds; break;
    case GameState::BankFold:
      ++report.bankFolds;
      // Splits bank folds by the player's last action; with pressure None only the total above
      // rises.
      if (lastPlayerPressure_ == Pressure::Raise) ++report.bankFoldsToRaises;
      if (lastPlayerPressure_ == Pressure::Bet) ++report.bankFoldsToBets;
      break;
    case GameState::Normal: run_.Violation("a result without a verdict"); break;
  }
  if (record_.showdown) ++report.showdowns;
  report.chipsWonK += record_.PlayerNet();
  if (PlayerTakesPot(record_.result)) report.gemsEarned += refs_.panel->rewardGemAmount;
  ++report.handsPlayed;
}

// Takes a snapshot but leaves the hand in progress, so play can go on and a later ResultSettled
// overwrites these fields.
void HandRecorder::PlayerLeaves() {
  if (!InProgress()) return;
  FinishBankAction();
  FillResult();
  leavePressed_ = true;
  leaveStreet_ = StreetNow();
}

bool HandRecorder::Abandon() {
  if (!InProgress()) return false;
  open_ = false;
  pendingBank_ = {};
  record_.abandoned = true;
  if (!leavePressed_) {
    // Left some other way: the cards are gone, the bets are what the actions put in.
    record_.playerBet = record_.bankBet = 0;
    // Blinds are actions too, so a small blind of 10 and a call of 10 give a player total of 20.
    for (const HandAction& a : record_.actions) (a.seat == Seat::Player ? record_.playerBet : record_.bankBet) += a.amount;
    leaveStreet_ = StreetNow();
  }
  // A hand already decided when the snapshot was taken keeps its verdict and gets no fold.
  if (record_.Undecided()) record_.actions.push_back({leaveStreet_, Seat::Player, HandAction::Kind::Fold, 0, false});
  ++run_.report.handsAbandoned;
  run_.report.chipsWonK += record_.PlayerNet();
  return true;
}

void HandRecorder::ObserveHand() {
  const GamePlayManager& game = *refs_.game;
  // The first frame with chips bet supplies both blinds from the running totals, the player's as
  // small and the bank's as big.
  if (!blindsSeen_ && (game.playerBetAmount > 0 || game.bankBetAmount > 0)) {
    blindsSeen_ = true;
    record_.actions.push_back({Street::Preflop, Seat::Player, HandAction::Kind::SmallBlind, game.playerBetAmount,
                               refs_.player->carriedChipAmount == 0});
    record_.actions.push_back({Street::Preflop, Seat::Bank, HandAction::Kind::BigBlind, game.bankBetAmount,
                               refs_.bank->carriedChipAmount == 0});
  }
  if (!tooLongReported_ && Now() - handStart_ > maxHandSeconds_) {
    // Set so that later frames, and ResultSettled, do not report the same hand again.
    tooLongReported_ = true;
    run_.Violation("the hand is still running after " + std::to_string(static_cast<long long>(maxHandSeconds_)) +
                   " virtual seconds");
  }
}

}  // namespace sim
