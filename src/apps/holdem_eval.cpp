// holdem-eval: evaluate and compare Texas Hold'em hands given as card codes, with the
// game's own rules.

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <optional>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "apps/command_line.h"
#include "engine/format.h"
#include "engine/log.h"
#include "rules/hand.h"
#include "rules/hand_enumeration.h"
#include "rules/hand_equity.h"
#include "rules/hand_eval_line.h"

namespace {

using namespace CorvalenGame::TexasHoldEm;

// Shown by app.footer at the end of the help. The raw literal keeps its line breaks and columns as
// typed. It repeats limits that the code below enforces, such as 5, 6 or 7 for --enumerate and 0,
// 3, 4 or 5 board cards, so the two have to change together.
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
  --equity A B      exact equity of two sides: each two hole cards ("AS KD") or random
                    (every hand the opponent could hold). Every remaining board is dealt
                    on all cores (--threads N) with --board (0, 3, 4 or 5 cards) and --dead
                    cards left out; prints each side's win, tie and loss shares and the
                    number of boards. Long runs draw a progress bar on a terminal.
  --per-hand        with --enumerate: evaluate every hand on its own instead, on all cores
                    (or --threads N; the counting by pattern takes one), with a progress bar on standard error when it is a
                    terminal; the cross-check of the counting by pattern.

Examples
  holdem-eval AS KD 10H 10C 2S 7D 7H
  echo "8D JH 7S 4H 2D 8C AH KH 7C" | holdem-eval --batch
      Pair 7 13 12 10 |Pair 6 13 12 7 |PlayerWin
  holdem-eval --enumerate 7
  holdem-eval --equity "AS KD" "QH QC" --board "2C 7D 9H"
  holdem-eval --equity "AH AD" random
)";

// Redraws one line in place: the carriage return goes back to its start and no newline follows, so
// the caller must end the line once the work is over. Half done gives 20 hashes, 20 dots and 50%.
void DrawProgress(std::uint64_t done, std::uint64_t total, const char* unit) {
  constexpr int kWidth = 40;
  // A total of zero counts as finished, which also avoids dividing by zero.
  const double share = total ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
  const int filled = static_cast<int>(share * kWidth);
  std::string bar(static_cast<std::size_t>(filled), '#');
  // Pads with dots to 40 characters, and would cut a longer bar back to 40.
  bar.resize(kWidth, '.');
  std::fprintf(stderr, "\r[%s] %3d%%  %s / %s %s", bar.c_str(), static_cast<int>(share * 100),
               engine::FormatN0(static_cast<std::int64_t>(done)).c_str(),
               engine::FormatN0(static_cast<std::int64_t>(total)).c_str(), unit);
  std::fflush(stderr);
}

// Both ways fill the same CategoryCounts, so the output has one format and the two runs can be
// compared directly. The thread count matters only for perHand. The size has already been limited
// to 5, 6 or 7 by the option's check.
int Enumerate(int size, bool perHand, unsigned threads) {
  CategoryCounts counts;
  if (perHand) {
    // The bar goes to standard error, so the counts on standard output stay clear of it even when
    // they are piped; with standard error redirected no bar is asked for.
    const bool showProgress = isatty(STDERR_FILENO) != 0;
    const auto draw = [](std::uint64_t done, std::uint64_t total) { DrawProgress(done, total, "hands"); };
    counts = EnumerateHands(size, threads, showProgress ? EnumerationProgress(draw) : EnumerationProgress());
    // Ends the line the bar left open, so that whatever is written next starts on a fresh one.
    if (showProgress) std::fprintf(stderr, "\n");
  } else {
    counts = CountHandCategories(size);
  }
  // Unjudged serves as the end mark: a new category has to be placed before it to be printed.
  // Lines come out in enum order.
  for (int t = 0; t < static_cast<int>(HandType::Unjudged); ++t)
    std::cout << HandTypeName(static_cast<HandType>(t)) << ' ' << counts.byType[t] << '\n';
  return 0;
}

// Card codes separated by blanks; nullopt (with a message) when one is not a card.
std::optional<std::vector<CardFace>> ParseCodes(const std::string& text, const char* what) {
  // Blank or empty text gives an empty list, not nullopt; callers rely on that, since --board and
  // --dead are empty when not given.
  std::vector<CardFace> faces;
  std::size_t i = 0;
  // Each round skips separators, then takes the run up to the next one. For "2C, 7D" the first
  // code is characters 0 to 1, the comma and the blank are skipped, and the second code is
  // characters 4 to 5.
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == ',')) ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != ',') ++j;
    // Nothing but separators was left, so a trailing blank or comma does not count as an empty
    // code.
    if (j == i) break;
    const auto face = ParseCardCode(std::string_view(text).substr(i, j - i));
    if (!face) {
      std::cerr << "holdem-eval: " << what << ": unknown card code " << QuoteToken(std::string_view(text).substr(i, j - i))
                << '\n';
      return std::nullopt;
    }
    faces.push_back(*face);
    i = j;
  }
  return faces;
}

