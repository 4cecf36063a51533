#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace CorvalenGame::TexasHoldEm {

// The rank texts by points (0 = ace ... 12 = king) and the suit letters by type
// (0 = spades, 1 = hearts, 2 = diamonds, 3 = clubs).
inline constexpr std::array<const char*, 13> kRankTexts{"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
inline constexpr std::array<char, 4> kSuitLetters{'S', 'H', 'D', 'C'};
// The deck's order of suits when it lists all 52 codes: clubs, diamonds, hearts, spades.
inline constexpr std::array<int, 4> kDeckSuitOrder{3, 2, 1, 0};

// A card's text code ("AS", "10H", "KC"): the rank text followed by the suit letter.
struct CardFace {
  int points = 0;
  int type = 0;
  friend bool operator==(const CardFace&, const CardFace&) = default;
};

// Strict reading of a code typed by a person: ranks A 2..10 J Q K, with T also for the ten
// as hand histories write it, suits S H D C, either case. Anything else is no card.
std::optional<CardFace> ParseCardCode(std::string_view code);

// The code of a valid face, in the deck's spelling ("10H").
std::string CardCode(CardFace face);

// All 52 codes, suit by suit in kDeckSuitOrder, ace to king within a suit: the unshuffled deck.
std::array<std::string, 52> DeckCodes();

}  // namespace CorvalenGame::TexasHoldEm
