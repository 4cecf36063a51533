/*
 * Turns card codes into rank and suit numbers through compile-time tables, and back through the
 * shared rank and suit texts, so that ParseCardCode reads what CardCode writes for a valid face as
 * that same face.
 */
#include "rules/card_code.h"

namespace CorvalenGame::TexasHoldEm {
namespace {

// Points by rank letter or digit, and suit by letter, either case; -1 for anything else.
// Tables rather than comparisons: holdem-eval reads millions of codes a second.
struct CodeTables {
  signed char rank[256];
  signed char suit[256];
  constexpr CodeTables() : rank(), suit() {
    for (int c = 0; c < 256; ++c) rank[c] = suit[c] = -1;
    const char* ranks = "A23456789TJQK";
    for (int p = 0; p < 13; ++p) {
      rank[static_cast<unsigned char>(ranks[p])] = static_cast<signed char>(p);
      // Setting bit 0x20 makes a capital small ('K' to 'k') and leaves a digit as it is, since
      // digits already have that bit.
      rank[static_cast<unsigned char>(ranks[p] | 0x20)] = static_cast<signed char>(p);
    }
    for (int t = 0; t < 4; ++t) {
      suit[static_cast<unsigned char>(kSuitLetters[t])] = static_cast<signed char>(t);
      suit[static_cast<unsigned char>(kSuitLetters[t] | 0x20)] = static_cast<signed char>(t);
    }
  }
};
constexpr CodeTables kCodes;

}  // namespace

std::optional<CardFace> ParseCardCode(std::string_view code) {
  int points;
  if (code.size() == 2) {
    points = kCodes.rank[static_cast<unsigned char>(code[0])];
  } else if (code.size() == 3 && code[0] == '1' && code[1] == '0') {
    // The table is indexed by one character, so the ten spelled "10" is matched here; "1H" fails
    // because '1' has no rank.
    points = 9;
  } else {
    return std::nullopt;
  }
  const int type = kCodes.suit[static_cast<unsigned char>(code.back())];
  if (points < 0 || type < 0) return std::nullopt;
  return CardFace{points, type};
}

std::string CardCode(CardFace face) {
  // Keeps both array reads in range; ParseCardCode rejects "?" by its length.
  if (face.points < 0 || face.points > 12 || face.type < 0 || face.type > 3) return "?";
  return std::string(kRankTexts[face.points]) + kSuitLetters[face.type];
}

std::array<std::string, 52> DeckCodes() {
  std::array<std::string, 52> codes;
  std::size_t i = 0;
  // Four suits of 13 fill the array exactly, from "AC" to "KS".
  for (int type : kDeckSuitOrder)
    for (int points = 0; points < 13; ++points) codes[i++] = CardCode({points, type});
  return codes;
}

}  // namespace CorvalenGame::TexasHoldEm
