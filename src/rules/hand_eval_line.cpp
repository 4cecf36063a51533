#include "rules/hand_eval_line.h"

#include <array>
#include <istream>
#include <ostream>

#include "rules/card_code.h"
#include "rules/game_model.h"
#include "rules/hand.h"

namespace CorvalenGame::TexasHoldEm {
namespace {

// One card object per face, shared by every evaluation (hands only read them).
Card& DeckCard(CardFace face) {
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
  return deck.cards[face.type * 13 + face.points];
}

LineEvaluation Error(std::string what) {
  return {false, "error: " + std::move(what), {}};
}

void Fill(Hand& hand, const std::vector<CardFace>& faces, std::initializer_list<std::size_t> positions) {
  hand.Clear();
  for (std::size_t i : positions) hand.Add(DeckCard(faces[i]));
  hand.evaluate();
}

}  // namespace

LineEvaluation EvaluateCodes(const std::vector<std::string>& codes) {
  std::vector<CardFace> faces;
  faces.reserve(codes.size());
  for (const std::string& code : codes) {
    const auto face = ParseCardCode(code);
    if (!face) return Error("unknown card code \"" + code + "\"");
    for (const CardFace& seen : faces)
      if (seen == *face) return Error("card " + CardCode(*face) + " appears twice");
    faces.push_back(*face);
  }

  const std::size_t n = faces.size();
  if (n == 9) {
    Hand player, bank;
    Fill(player, faces, {0, 1, 4, 5, 6, 7, 8});
    Fill(bank, faces, {2, 3, 4, 5, 6, 7, 8});
    GameModel model;
    model.AddBothHand(player, bank);
    model.Judge();
    return {true, player.ToString() + "|" + bank.ToString() + "|" + GameStateName(model.GetGameState()), {}};
  }
  if (n < 5 || n > 7) return Error("expected 5, 6, 7 or 9 card codes, got " + std::to_string(n));

  Hand hand;
  hand.Clear();
  for (const CardFace& face : faces) hand.Add(DeckCard(face));
  hand.evaluate();
  LineEvaluation result{true, hand.ToString(), {}};
  if (n == 7)
    for (int position : hand.selectCard()) result.chosen.push_back(CardCode(faces[position]));
  return result;
}

LineEvaluation EvaluateLine(std::string_view line) {
  std::vector<std::string> codes;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) codes.emplace_back(line.substr(i, j - i));
    i = j;
  }
  return EvaluateCodes(codes);
}

int RunBatch(std::istream& in, std::ostream& out) {
  int status = 0;
  for (std::string line; std::getline(in, line);) {
    const LineEvaluation result = EvaluateLine(line);
    if (!result.ok) status = 1;
    out << result.text << '\n';
  }
  out.flush();
  return status;
}

}  // namespace CorvalenGame::TexasHoldEm
