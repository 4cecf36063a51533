#include "sim/sim_hand_history.h"

#include <array>
#include <cstdio>
#include <sstream>

namespace sim {

using CorvalenGame::TexasHoldEm::CardFace;
using CorvalenGame::TexasHoldEm::GameState;
using CorvalenGame::TexasHoldEm::HandType;

int HandRecord::PlayerNet() const {
  switch (result) {
    case GameState::PlayerWin:
    case GameState::BankFold:
      return bankBet;
    case GameState::BankWin:
    case GameState::PlayerFold:
      return -playerBet;
    default:
      return 0;
  }
}

std::string HandHistoryWriter::CardText(CardFace card) {
  static constexpr std::array<char, 13> kRanks{'A', '2', '3', '4', '5', '6', '7', '8', '9', 'T', 'J', 'Q', 'K'};
  static constexpr std::array<char, 4> kSuits{'s', 'h', 'd', 'c'};
  std::string s;
  s += card.points >= 0 && card.points < 13 ? kRanks[static_cast<std::size_t>(card.points)] : '?';
  s += card.type >= 0 && card.type < 4 ? kSuits[static_cast<std::size_t>(card.type)] : '?';
  return s;
}

std::string HandHistoryWriter::CardsText(const std::vector<CardFace>& cards) {
  std::string s;
  for (const CardFace& c : cards) {
    if (!s.empty()) s += ' ';
    s += CardText(c);
  }
  return s;
}

std::string HandHistoryWriter::HandTypeText(HandType type) {
  switch (type) {
    case HandType::StraightFlush: return "a straight flush";
    case HandType::FourOfAKind: return "four of a kind";
    case HandType::FullHouse: return "a full house";
    case HandType::Flush: return "a flush";
    case HandType::Straight: return "a straight";
    case HandType::ThreeOfAKind: return "three of a kind";
    case HandType::TwoPair: return "two pair";
    case HandType::Pair: return "a pair";
    case HandType::HighCard: return "high card";
    default: return "an unjudged hand";
  }
}

namespace {

constexpr std::array<const char*, 4> kStreetNames{"Preflop", "Flop", "Turn", "River"};

std::string Chips(long long units) { return std::to_string(units * HandHistoryWriter::kChipScale); }

std::string DateText(const engine::DateTime& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
  return buf;
}

std::vector<CardFace> Prefix(const std::vector<CardFace>& v, std::size_t n) {
  return {v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size()))};
}

bool PlayerWon(GameState s) { return s == GameState::PlayerWin || s == GameState::BankFold; }
bool BankWon(GameState s) { return s == GameState::BankWin || s == GameState::PlayerFold; }

}  // namespace

namespace {

// One hand's text, section by section, in the order the tools read it.
class HandFormatter {
 public:
  explicit HandFormatter(const HandRecord& h)
      : h_(h), playerWon_(PlayerWon(h.result)), bankWon_(BankWon(h.result)) {}

  std::string Text() {
    Header();
    Actions();
    // Streets dealt without betting (after an all-in) still show their cards.
    OpenStreet(DealtStreet());
    Pot();
    Summary();
    return o_.str();
  }

 private:
  using W = HandHistoryWriter;

  const std::string& Name(Seat s) const { return s == Seat::Player ? h_.playerName : h_.bankName; }

  Street DealtStreet() const {
    return h_.board.size() >= 5   ? Street::River
           : h_.board.size() >= 4 ? Street::Turn
           : h_.board.size() >= 3 ? Street::Flop
                                  : Street::Preflop;
  }

  void Header() {
    o_ << "PokerStars Hand #" << h_.number << ":  Hold'em No Limit (" << Chips(h_.smallBlind) << '/'
       << Chips(h_.bigBlind) << ") - " << DateText(h_.date) << '\n';
    o_ << "Table 'Level " << (h_.level + 1) << (h_.freeMode ? " Free Mode" : "")
       << "' 2-max (Play Money) Seat #1 is the button\n";
    o_ << "Seat 1: " << h_.playerName << " (" << Chips(h_.playerStack) << " in chips)\n";
    o_ << "Seat 2: " << h_.bankName << " (" << Chips(h_.bankStack) << " in chips)\n";
  }

  void ShowHoleCards() {
    if (holeCardsShown_) return;
    holeCardsShown_ = true;
    o_ << "*** HOLE CARDS ***\n";
    if (!h_.playerCards.empty()) o_ << "Dealt to " << h_.playerName << " [" << W::CardsText(h_.playerCards) << "]\n";
  }

  void OpenStreet(Street s) {
    ShowHoleCards();
    while (street_ < s) {
      street_ = static_cast<Street>(static_cast<int>(street_) + 1);
      put_ = {0, 0};
      const std::size_t shown = street_ == Street::Flop ? 3 : street_ == Street::Turn ? 4 : 5;
      if (h_.board.size() < shown) continue;  // a street that was never dealt has no header
      if (street_ == Street::Flop) {
        o_ << "*** FLOP *** [" << W::CardsText(Prefix(h_.board, 3)) << "]\n";
      } else {
        o_ << "*** " << (street_ == Street::Turn ? "TURN" : "RIVER") << " *** ["
           << W::CardsText(Prefix(h_.board, shown - 1)) << "] [" << W::CardText(h_.board[shown - 1]) << "]\n";
      }
    }
  }

