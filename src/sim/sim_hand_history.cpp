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

std::string HandHistoryWriter::Format(const HandRecord& h) {
  std::ostringstream o;
  const std::string names[2] = {h.playerName, h.bankName};
  auto name = [&](Seat s) -> const std::string& { return names[static_cast<int>(s)]; };

  o << "PokerStars Hand #" << h.number << ":  Hold'em No Limit (" << Chips(h.smallBlind) << '/' << Chips(h.bigBlind)
    << ") - " << DateText(h.date) << '\n';
  o << "Table 'Level " << (h.level + 1) << (h.freeMode ? " Free Mode" : "") << "' 2-max (Play Money) Seat #1 is the button\n";
  o << "Seat 1: " << h.playerName << " (" << Chips(h.playerStack) << " in chips)\n";
  o << "Seat 2: " << h.bankName << " (" << Chips(h.bankStack) << " in chips)\n";

  // Street totals decide between bets and raises and give the "to" of a raise.
  std::array<long long, 2> put{0, 0};
  Street street = Street::Preflop;
  bool holeCardsShown = false;
  auto showHoleCards = [&] {
    if (holeCardsShown) return;
    holeCardsShown = true;
    o << "*** HOLE CARDS ***\n";
    if (!h.playerCards.empty()) o << "Dealt to " << h.playerName << " [" << CardsText(h.playerCards) << "]\n";
  };
  auto openStreet = [&](Street s) {
    showHoleCards();
    while (street < s) {
      street = static_cast<Street>(static_cast<int>(street) + 1);
      put = {0, 0};
      const std::size_t shown = street == Street::Flop ? 3 : street == Street::Turn ? 4 : 5;
      if (h.board.size() < shown) continue;  // a street that was never dealt has no header
      if (street == Street::Flop) {
        o << "*** FLOP *** [" << CardsText(Prefix(h.board, 3)) << "]\n";
      } else {
        o << "*** " << (street == Street::Turn ? "TURN" : "RIVER") << " *** [" << CardsText(Prefix(h.board, shown - 1))
          << "] [" << CardText(h.board[shown - 1]) << "]\n";
      }
    }
  };

  Street lastActionStreet = Street::Preflop;
  for (const HandAction& a : h.actions) {
    const int me = static_cast<int>(a.seat);
    const int other = 1 - me;
    if (a.kind != HandAction::Kind::SmallBlind && a.kind != HandAction::Kind::BigBlind) openStreet(a.street);
    lastActionStreet = a.street;
    const std::string allIn = a.allIn ? " and is all-in" : "";
    o << name(a.seat) << ": ";
    switch (a.kind) {
      case HandAction::Kind::SmallBlind:
        o << "posts small blind " << Chips(a.amount) << allIn << '\n';
        break;
      case HandAction::Kind::BigBlind:
        o << "posts big blind " << Chips(a.amount) << allIn << '\n';
        break;
      case HandAction::Kind::Fold:
        o << "folds\n";
        break;
      case HandAction::Kind::Check:
        o << "checks\n";
        break;
      case HandAction::Kind::Call:
        o << "calls " << Chips(a.amount) << allIn << '\n';
        break;
      case HandAction::Kind::Raise:
        if (put[static_cast<std::size_t>(other)] == 0) {
          o << "bets " << Chips(a.amount) << allIn << '\n';
        } else {
          const long long to = put[static_cast<std::size_t>(me)] + a.amount;
          o << "raises " << Chips(to - put[static_cast<std::size_t>(other)]) << " to " << Chips(to) << allIn << '\n';
        }
        break;
    }
    put[static_cast<std::size_t>(me)] += a.amount;
  }
  // Streets dealt without betting (after an all-in) still show their cards.
  const Street dealt = h.board.size() >= 5   ? Street::River
                       : h.board.size() >= 4 ? Street::Turn
                       : h.board.size() >= 3 ? Street::Flop
                                             : Street::Preflop;
  openStreet(dealt);

  // The pot as paid: the winner takes both totals, a tie returns each side's own. A bet
  // the loser never matched goes back to the winner first, as the tools expect.
  const long long pot = static_cast<long long>(h.playerBet) + h.bankBet;
  const bool playerWon = PlayerWon(h.result);
  const bool bankWon = BankWon(h.result);
  long long uncalled = 0;
  if (playerWon && h.playerBet > h.bankBet) uncalled = h.playerBet - h.bankBet;
  if (bankWon && h.bankBet > h.playerBet) uncalled = h.bankBet - h.playerBet;
  const std::string& winner = playerWon ? h.playerName : h.bankName;
  if (uncalled > 0) o << "Uncalled bet (" << Chips(uncalled) << ") returned to " << winner << '\n';
  const long long collected = pot - uncalled;

  if (h.showdown) {
    o << "*** SHOW DOWN ***\n";
    o << h.bankName << ": shows [" << CardsText(h.bankCards) << "] (" << HandTypeText(h.bankHand) << ")\n";
    o << h.playerName << ": shows [" << CardsText(h.playerCards) << "] (" << HandTypeText(h.playerHand) << ")\n";
  }
  if (h.result == GameState::Tie) {
    o << h.playerName << " collected " << Chips(h.playerBet) << " from pot\n";
    o << h.bankName << " collected " << Chips(h.bankBet) << " from pot\n";
  } else if (playerWon || bankWon) {
    o << winner << " collected " << Chips(collected) << " from pot\n";
  }

  o << "*** SUMMARY ***\n";
  o << "Total pot " << Chips(collected) << " | Rake 0\n";
  if (!h.board.empty()) o << "Board [" << CardsText(h.board) << "]\n";
  auto seatLine = [&](Seat seat) {
    const bool isPlayer = seat == Seat::Player;
    o << "Seat " << (isPlayer ? 1 : 2) << ": " << name(seat) << (isPlayer ? " (button) (small blind)" : " (big blind)");
    const bool folded = isPlayer ? h.result == GameState::PlayerFold : h.result == GameState::BankFold;
    const bool won = isPlayer ? playerWon : bankWon;
    if (folded) {
      if (lastActionStreet == Street::Preflop) o << " folded before Flop\n";
      else o << " folded on the " << kStreetNames[static_cast<std::size_t>(lastActionStreet)] << '\n';
    } else if (h.showdown) {
      const auto& cards = isPlayer ? h.playerCards : h.bankCards;
      const HandType type = isPlayer ? h.playerHand : h.bankHand;
      o << " showed [" << CardsText(cards) << "] and ";
      if (h.result == GameState::Tie) o << "won (" << Chips(isPlayer ? h.playerBet : h.bankBet) << ") with ";
      else if (won) o << "won (" << Chips(collected) << ") with ";
      else o << "lost with ";
      o << HandTypeText(type) << '\n';
    } else if (won) {
      o << " collected (" << Chips(collected) << ")\n";
    } else {
      o << '\n';
    }
  };
  seatLine(Seat::Player);
  seatLine(Seat::Bank);
  return o.str();
}

void HandHistoryWriter::Write(const HandRecord& hand) {
  out_ << Format(hand) << "\n\n";
}

}  // namespace sim
