#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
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
  std::int64_t sitting = 0;  // which table of the run the hand was dealt at
  std::string table;         // the table's name in the history; empty: named by its level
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
  // The tie-break values the game judged each hand by (Hand::ComparisonOrder).
  std::array<int, 5> playerValues{-1, -1, -1, -1, -1};
  std::array<int, 5> bankValues{-1, -1, -1, -1, -1};
  int playerBet = 0;  // each side's total for the hand when the result was shown
  int bankBet = 0;
  // The player walked out: an undecided hand forfeits the player's bets (the table closes
  // with the bank's), a decided one was paid by its verdict first.
  bool abandoned = false;

  bool Undecided() const { return result == CorvalenGame::TexasHoldEm::GameState::Normal; }
  // What the player's stack gained (or lost) by this hand once the pot is paid.
  int PlayerNet() const;
};

// Hand numbers no other hand of the player had, so that tracking tools, which drop a hand
// whose number they already hold, import every file. A kept folder carries its numbers and
// the time of its last hand from run to run; otherwise each run starts at a random point
// of a range so wide (8e15 numbers, 1e15 and up, below the 2^53 that tools reading numbers
// as doubles still hold exactly) that two runs' hands do not meet in practice.
class HandNumbers {
 public:
  static constexpr const char* kFileName = "hand-history.dat";
  static constexpr std::int64_t kLowest = 1'000'000'000'000'000;
  static constexpr std::int64_t kHighest = (std::int64_t{1} << 53) - 1;

  // Numbers of this run alone.
  HandNumbers();
  // Numbers of this run alone from `first` on (kLowest to kHighest): for a replay or a
  // comparison that must write the same file twice.
  explicit HandNumbers(std::int64_t first) : next_(first) {}
  // Numbers from `first` up to `end` (not included): one job's share of a run's numbers.
  // Past the end, as past kHighest, a fresh random start.
  HandNumbers(std::int64_t first, std::int64_t end) : next_(first), end_(end) {}
  // The numbers kept in `folder` (created when missing). A folder that cannot keep them,
  // or that another run holds, gives numbers of this run alone; Kept() tells.
  explicit HandNumbers(const std::filesystem::path& folder);
  ~HandNumbers();
  HandNumbers(const HandNumbers&) = delete;
  HandNumbers& operator=(const HandNumbers&) = delete;

  bool Kept() const { return fd_ >= 0; }
  // When the last hand numbered from the folder was dealt, if it knows.
  std::optional<engine::DateTime> LastDealt() const { return lastDealt_; }
  // The next number, for a hand dealt at `dealt`; on disk before it is handed out, so a
  // run killed after writing the hand cannot give its number again.
  std::int64_t Take(const engine::DateTime& dealt);
  // Sets `count` numbers in a row aside for others to hand out (the jobs of a run), on
  // disk before they are; returns the first.
  std::int64_t Reserve(std::int64_t count);
  // A hand numbered from a reserved block was dealt at `dealt`.
  void NoteDealt(const engine::DateTime& dealt);

  // A start no run is likely to share, from the wall clock and the system's randomness.
  static std::int64_t RandomStart();

 private:
  void Save();

  int fd_ = -1;
  std::int64_t next_ = 0;
  std::int64_t end_ = kHighest + 1;
  std::optional<engine::DateTime> lastDealt_;
};

// Writes hands in the plain-text layout that poker tracking tools import (the common
// PokerStars one): header with number, stakes and date; table and seats; blinds; hole
// cards; streets with board and actions; showdown; summary. Chip units are written as
// the chips a player sees (× 1000), plain integers, as play-money histories are.
class HandHistoryWriter {
 public:
  static constexpr int kChipScale = 1000;

  HandHistoryWriter(std::ostream& out, HandNumbers& numbers) : out_(out), numbers_(numbers) {}

  // One hand, numbered, at a table named for its sitting, and the blank lines that
  // separate it from the next.
  void Write(const HandRecord& hand);
  // The hand with the number and table name it carries.
  static std::string Format(const HandRecord& hand);

  // "As", "Th", "2c": rank then lower-case suit, ten as T.
  static std::string CardText(CorvalenGame::TexasHoldEm::CardFace card);
  static std::string CardsText(const std::vector<CorvalenGame::TexasHoldEm::CardFace>& cards);
  // "a pair of Kings", "a straight, Ace to Five", "a Royal Flush": the category and the
  // ranks that make it, from the game's tie-break values (two = 1 ... ace = 13, and 0 for
  // the ace under a straight). Values that do not fit the category give the category alone.
  static std::string HandText(CorvalenGame::TexasHoldEm::HandType type, const std::array<int, 5>& values);
  // "2026/12/23 17:21:16 CET [2026/12/23 11:21:16 ET]": the local wall clock with the
  // system's zone for it, and US Eastern time.
  static std::string TimeText(const engine::DateTime& local);
  // US Eastern time at a moment given as UTC on DateTime's scale.
  static engine::DateTime Eastern(std::int64_t utcSeconds);

 private:
  std::ostream& out_;
  HandNumbers& numbers_;
  std::int64_t sitting_ = -1;
  std::string table_;
};

}  // namespace sim
