#pragma once
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace CorvalenGame::TexasHoldEm {

// What one line of card codes comes to.
struct LineEvaluation {
  bool ok = false;
  // 5, 6 or 7 codes: the hand's text. 9 codes (the player's two hole cards, the bank's
  // two, then the five board cards): "<player text>|<bank text>|<verdict>". A malformed
  // line: "error: <what is wrong>".
  std::string text;
  // 7 codes: the five cards that make the hand, as codes, in the order given.
  std::vector<std::string> chosen;
};

// Codes are separated by blanks; ranks A 2..10 (or T) J Q K, suits S H D C, either case.
LineEvaluation EvaluateCodes(const std::vector<std::string>& codes);
LineEvaluation EvaluateLine(std::string_view line);

// A token as an error line quotes it: at most kQuotedBytes bytes, then "...", with
// quotes, backslashes and bytes that are not printable written as escapes.
inline constexpr std::size_t kQuotedBytes = 32;
std::string QuoteToken(std::string_view token);

// One output line per input line. Returns 1 when any line was malformed, else 0.
int RunBatch(std::istream& in, std::ostream& out);

}  // namespace CorvalenGame::TexasHoldEm
