// Any bytes as holdem-eval's input, fed to RunBatch in pieces as a pipe delivers them: one
// output line per input line, each the same as EvaluateLine gives for that line alone; a
// line is answered, not failed, exactly when it holds 5, 6, 7 or 9 distinct card codes; an
// error line is short and printable whatever the input held; and the status is 1 exactly
// when some line failed.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "rules/card_code.h"
#include "rules/hand_eval_line.h"

namespace {

using namespace CorvalenGame::TexasHoldEm;

void Check(bool ok) {
  if (!ok) std::abort();
}

// Hands out its text a few bytes at a time, so a line is cut between reads wherever the
// input says (the first byte chooses the piece size).
class PieceBuf : public std::streambuf {
 public:
  PieceBuf(std::string_view text, std::size_t piece) : text_(text), piece_(piece) {}

 protected:
  int_type underflow() override {
    if (gptr() != nullptr && gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (next_ >= text_.size()) return traits_type::eof();
    char* begin = const_cast<char*>(text_.data()) + next_;
    const std::size_t n = std::min(piece_, text_.size() - next_);
    next_ += n;
    setg(begin, begin, begin + n);
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string_view text_;
  std::size_t piece_;
  std::size_t next_ = 0;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

bool Printable(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// Whether a line should be answered, worked out apart from the parser: its blank-separated
// tokens are all card codes, none twice, and there are 5, 6, 7 or 9 of them.
std::size_t ExpectedCodes(std::string_view line, bool& valid) {
  valid = true;
  std::set<std::pair<int, int>> faces;
  std::size_t n = 0;
  for (std::size_t i = 0; i < line.size();) {
    if (IsBlank(line[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < line.size() && !IsBlank(line[j])) ++j;
    const auto face = ParseCardCode(line.substr(i, j - i));
    if (!face || !faces.insert({face->points, face->type}).second) valid = false;
    ++n;
    i = j;
  }
  if (n != 5 && n != 6 && n != 7 && n != 9) valid = false;
  return n;
}

void CheckAnswer(std::string_view line, std::string_view answer) {
  bool valid = false;
  const std::size_t n = ExpectedCodes(line, valid);
  const bool failed = answer.rfind("error: ", 0) == 0;
  Check(failed == !valid);
  Check(Printable(answer));
  if (failed) {
    // The quoted token is capped at 32 bytes, four characters each when escaped.
    Check(answer.size() <= 200);
    return;
  }
  if (n == 9) {
    const std::size_t a = answer.find('|'), b = answer.find('|', a + 1);
    Check(a != std::string_view::npos && b != std::string_view::npos);
    const std::string_view verdict = answer.substr(b + 1);
    Check(verdict == "PlayerWin" || verdict == "BankWin" || verdict == "Tie");
  } else {
    Check(answer.find('|') == std::string_view::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 64;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  PieceBuf buf(text, piece);
  std::istream in(&buf);
  std::ostringstream out;
  const int status = RunBatch(in, out);
  const std::string answers = out.str();

  std::vector<std::string_view> lines;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  Check(answers.empty() || answers.back() == '\n');
  std::size_t pos = 0;
  bool anyFailed = false;
  for (std::string_view line : lines) {
    const std::size_t end = answers.find('\n', pos);
    Check(end != std::string::npos);
    const std::string_view answer(answers.data() + pos, end - pos);
    pos = end + 1;
    CheckAnswer(line, answer);
    const LineEvaluation alone = EvaluateLine(line);
    Check(alone.text == answer);
    Check(alone.ok == (answer.rfind("error: ", 0) != 0));
    anyFailed |= !alone.ok;
    if (alone.ok) {
      // A 7-card hand names its five cards, each one of the line's.
      bool valid = false;
      const bool seven = ExpectedCodes(line, valid) == 7;
      Check(alone.chosen.size() == (seven ? 5u : 0u));
      for (const std::string& code : alone.chosen) {
        const auto face = ParseCardCode(code);
        Check(face.has_value());
        bool found = false;
        for (std::size_t i = 0; i < line.size() && !found;) {
          std::size_t j = i;
          while (j < line.size() && !IsBlank(line[j])) ++j;
          if (j > i) found = ParseCardCode(line.substr(i, j - i)) == face;
          i = j + 1;
        }
        Check(found);
      }
    }
  }
  Check(pos == answers.size());  // no answer without its line
  Check(status == (anyFailed ? 1 : 0));
  return 0;
}