// The fixed width of seven keeps the columns aligned: 1 of 8 gives " 12.500%" and a full share
// "100.000%". A whole of zero prints as 0 rather than dividing by it.
std::string Percent(std::uint64_t part, std::uint64_t whole) {
  char text[32];
  std::snprintf(text, sizeof text, "%7.3f%%", whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0);
  return text;
}

// Turns the texts into an EquityQuestion, has it computed and prints one row per side. Every
// refusal returns kUsageError before any result is printed. It reads sides[0] and sides[1], so the
// list must hold two entries, which the option asks for with expected(2).
int Equity(const std::vector<std::string>& sides, const std::string& boardText, const std::string& deadText,
           unsigned threads) {
  EquityQuestion question;
  for (int s = 0; s < 2; ++s) {
    std::string lower;
    // Lowers ASCII letters only, whatever the locale. The copy serves the comparison with
    // "random"; codes are parsed and quoted from the text as typed.
    for (char c : sides[s]) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    // A random side leaves its entry in holes empty, and the printing below tells it from a given
    // hand by that.
    if (lower == "random") continue;
    const auto hole = ParseCodes(sides[s], s == 0 ? "first side" : "second side");
    if (!hole) return apps::kUsageError;
    if (hole->size() != 2) {
      std::cerr << "holdem-eval: " << (s == 0 ? "first" : "second") << " side: give two hole cards or random, not "
                << QuoteToken(sides[s]) << '\n';
      return apps::kUsageError;
    }
    question.holes[s] = std::array<CardFace, 2>{(*hole)[0], (*hole)[1]};
  }
  // Both lists are parsed before either is tested, so a mistake in each is reported in a single
  // run.
  const auto board = ParseCodes(boardText, "--board");
  const auto dead = ParseCodes(deadText, "--dead");
  if (!board || !dead) return apps::kUsageError;
  // Only the stages of a deal are accepted: no board, flop, turn or river.
  if (board->size() == 1 || board->size() == 2 || board->size() > 5) {
    std::cerr << "holdem-eval: --board: give 0, 3, 4 or 5 cards, not " << board->size() << '\n';
    return apps::kUsageError;
  }
  question.board = *board;
  question.dead = *dead;

  // A bar only once a run has taken long enough to want one, and only on a terminal.
  const bool terminal = isatty(STDERR_FILENO) != 0;
  const auto start = std::chrono::steady_clock::now();
  bool drawn = false;
  // The first 300 ms draw nothing, so a short run leaves no trace. After the first drawing the
  // clock is no longer asked and every call redraws. The locals are captured by reference, and the
  // callback is used only while ComputeEquity runs below.
  const auto draw = [&](std::uint64_t done, std::uint64_t total) {
    if (!drawn && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(300)) return;
    drawn = true;
    DrawProgress(done, total, "deals");
  };
  const EquityResult result = ComputeEquity(question, threads, terminal ? EquityProgress(draw) : EquityProgress());
  // The bar's line needs ending only if a bar was drawn; a quick run would otherwise print an
  // empty line.
  if (drawn) std::fprintf(stderr, "\n");
  // What the checks above do not cover is refused by the calculation itself and ends with the same
  // usage status.
  if (!result.error.empty()) {
    std::cerr << "holdem-eval: " << result.error << '\n';
    return apps::kUsageError;
  }
  const std::uint64_t deals = result.deals();
  for (int s = 0; s < 2; ++s) {
    std::string name;
    if (question.holes[s])
      name = CardCode((*question.holes[s])[0]) + " " + CardCode((*question.holes[s])[1]);
    else
      name = "random";
    // Seven is the length of two tens, as in "10H 10C"; "AS KD" and "random" are padded to it so
    // the shares line up.
    name.resize(std::max<std::size_t>(name.size(), 7), ' ');
    const EquityCounts& c = result.sides[s];
    std::cout << name << "  win " << Percent(c.win, deals) << "  tie " << Percent(c.tie, deals) << "  loss "
              << Percent(c.loss, deals) << '\n';
  }
  std::cout << "boards " << result.boards;
  // With a single opposing hand the number of boards says it all, so the extra clause is left out.
  if (result.opposingHands > 1) std::cout << " for each of " << result.opposingHands << " opposing hands";
  std::cout << '\n';
  return 0;
}

