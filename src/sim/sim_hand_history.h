#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "rules/card_code.h"
#include "rules/game_model.h"
#include "rules/hand.h"

namespace sim {

enum class Street { Preflop = 0, Flop = 1, Turn = 2, River = 3 };
enum class Seat { Player = 0, Bank = 1 };

// One action as it happened at the table. `amount` is what the seat put in with it, in
// chip units; whether a put-in reads as a bet or a raise is the writer's business.
struct HandAction {
  enum class Kind { SmallBlind, BigBlind, Fold, Check, Call, Raise };
  Street street = Street::Preflop;
  Seat seat = Seat::Player;
  Kind kind = Kind::Check;
  int amount = 0;
  bool allIn = false;  // the seat's stack was empty afterwards
};

// Everything a hand history needs about one finished hand. Amounts in chip units.
struct HandRecord {
  std::int64_t number = 0;
  engine::DateTime date;  // the local wall clock when the cards were dealt
  int level = 0;
  bool freeMode = false;
  int smallBlind = 0;
  int bigBlind = 0;
  std::string playerName = "Player";
  std::string bankName = "Bank";
  int playerStack = 0;  // stacks as the hand was dealt (after a bank buy-in)
  int bankStack = 0;
  bool bankBoughtIn = false;
  std::vector<CorvalenGame::TexasHoldEm::CardFace> playerCards;
  std::vector<CorvalenGame::TexasHoldEm::CardFace> bankCards;
  std::vector<CorvalenGame::TexasHoldEm::CardFace> board;
  std::vector<HandAction> actions;
  CorvalenGame::TexasHoldEm::GameState result = CorvalenGame::TexasHoldEm::GameState::Normal;
  bool showdown = false;
  CorvalenGame::TexasHoldEm::HandType playerHand = CorvalenGame::TexasHoldEm::HandType::Unjudged;
  CorvalenGame::TexasHoldEm::HandType bankHand = CorvalenGame::TexasHoldEm::HandType::Unjudged;
  int playerBet = 0;  // each side's total for the hand when the result was shown
  int bankBet = 0;

  // What the player's stack gained (or lost) by this hand once the pot is paid.
  int PlayerNet() const;
};

// Writes hands in the plain-text layout that poker tracking tools import (the common
// PokerStars one): header with number, stakes and date; table and seats; blinds; hole
// cards; streets with board and actions; showdown; summary. Chip units are written as
// the chips a player sees (× 1000), plain integers, as play-money histories are.
class HandHistoryWriter {
 public:
  static constexpr int kChipScale = 1000;

  explicit HandHistoryWriter(std::ostream& out) : out_(out) {}

  // One hand and the blank lines that separate it from the next.
  void Write(const HandRecord& hand);
  static std::string Format(const HandRecord& hand);

  // "As", "Th", "2c": rank then lower-case suit, ten as T.
  static std::string CardText(CorvalenGame::TexasHoldEm::CardFace card);
  static std::string CardsText(const std::vector<CorvalenGame::TexasHoldEm::CardFace>& cards);
  // "a flush", "two pair", ...
  static std::string HandTypeText(CorvalenGame::TexasHoldEm::HandType type);

 private:
  std::ostream& out_;
};

}  // namespace sim