  // Street totals decide between bets and raises and give the "to" of a raise.
  void Actions() {
    for (const HandAction& a : h_.actions) {
      if (a.kind != HandAction::Kind::SmallBlind && a.kind != HandAction::Kind::BigBlind) OpenStreet(a.street);
      lastActionStreet_ = a.street;
      o_ << Name(a.seat) << ": " << ActionText(a) << '\n';
      put_[static_cast<std::size_t>(a.seat)] += a.amount;
    }
  }

  std::string ActionText(const HandAction& a) const {
    const std::string allIn = a.allIn ? " and is all-in" : "";
    switch (a.kind) {
      case HandAction::Kind::SmallBlind: return "posts small blind " + Chips(a.amount) + allIn;
      case HandAction::Kind::BigBlind: return "posts big blind " + Chips(a.amount) + allIn;
      case HandAction::Kind::Fold: return "folds";
      case HandAction::Kind::Check: return "checks";
      case HandAction::Kind::Call: return "calls " + Chips(a.amount) + allIn;
      case HandAction::Kind::Raise: {
        const long long mine = put_[static_cast<std::size_t>(a.seat)];
        const long long theirs = put_[1 - static_cast<std::size_t>(a.seat)];
        if (theirs == 0) return "bets " + Chips(a.amount) + allIn;
        const long long to = mine + a.amount;
        return "raises " + Chips(to - theirs) + " to " + Chips(to) + allIn;
      }
    }
    return {};
  }

  // The pot as paid: the winner takes both totals, a tie returns each side's own. A bet
  // the loser never matched goes back to the winner first, as the tools expect.
  void Pot() {
    const long long pot = static_cast<long long>(h_.playerBet) + h_.bankBet;
    long long uncalled = 0;
    if (playerWon_ && h_.playerBet > h_.bankBet) uncalled = h_.playerBet - h_.bankBet;
    if (bankWon_ && h_.bankBet > h_.playerBet) uncalled = h_.bankBet - h_.playerBet;
    const std::string& winner = playerWon_ ? h_.playerName : h_.bankName;
    if (uncalled > 0) o_ << "Uncalled bet (" << Chips(uncalled) << ") returned to " << winner << '\n';
    collected_ = pot - uncalled;

    if (h_.showdown) {
      o_ << "*** SHOW DOWN ***\n";
      o_ << h_.bankName << ": shows [" << W::CardsText(h_.bankCards) << "] (" << W::HandTypeText(h_.bankHand) << ")\n";
      o_ << h_.playerName << ": shows [" << W::CardsText(h_.playerCards) << "] (" << W::HandTypeText(h_.playerHand)
         << ")\n";
    }
    if (h_.result == GameState::Tie) {
      o_ << h_.playerName << " collected " << Chips(h_.playerBet) << " from pot\n";
      o_ << h_.bankName << " collected " << Chips(h_.bankBet) << " from pot\n";
    } else if (playerWon_ || bankWon_) {
      o_ << winner << " collected " << Chips(collected_) << " from pot\n";
    }
  }

  void Summary() {
    o_ << "*** SUMMARY ***\n";
    o_ << "Total pot " << Chips(collected_) << " | Rake 0\n";
    if (!h_.board.empty()) o_ << "Board [" << W::CardsText(h_.board) << "]\n";
    SeatLine(Seat::Player);
    SeatLine(Seat::Bank);
  }

  void SeatLine(Seat seat) {
    const bool isPlayer = seat == Seat::Player;
    o_ << "Seat " << (isPlayer ? 1 : 2) << ": " << Name(seat) << (isPlayer ? " (button) (small blind)" : " (big blind)");
    const bool folded = isPlayer ? h_.result == GameState::PlayerFold : h_.result == GameState::BankFold;
    const bool won = isPlayer ? playerWon_ : bankWon_;
    if (folded) {
      if (lastActionStreet_ == Street::Preflop) o_ << " folded before Flop\n";
      else o_ << " folded on the " << kStreetNames[static_cast<std::size_t>(lastActionStreet_)] << '\n';
    } else if (h_.showdown) {
      const auto& cards = isPlayer ? h_.playerCards : h_.bankCards;
      const HandType type = isPlayer ? h_.playerHand : h_.bankHand;
      o_ << " showed [" << W::CardsText(cards) << "] and ";
      if (h_.result == GameState::Tie) o_ << "won (" << Chips(isPlayer ? h_.playerBet : h_.bankBet) << ") with ";
      else if (won) o_ << "won (" << Chips(collected_) << ") with ";
      else o_ << "lost with ";
      o_ << W::HandTypeText(type) << '\n';
    } else if (won) {
      o_ << " collected (" << Chips(collected_) << ")\n";
    } else {
      o_ << '\n';
    }
  }

  const HandRecord& h_;
  const bool playerWon_;
  const bool bankWon_;
  std::ostringstream o_;
  std::array<long long, 2> put_{0, 0};
  Street street_ = Street::Preflop;
  Street lastActionStreet_ = Street::Preflop;
  bool holeCardsShown_ = false;
  long long collected_ = 0;
};

}  // namespace

std::string HandHistoryWriter::Format(const HandRecord& h) { return HandFormatter(h).Text(); }

void HandHistoryWriter::Write(const HandRecord& hand) {
  out_ << Format(hand) << "\n\n";
}

}  // namespace sim
