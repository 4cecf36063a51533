#include "rules/card_code.h"

#include <cctype>

namespace CorvalenGame::TexasHoldEm {
namespace {
constexpr const char* kRankTexts[13] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
constexpr char kSuitLetters[4] = {'S', 'H', 'D', 'C'};
}  // namespace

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

}  // namespace CorvalenGame::TexasHoldEm
