#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace CorvalenGame::TexasHoldEm {

// A card's text code ("AS", "10H", "KC"): the rank text followed by the suit letter.
struct CardFace {
  int points = 0;
  int type = 0;
  friend bool operator==(const CardFace&, const CardFace&) = default;
};

// Strict reading of a code typed by a person: ranks A 2..10 J Q K, suits S H D C, either
// case. Anything else is no card.
std::optional<CardFace> ParseCardCode(std::string_view code);

// The code of a valid face, in the deck's spelling ("10H").
std::string CardCode(CardFace face);

}  // namespace CorvalenGame::TexasHoldEm
