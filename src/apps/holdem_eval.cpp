// holdem-eval: evaluate and compare Texas Hold'em hands given as card codes, with the
// game's own rules.

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "engine/format.h"
#include "engine/log.h"
#include "rules/hand.h"
#include "rules/hand_enumeration.h"
#include "rules/hand_eval_line.h"

namespace {

using namespace CorvalenGame::TexasHoldEm;

constexpr const char* kFooter = R"(
Card codes
  A rank followed by a suit letter, with no space:
    ranks  A 2 3 4 5 6 7 8 9 10 J Q K      suits  S (spades) H (hearts) D (diamonds) C (clubs)
  for example AS (ace of spades), 10H (ten of hearts), KC (king of clubs); lower case works,
  and T stands for the ten as in hand histories (TH).

What it prints
  5, 6 or 7 codes   the best five-card category and its tie-break values, e.g.
                      TwoPair 12 5 9          (kings and sixes, ten kicker)
                    Values count two = 1 ... king = 12, ace = 13; a straight or straight
                    flush gives its lowest card (ace-to-five is 0, ten-to-ace is 9).
                    For 7 codes a second line names the five cards that make the hand.
  9 codes           a showdown: the player's two hole cards, the bank's two, then the five
                    board cards. Prints  <player hand>|<bank hand>|<verdict>  with the
                    verdict PlayerWin, BankWin or Tie.
  --batch           the same for every line of standard input, one output line per input
                    line. A line that is not 5, 6, 7 or 9 distinct known codes prints
                    "error: <what is wrong>" (an unknown code quoted, cut to 32 bytes, with
                    other than printable bytes escaped) and the exit status becomes 1.
  --enumerate N     counts every hand of N cards (5, 6 or 7) by category and prints
                    "<category> <count>" per category, best category first. Hands are
                    counted by rank pattern, each pattern evaluated once (milliseconds).
  --per-hand        with --enumerate: evaluate every hand on its own instead, on all cores
                    (or --threads N), with a progress bar on standard error when it is a
                    terminal; the cross-check of the counting by pattern.

Examples
  holdem-eval AS KD 10H 10C 2S 7D 7H
  echo "8D JH 7S 4H 2D 8C AH KH 7C" | holdem-eval --batch
      Pair 7 13 12 10 |Pair 6 13 12 7 |PlayerWin
  holdem-eval --enumerate 7
)";

void DrawProgress(std::uint64_t done, std::uint64_t total) {
  constexpr int kWidth = 40;
  const double share = total ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
  const int filled = static_cast<int>(share * kWidth);
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.resize(kWidth, '.');
  std::fprintf(stderr, "\r[%s] %3d%%  %s / %s hands", bar.c_str(), static_cast<int>(share * 100),
               engine::FormatN0(static_cast<std::int64_t>(done)).c_str(),
               engine::FormatN0(static_cast<std::int64_t>(total)).c_str());
  std::fflush(stderr);
}

int Enumerate(int size, bool perHand, unsigned threads) {
  CategoryCounts counts;
  if (perHand) {
    const bool showProgress = isatty(STDERR_FILENO) != 0;
    counts = EnumerateHands(size, threads, showProgress ? EnumerationProgress(DrawProgress) : EnumerationProgress());
    if (showProgress) std::fprintf(stderr, "\n");
  } else {
    counts = CountHandCategories(size);
  }
  for (int t = 0; t < static_cast<int>(HandType::Unjudged); ++t)
    std::cout << HandTypeName(static_cast<HandType>(t)) << ' ' << counts.byType[t] << '\n';
  return 0;
}

int EvaluateOne(const std::vector<std::string>& words) {
  std::string line;
  for (const auto& w : words) line += w + " ";
  const LineEvaluation result = EvaluateLine(line);
  if (!result.ok) {
    std::cerr << result.text << '\n';
    return 1;
  }
  std::cout << result.text << '\n';
  if (!result.chosen.empty()) {
    std::string chosen;
    for (const auto& code : result.chosen) chosen += (chosen.empty() ? "" : " ") + code;
    std::cout << chosen << '\n';
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Evaluates Texas Hold'em hands by the game's rules: give the cards of one hand or one\n"
      "showdown as codes, read many from standard input, or count every possible hand."};
  app.footer(kFooter);

  std::vector<std::string> codes;
  bool batch = false;
  int size = 0;
  unsigned threads = 0;
  auto* cardsOption = app.add_option("cards", codes, "Card codes of one hand (5 to 7) or one showdown (9)");
  auto* batchOption = app.add_flag("--batch", batch, "Read one hand or showdown per line from standard input");
  auto* enumerateOption = app.add_option("--enumerate", size, "Count the categories of every hand of N cards")
                              ->type_name("N")
                              ->check(CLI::IsMember({5, 6, 7}));
  bool perHand = false;
  auto* perHandOption = app.add_flag("--per-hand", perHand, "With --enumerate: evaluate every hand on its own");
  auto* threadsOption =
      app.add_option("--threads", threads, "Worker threads for --enumerate --per-hand (default: every core)")
          ->type_name("N");

  CLI11_PARSE(app, argc, argv);
  const int modes = (batchOption->count() > 0) + (enumerateOption->count() > 0) + (cardsOption->count() > 0);
  if (modes > 1) {
    std::cerr << "error: give card codes, --batch or --enumerate, one of them (see --help)\n";
    return 2;
  }
  if (perHandOption->count() > 0 && enumerateOption->count() == 0) {
    std::cerr << "error: --per-hand only applies to --enumerate\n";
    return 2;
  }
  if (threadsOption->count() > 0 && perHandOption->count() == 0) {
    std::cerr << "error: --threads only applies to --enumerate --per-hand\n";
    return 2;
  }

  // The rules write their diagnostics (the showdown's hand texts among them) to the
  // platform log; here only the results matter.
  engine::Log::SetQuiet(true);

  if (batch) {
    // Untied, reading does not flush the answers line by line.
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);
    return RunBatch(std::cin, std::cout);
  }
  if (size) return Enumerate(size, perHand, threads);
  if (codes.empty()) {
    std::cout << app.help();
    return 1;
  }
  return EvaluateOne(codes);
}
