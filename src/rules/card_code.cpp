#include "rules/card_code.h"

#include <cctype>

namespace CorvalenGame::TexasHoldEm {
std::optional<CardFace> ParseCardCode(std::string_view code) {
  if (code.size() < 2 || code.size() > 3) return std::nullopt;
  const char suit = static_cast<char>(std::toupper(static_cast<unsigned char>(code.back())));
  std::string rank;
  for (char c : code.substr(0, code.size() - 1)) rank += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  CardFace face;
  face.type = -1;
  for (int t = 0; t < 4; ++t)
    if (kSuitLetters[t] == suit) face.type = t;
  face.points = -1;
  for (int p = 0; p < 13; ++p)
    if (rank == kRankTexts[p]) face.points = p;
  if (face.type < 0 || face.points < 0) return std::nullopt;
  return face;
}

std::string CardCode(CardFace face) {
  if (face.points < 0 || face.points > 12 || face.type < 0 || face.type > 3) return "?";
  return std::string(kRankTexts[face.points]) + kSuitLetters[face.type];
}

std::array<std::string, 52> DeckCodes() {
  std::array<std::string, 52> codes;
  std::size_t i = 0;
  for (int type : kDeckSuitOrder)
    for (int points = 0; points < 13; ++points) codes[i++] = CardCode({points, type});
  return codes;
}

}  // namespace CorvalenGame::TexasHoldEm