// Joining the arguments with blanks makes separate words and one quoted string of codes the same
// line: AS KD and "AS KD" are read alike.
int EvaluateOne(const std::vector<std::string>& words) {
  std::string line;
  for (const auto& w : words) line += w + " ";
  const LineEvaluation result = EvaluateLine(line);
  if (!result.ok) {
    // Drops the first word, the "error:" that batch output carries, because the program name takes
    // its place. Were there no blank, npos + 1 wraps to 0 and the whole text is printed.
    std::cerr << "holdem-eval: " << result.text.substr(result.text.find(' ') + 1) << '\n';
    return apps::kUsageError;
  }
  std::cout << result.text << '\n';
  // Stays empty where there is no choice of cards to name, and then only the result line is
  // printed.
  if (!result.chosen.empty()) {
    std::string chosen;
    for (const auto& code : result.chosen) chosen += (chosen.empty() ? "" : " ") + code;
    std::cout << chosen << '\n';
  }
  return 0;
}

}  // namespace

// Declares the options, parses them, refuses combinations that make no sense, then runs exactly
// one mode. The checks come before any work, so a usage error leaves standard output empty.
int main(int argc, char** argv) {
  CLI::App app{
      "Evaluates Texas Hold'em hands by the game's rules: give the cards of one hand or one\n"
      "showdown as codes, read many from standard input, or count every possible hand."};
  app.footer(kFooter);

  std::vector<std::string> codes;
  bool batch = false;
  int size = 0;
  unsigned threads = 0;
  // The option pointers are kept because count() tells whether an option was given, which its
  // value cannot: --threads 0 equals the default.
  auto* cardsOption = app.add_option("cards", codes, "Card codes of one hand (5 to 7) or one showdown (9)");
  auto* batchOption = app.add_flag("--batch", batch, "Read one hand or showdown per line from standard input");
  auto* enumerateOption = app.add_option("--enumerate", size, "Count the categories of every hand of N cards")
                              ->type_name("N")
                              ->check(CLI::IsMember({5, 6, 7}));
  std::vector<std::string> equitySides;
  std::string boardText, deadText;
  auto* equityOption = app.add_option("--equity", equitySides, "Exact equity of two sides (\"AS KD\" or random)")
                           ->expected(2)
                           ->type_name("SIDE SIDE");
  auto* boardOption = app.add_option("--board", boardText, "With --equity: the board so far")->type_name("CARDS");
  auto* deadOption = app.add_option("--dead", deadText, "With --equity: cards out of play")->type_name("CARDS");
  bool perHand = false;
  auto* perHandOption = app.add_flag("--per-hand", perHand, "With --enumerate: evaluate every hand on its own");
  // WholeNumber refuses "-1" instead of letting it wrap to a huge unsigned count.
  auto* threadsOption =
      app.add_option("--threads", threads,
                     "Worker threads for --equity and --per-hand (default: every core; more than the work are not started)")
          ->type_name("N")
          ->check(apps::WholeNumber<unsigned>(0));
  app.set_version_flag("--version", std::string("holdem-eval ") + apps::kVersion);

  if (const auto status = apps::ParseCommandLine(app, argc, argv, "holdem-eval")) return *status;
  // Each comparison adds 0 or 1, so "--batch AS KD" makes 2 and is refused. A sum of 0 passes here
  // and ends at the help text below.
  const int modes = (batchOption->count() > 0) + (enumerateOption->count() > 0) + (cardsOption->count() > 0) +
                    (equityOption->count() > 0);
  if (modes > 1) {
    std::cerr << "holdem-eval: give card codes, --batch, --enumerate or --equity, one of them (see --help)\n";
    return apps::kUsageError;
  }
  // Options that depend on a mode are refused without it rather than silently ignored.
  if ((boardOption->count() > 0 || deadOption->count() > 0) && equityOption->count() == 0) {
    std::cerr << "holdem-eval: --board and --dead only apply to --equity\n";
    return apps::kUsageError;
  }
  if (perHandOption->count() > 0 && enumerateOption->count() == 0) {
    std::cerr << "holdem-eval: --per-hand only applies to --enumerate\n";
    return apps::kUsageError;
  }
  if (threadsOption->count() > 0 && enumerateOption->count() == 0 && equityOption->count() == 0) {
    std::cerr << "holdem-eval: --threads only applies to --enumerate and --equity\n";
    return apps::kUsageError;
  }

  // The rules write their diagnostics (the showdown's hand texts among them) to the
  // platform log; here only the results matter.
  engine::Log::SetQuiet(true);

  if (batch) {
    // Untied, reading does not flush the answers line by line.
    std::ios::sync_with_stdio(false);
    // Both settings are made before the first read, since changing sync_with_stdio after input or
    // output has no portable effect.
    std::cin.tie(nullptr);
    return RunBatch(std::cin, std::cout);
  }
  // Zero can only mean that --enumerate was not given, as its check admits no other values than 5,
  // 6 and 7.
  if (size) return Enumerate(size, perHand, threads);
  if (!equitySides.empty()) return Equity(equitySides, boardText, deadText, threads);
  // Help that was not asked for is an error: it goes to standard error with status 2, unlike
  // --help.
  if (codes.empty()) {
    std::cerr << app.help();
    return apps::kUsageError;
  }
  return EvaluateOne(codes);
}
