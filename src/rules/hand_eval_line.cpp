#include "rules/hand_eval_line.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <istream>
#include <ostream>

#include "rules/card_code.h"
#include "rules/game_model.h"
#include "rules/hand.h"

namespace CorvalenGame::TexasHoldEm {
namespace {

// One card object per face, shared by every evaluation (hands only read them).
Card& DeckCard(int index) {
  struct Deck {
    std::array<Card, 52> cards;
    Deck() {
      for (int i = 0; i < 52; ++i) {
        cards[i].points = i % 13;
        cards[i].type = i / 13;
      }
    }
  };
  static Deck deck;
  return deck.cards[static_cast<std::size_t>(index)];
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// The same text as Hand::ToString, appended without building strings on the way.
void AppendHand(const Hand& hand, std::string& out) {
  out += HandTypeName(hand.type);
  out += ' ';
  for (int v : hand.ComparisonOrder()) {
    if (v == -1) continue;
    if (v < 0) {
      out += '-';
      v = -v;
    }
    if (v >= 10) out += static_cast<char>('0' + v / 10 % 10);
    out += static_cast<char>('0' + v % 10);
    out += ' ';
  }
}

void Fill(Hand& hand, const int* cards, std::initializer_list<int> positions) {
  hand.Clear();
  for (int i : positions) hand.Add(DeckCard(cards[i]));
  hand.evaluate();
}

// The two hands a line is evaluated with, made once for a whole batch.
struct LineEvaluator {
  Hand player, bank;

  // Appends the answer to one line (without its newline); false when it is malformed.
  // `chosen`, when given, receives the codes of the five cards that make a 7-card hand.
  bool Answer(std::string_view line, std::string& out, std::vector<std::string>* chosen) {
    int cards[9];
    std::size_t n = 0;
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < line.size();) {
      if (IsBlank(line[i])) {
        ++i;
        continue;
      }
      std::size_t j = i + 1;
      while (j < line.size() && !IsBlank(line[j])) ++j;
      const std::string_view code = line.substr(i, j - i);
      i = j;
      const auto face = ParseCardCode(code);
      if (!face) {
        out += "error: unknown card code ";
        out += QuoteToken(code);
        return false;
      }
      const int index = face->type * 13 + face->points;
      if (seen >> index & 1u) {
        out += "error: card " + CardCode(*face) + " appears twice";
        return false;
      }
      seen |= std::uint64_t{1} << index;
      if (n < 9) cards[n] = index;
      ++n;
    }

    if (n == 9) {
      Fill(player, cards, {0, 1, 4, 5, 6, 7, 8});
      Fill(bank, cards, {2, 3, 4, 5, 6, 7, 8});
      AppendHand(player, out);
      out += '|';
      AppendHand(bank, out);
      out += '|';
      // The judge's own comparison, without its log lines.
      out += player > bank ? "PlayerWin" : player < bank ? "BankWin" : "Tie";
      return true;
    }
    if (n < 5 || n > 7) {
      out += "error: expected 5, 6, 7 or 9 card codes, got " + std::to_string(n);
      return false;
    }
    Hand& hand = player;
    hand.Clear();
    for (std::size_t k = 0; k < n; ++k) hand.Add(DeckCard(cards[k]));
    hand.evaluate();
    AppendHand(hand, out);
    if (n == 7 && chosen)
      for (int position : hand.selectCard())
        chosen->push_back(CardCode({cards[position] % 13, cards[position] / 13}));
    return true;
  }
};

}  // namespace

std::string QuoteToken(std::string_view token) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string quoted = "\"";
  for (std::size_t i = 0; i < token.size() && i < kQuotedBytes; ++i) {
    const auto c = static_cast<unsigned char>(token[i]);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      quoted += "\\x";
      quoted += kHex[c >> 4];
      quoted += kHex[c & 15];
    } else {
      quoted += static_cast<char>(c);
    }
  }
  quoted += '"';
  if (token.size() > kQuotedBytes) quoted += "... (" + std::to_string(token.size()) + " bytes)";
  return quoted;
}

LineEvaluation EvaluateCodes(const std::vector<std::string>& codes) {
  std::string line;
  for (const std::string& code : codes) {
    line += code;
    line += ' ';
  }
  return EvaluateLine(line);
}

LineEvaluation EvaluateLine(std::string_view line) {
  LineEvaluator evaluator;
  LineEvaluation result;
  result.ok = evaluator.Answer(line, result.text, &result.chosen);
  return result;
}

int RunBatch(std::istream& in, std::ostream& out) {
  // Whole blocks in and out: a read or a write per line costs more than the evaluation.
  constexpr std::size_t kBlock = 1 << 16;
  LineEvaluator evaluator;
  std::string block(kBlock, '\0');
  std::string carry;  // the start of a line the last block cut
  std::string answers;
  answers.reserve(2 * kBlock);
  int status = 0;
  const auto answer = [&](std::string_view line) {
    if (!evaluator.Answer(line, answers, nullptr)) status = 1;
    answers += '\n';
    if (answers.size() >= kBlock) {
      out.write(answers.data(), static_cast<std::streamsize>(answers.size()));
      answers.clear();
    }
  };
  if (!in.rdbuf()) return 0;  // a stream without a buffer has no lines
  std::streambuf& source = *in.rdbuf();
  for (;;) {
    // Only what has arrived: a program that writes a line and waits for its answer gets it.
    std::streamsize ready = source.in_avail();
    if (ready <= 0) {
      out.write(answers.data(), static_cast<std::streamsize>(answers.size()));
      out.flush();
      answers.clear();
      if (source.sgetc() == std::char_traits<char>::eof()) break;
      ready = std::max<std::streamsize>(source.in_avail(), 1);
    }
    const auto got = static_cast<std::size_t>(source.sgetn(block.data(), std::min<std::streamsize>(ready, kBlock)));
    if (got == 0) break;
    const std::string_view data(block.data(), got);
    std::size_t start = 0;
    for (std::size_t end; (end = data.find('\n', start)) != std::string_view::npos; start = end + 1) {
      if (carry.empty()) {
        answer(data.substr(start, end - start));
      } else {
        carry.append(data.substr(start, end - start));
        answer(carry);
        carry.clear();
      }
    }
    carry.append(data.substr(start));
  }
  if (!carry.empty()) answer(carry);  // a last line without its newline
  out.write(answers.data(), static_cast<std::streamsize>(answers.size()));
  out.flush();
  return status;
}

}  // namespace CorvalenGame::TexasHoldEm
