/*
 * Keeps the table's text displays in step with the hand: pot, call price, the bank's last action,
 * the free-mode badge and a log. Start subscribes to the table's events once; the handlers turn
 * each event into a finished line, store it, and refresh the labels from the table's current bets.
 * Lines are stored as text in the language of that moment, so a later language change affects only
 * new lines, while titles and placeholders follow the current one. The label and panel pointers
 * are optional, and a null one is skipped.
 */
#include "scene/table_info.h"

#include <algorithm>
#include <utility>

#include "game/utilities.h"
#include "localization/localization.h"
#include "table/bank.h"
#include "table/game_play_manager.h"
#include "table/player.h"

namespace scene {

using ::Enums;
using CorvalenGame::TexasHoldEm::GamePlayManager;
using CorvalenGame::TexasHoldEm::GameState;

namespace {
// The number of log lines the panel shows: the latest ones.
constexpr std::size_t kLogLinesShown = 14;
}  // namespace

std::string TableInfo::PotText(int amount, bool japanese) {
  return (japanese ? "ポット " : "Pot ") + Utilities::GetChipStringFormat(amount);
}

// Zero or less gives an empty text, which blanks the label when there is nothing to call.
std::string TableInfo::CallPriceText(int amount) { return amount > 0 ? Utilities::GetChipStringFormat(amount) : ""; }

// The index is the numeric value of the table's state, so both arrays must follow that order: 3 is
// the turn. Index 0 and anything outside 0 to 5 give an empty text.
std::string TableInfo::StreetText(int street, bool japanese) {
  static const char* const en[] = {"", "Pre-flop", "Flop", "Turn", "River", "Showdown"};
  static const char* const ja[] = {"", "プリフロップ", "フロップ", "ターン", "リバー", "ショーダウン"};
  if (street < 0 || street > 5) return "";
  return japanese ? ja[street] : en[street];
}

// chipsIn is shown for a call or a raise; totalBet appears only in a raise, as the figure the bet
// now stands at.
std::string TableInfo::ActionText(bool byBank, Enums::Action action, int chipsIn, int totalBet, bool japanese) {
  const std::string who = japanese ? (byBank ? "バンク" : "あなた") : (byBank ? "Bank" : "You");
  const std::string in = Utilities::GetChipStringFormat(chipsIn);
  const std::string total = Utilities::GetChipStringFormat(totalBet);
  if (japanese) {
    switch (action) {
      case Enums::Action::Fold: return who + "：フォールド";
      case Enums::Action::Check: return who + "：チェック";
      case Enums::Action::Call: return who + "：コール " + in;
      case Enums::Action::Raise: return who + "：レイズ " + in + "（計 " + total + "）";
      case Enums::Action::BuyIn: return who + "：バイイン";
    }
    // An action without a case above still yields a line, with just the name of who acted.
    return who;
  }
  // English verbs change with the subject, "Bank folds" but "You fold"; the Japanese forms do not,
  // so only this half needs the flag.
  const bool bank = byBank;
  switch (action) {
    case Enums::Action::Fold: return who + (bank ? " folds" : " fold");
    case Enums::Action::Check: return who + (bank ? " checks" : " check");
    case Enums::Action::Call: return who + (bank ? " calls " : " call ") + in;
    case Enums::Action::Raise: return who + (bank ? " raises " : " raise ") + in + " (to " + total + ")";
    case Enums::Action::BuyIn: return who + (bank ? " buys in" : " buy in");
  }
  return who;
}

bool TableInfo::Japanese() const {
  auto* l = ::Localization::Instance;
  // The order matters: the language is asked for only once Localization exists and has finished
  // its setup. Until then texts come out in English.
  return l && l->IsInitDone() && l->Language() == Enums::LanguageCode::JP;
}

void TableInfo::Start() {
  // A second subscription would write each log line twice. Without a game the flag stays unset, so
  // a later call can still subscribe.
  if (!game || subscribed_) return;
  subscribed_ = true;
  // The table may already be open by now, in which case its tableOpened event has been missed.
  Reset(game->IsTableOpen());
  // Everything shown here changes with a moment the table raises; nothing is polled.
  auto& events = game->events;
  // The handlers capture this, so the component has to stay alive for as long as the table can
  // raise these events.
  events.tableOpened.Add([this](int) { Reset(true); });
  events.tableClosed.Add([this] { Reset(false); });
  // The log covers a single hand, so dealing a new one empties it. An open panel stays open and
  // shows the placeholder line.
  events.handDealt.Add([this] {
    lines_.clear();
    if (txBankLast) txBankLast->text.clear();
    ShowLog();
    ShowBets();
  });
  events.blindsPosted.Add([this](int playerBlind, int bankBlind) {
    const bool ja = Japanese();
    // Blinds are logged under street 1, pre-flop, without consulting the table's state.
    const std::string street = StreetText(1, ja) + " · ";
    Add(street + (ja ? "あなた：ブラインド " : "You post ") + Utilities::GetChipStringFormat(playerBlind));
    Add(street + (ja ? "バンク：ブラインド " : "Bank posts ") + Utilities::GetChipStringFormat(bankBlind));
    ShowBets();
  });
  events.actionTaken.Add([this](bool byBank, Enums::Action action, int chipsIn, int totalBet) {
    const bool ja = Japanese();
    const std::string text = ActionText(byBank, action, chipsIn, totalBet, ja);
    Add(StreetText(static_cast<int>(game->state), ja) + " · " + text);
    // The bank's last word stays up until the player answers it.
    if (txBankLast) txBankLast->text = byBank ? text : "";
    ShowBets();
  });
  events.resultSettled.Add([this](GameState state) {
    OnResult(state);
    // Only the call price is blanked here; the pot label keeps its last figure while the result is
    // on show.
    if (txCallPrice) txCallPrice->text.clear();
  });
}

void TableInfo::Reset(bool atTable) {
  lines_.clear();
  CloseLog();
  for (engine::Text* t : {txPot, txCallPrice, txBankLast})
    if (t) t->text.clear();
  // The badge needs an open table as well as free mode, so closing the table hides it whatever the
  // mode.
  const bool free = atTable && game && game->IsFreeMode;
  if (txFreeModeBadge) txFreeModeBadge->text = Japanese() ? "フリーモード" : "FREE MODE";
  if (freeModeBadge) freeModeBadge->SetActive(free);
}

// Reads game without a check, so call it only from the event handlers, which exist only once Start
// has found a game.
void TableInfo::ShowBets() {
  const int pot = game->playerBetAmount + game->bankBetAmount;
  if (txPot) txPot->text = pot > 0 ? PotText(pot, Japanese()) : "";
  // What a call costs, capped by the stack. Whenever the bank's bet is the larger one it is
  // the player's turn, and the label sits on the call control, so it shows with it.
  int price = 0;
  if (game->bankBetAmount > game->playerBetAmount) {
    const int stack = game->player ? game->player->carriedChipAmount : 0;
    // With the bank at 100, the player at 40 and 50 left in the stack, the gap is 60 but the price
    // shown is 50. With no player the stack counts as 0 and the label goes blank.
    price = std::min(game->bankBetAmount - game->playerBetAmount, stack);
  }
  if (txCallPrice) txCallPrice->text = CallPriceText(price);
}

void TableInfo::OnResult(GameState state) {
  const bool ja = Japanese();
  // Taken from the bets as they stand, so the result has to be announced before they are cleared,
  // or the line would name the wrong amount.
  const int pot = game ? game->playerBetAmount + game->bankBetAmount : 0;
  const std::string amount = Utilities::GetChipStringFormat(pot);
  switch (state) {
    case GameState::PlayerWin:
    case GameState::BankFold: Add(ja ? "あなたの勝ち：" + amount : "You win " + amount); break;
    case GameState::BankWin:
    case GameState::PlayerFold: Add(ja ? "バンクの勝ち：" + amount : "Bank wins " + amount); break;
    case GameState::Tie: Add(ja ? "引き分け：" + amount + "を分配" : "Split pot " + amount); break;
    case GameState::Normal: break;
  }
  if (txBankLast) txBankLast->text.clear();
}

void TableInfo::Add(std::string line) {
  lines_.push_back(std::move(line));
  ShowLog();
}

void TableInfo::ShowLog() {
  if (!txLog) return;
  const bool ja = Japanese();
  // Rebuilt after every action, so written in place: the label's buffer is reused.
  std::string& text = txLog->text;
  text.clear();
  const std::size_t from = lines_.size() > kLogLinesShown ? lines_.size() - kLogLinesShown : 0;
  for (std::size_t i = from; i < lines_.size(); ++i) {
    if (!text.empty()) text += '\n';
    text += lines_[i];
  }
  if (lines_.empty()) text = ja ? "まだ何もありません" : "Nothing yet this hand";
  if (txLogTitle) txLogTitle->text = ja ? "このハンドの履歴" : "This hand";
}

bool TableInfo::IsLogOpen() const { return logPanel && logPanel->activeSelf(); }

void TableInfo::ToggleLog() {
  if (!logPanel) return;
  if (IsLogOpen()) {
    CloseLog();
    return;
  }
  // Refreshed before showing, so the title and placeholder match a language changed since the last
  // event.
  ShowLog();
  logPanel->SetActive(true);
}

void TableInfo::CloseLog() {
  if (logPanel) logPanel->SetActive(false);
}

}  // namespace scene
