/*
 * Pins down the exact text that a line of card codes evaluates to, for good and malformed input.
 * EvaluateLine is checked on single lines for its ok flag, text and chosen cards. RunBatch is then
 * checked on whole streams, where each line gets one line of output and the return value tells
 * whether any line failed.
 */
#include "rules/hand_eval_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace CorvalenGame::TexasHoldEm;

TEST(HandEvalLineTest, HandsAndShowdowns) {
  // Nine codes are the player's two cards, the bank's two and a board of five. Values run from 1
  // for a two to 13 for an ace, so 8D JH finding 8C AH KH on the board reads Pair 7 13 12 10.
  const std::pair<const char*, const char*> cases[] = {
      {"8D JH 7S 4H 2D 8C AH KH 7C", "Pair 7 13 12 10 |Pair 6 13 12 7 |PlayerWin"},
      {"7S 4H 8D JH 2D 8C AH KH 7C", "Pair 6 13 12 7 |Pair 7 13 12 10 |BankWin"},
      {"2H 3H 4C 5D AS KS QS JS 10S", "StraightFlush 9 |StraightFlush 9 |Tie"},
      {"AS KD 10H 10C 2S", "Pair 9 13 12 1 "},
      {"as kd 10h 10c 2s 7d", "Pair 9 13 12 6 "},  // either case
      {"  AS\tKD 10H 10C 2S 7D 7H\r", "TwoPair 9 6 13 "},
      {"AS KD TH tc 2S 7D 7H", "TwoPair 9 6 13 "},  // T for ten, as hand histories write it
      {"JS QS KS AS TS 2H 3D", "StraightFlush 9 "},
  };
  for (auto [line, text] : cases) {
    const LineEvaluation result = EvaluateLine(line);
    EXPECT_TRUE(result.ok) << line;
    EXPECT_EQ(result.text, text) << line;
  }
  // The chosen cards keep the order of the line: both pairs and the ace stay, KD and 2S drop out.
  EXPECT_EQ(EvaluateLine("AS KD 10H 10C 2S 7D 7H").chosen, (std::vector<std::string>{"AS", "10H", "10C", "7D", "7H"}));
  EXPECT_TRUE(EvaluateLine("AS KD 10H 10C 2S").chosen.empty());
}

TEST(HandEvalLineTest, MalformedLinesSayWhatIsWrong) {
  const std::pair<const char*, const char*> cases[] = {
      {"AS KD 10H 10C ZZ", "error: unknown card code \"ZZ\""},
      {"AS KD 10H 10C 1S", "error: unknown card code \"1S\""},
      {"AS KD 10H 10C as", "error: card AS appears twice"},
      {"AS KD 10H 10C", "error: expected 5, 6, 7 or 9 card codes, got 4"},
      {"AS KD 10H 10C 2S 7D 7H 3C", "error: expected 5, 6, 7 or 9 card codes, got 8"},
      {"", "error: expected 5, 6, 7 or 9 card codes, got 0"},
      {"AS TH 10H KD QC", "error: card 10H appears twice"},
      {"AS KD 10H 10C 2S 3S 4S 5S 6S 7S", "error: expected 5, 6, 7 or 9 card codes, got 10"},
      {"AS \"Q\\ KD 10H 10C", "error: unknown card code \"\\\"Q\\\\\""},
  };
  for (auto [line, text] : cases) {
    const LineEvaluation result = EvaluateLine(line);
    EXPECT_FALSE(result.ok) << line;
    EXPECT_EQ(result.text, text) << line;
  }
}

// A huge token with raw control and high bytes comes back cut and escaped, so the error
// stays one short printable line.
TEST(HandEvalLineTest, ErrorsQuoteAShortPrintableToken) {
  // The explicit length 4 keeps the bytes after the embedded zero, which would otherwise end the
  // literal at A.
  std::string token = std::string("A\0\xFF\n", 4) + std::string(1 << 20, 'x');
  // Only three codes are given, yet the unknown code is reported and not the count. The newline
  // inside the token does not split it.
  const LineEvaluation result = EvaluateLine("AS " + token + " KD");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.text, "error: unknown card code \"A\\x00\\xFF\\x0A" + std::string(kQuotedBytes - 4, 'x') +
                             "\"... (" + std::to_string(token.size()) + " bytes)");
  EXPECT_EQ(QuoteToken("2S"), "\"2S\"");
}

TEST(HandEvalLineTest, BatchAnswersEveryLineAndReportsFailure) {
  std::istringstream good("8D JH 7S 4H 2D 8C AH KH 7C\nAS KD 10H 10C 2S\n");
  std::ostringstream out;
  EXPECT_EQ(RunBatch(good, out), 0);
  EXPECT_EQ(out.str(), "Pair 7 13 12 10 |Pair 6 13 12 7 |PlayerWin\nPair 9 13 12 1 \n");

  std::istringstream mixed("AS KD 10H 10C 2S\nAS AS KD QC JH\n\n2C 3C 4C 5C 6C");  // no final newline
  std::ostringstream mixedOut;
  // One bad line makes the result 1, but the lines after it are still answered.
  EXPECT_EQ(RunBatch(mixed, mixedOut), 1);
  EXPECT_EQ(mixedOut.str(),
            "Pair 9 13 12 1 \nerror: card AS appears twice\nerror: expected 5, 6, 7 or 9 card codes, got 0\n"
            "StraightFlush 1 \n");

  // A line longer than any read block, between two short ones, is still one line.
  std::istringstream longLine("AS KD 10H 10C 2S\n" + std::string(300000, ' ') + "AS KD 10H 10C 2S\n\n");
  std::ostringstream longOut;
  // The failure comes from the empty line between the last two newlines, not from the long line.
  EXPECT_EQ(RunBatch(longLine, longOut), 1);
  EXPECT_EQ(longOut.str(), "Pair 9 13 12 1 \nPair 9 13 12 1 \nerror: expected 5, 6, 7 or 9 card codes, got 0\n");

  std::istringstream empty("");
  std::ostringstream emptyOut;
  // Empty input has no lines at all, unlike a lone newline, so nothing fails.
  EXPECT_EQ(RunBatch(empty, emptyOut), 0);
  EXPECT_EQ(emptyOut.str(), "");
}

}  // namespace
