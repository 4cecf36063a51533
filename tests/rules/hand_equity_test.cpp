/*
 * Holds the showdown key and the equity counter to the results of Hand, which judges card objects
 * one by one. Cards travel as indexes 0 to 51, suit * 13 + points, and become bits for ShowdownKey
 * or deck cards for Hand. Equity questions start as card codes and are answered twice, by
 * ComputeEquity and by a recursive count over the remaining boards, and the counts must agree
 * exactly.
 */
#include "rules/hand_equity.h"

#include <gtest/gtest.h>

#include <random>

#include "rules_fixture.h"

namespace rules_test {
namespace {

std::uint64_t Bits(const std::vector<int>& cards) {
  std::uint64_t bits = 0;
  // Index 22 splits into points 9 and suit 1, the ten of hearts. A repeated index would vanish in
  // the OR, so the cards passed in must be distinct.
  for (int i : cards) bits |= CardBit({i % 13, i / 13});
  return bits;
}

// A failed ASSERT returns from this helper only, so the loops that call it carry on with the next
// hand.
void ExpectKeyMatchesHand(const std::vector<int>& cards) {
  Deck& deck = SharedDeck();
  Hand hand;
  for (int i : cards) hand.Add(deck[i]);
  hand.evaluate();
  const std::uint32_t key = ShowdownKey(Bits(cards));
  ASSERT_EQ(KeyCategory(key), hand.type) << hand.ToString();
  ASSERT_EQ(KeyOrder(key), hand.ComparisonOrder()) << hand.ToString();
}

// The key stands for exactly the category and values Hand finds, so ordering keys orders
// hands as the rules do: every five-card hand, and random sixes and sevens.
TEST(ShowdownKeyTest, MatchesHandOnEveryFiveCardHandAndRandomLargerOnes) {
  std::vector<int> c(5);
  // Each index starts above the one before, so a set of cards is visited in one order only: 52
  // choose 5, or 2,598,960 hands.
  for (c[0] = 0; c[0] < 52; ++c[0])
    for (c[1] = c[0] + 1; c[1] < 52; ++c[1])
      for (c[2] = c[1] + 1; c[2] < 52; ++c[2])
        for (c[3] = c[2] + 1; c[3] < 52; ++c[3])
          for (c[4] = c[3] + 1; c[4] < 52; ++c[4]) ExpectKeyMatchesHand(c);

  std::mt19937 rng(7);
  std::vector<int> deck(52);
  for (int i = 0; i < 52; ++i) deck[i] = i;
  for (int round = 0; round < 1000000; ++round) {
    // Place i takes a card from places i to 51, so the first seven are distinct. Swaps keep the
    // deck a permutation, so it needs no reset between rounds.
    for (int i = 0; i < 7; ++i) std::swap(deck[i], deck[i + rng() % (52 - i)]);
    ExpectKeyMatchesHand({deck.begin(), deck.begin() + 6 + round % 2});
  }
  // Crowded suits and ranks, where the categories meet.
  for (const char* codes : {"AS KS QS JS 10S 9S 8S", "AS 2S 3S 4S 5S 6H 7H", "AS AH AD AC KS KH KD",
                            "KS KH KD QS QH QD 2C", "2S 3S 4S 5S 7S 6H 6D", "AH KH 9H 5H 2H AS AD"}) {
    std::vector<int> cards;
    for (const auto& code : Split(codes)) {
      const auto face = ParseCardCode(code);
      cards.push_back(face->type * 13 + face->points);
    }
    ExpectKeyMatchesHand(cards);
  }
}

std::vector<CardFace> Faces(const std::string& codes) {
  std::vector<CardFace> faces;
  for (const auto& code : Split(codes)) faces.push_back(*ParseCardCode(code));
  return faces;
}

std::optional<std::array<CardFace, 2>> Hole(const std::string& codes) {
  // An empty optional marks the side whose cards are unknown; any other text must name two cards.
  if (codes == "random") return std::nullopt;
  const auto faces = Faces(codes);
  return std::array<CardFace, 2>{faces[0], faces[1]};
}

// Every deal counted with Hand objects, one by one, as the table judges a showdown.
EquityResult BruteForce(const EquityQuestion& q) {
  Deck& deck = SharedDeck();
  // Marks the known cards so that live keeps those still to be dealt. Two known hands and a flop
  // leave 52 - 4 - 3 = 45 cards, hence 990 boards.
  std::vector<bool> used(52);
  const auto index = [](CardFace f) { return f.type * 13 + f.points; };
  for (const auto& hole : q.holes)
    if (hole)
      for (CardFace f : *hole) used[index(f)] = true;
  for (CardFace f : q.board) used[index(f)] = true;
  for (CardFace f : q.dead) used[index(f)] = true;
  std::vector<int> live;
  for (int i = 0; i < 52; ++i)
    if (!used[i]) live.push_back(i);

  EquityResult result;
  std::vector<int> board;
  for (CardFace f : q.board) board.push_back(index(f));
  Hand hands[2];
  const auto judge = [&](const std::array<std::array<int, 2>, 2>& holes) {
    for (int s = 0; s < 2; ++s) {
      // The same two Hand objects serve every deal and Add builds on earlier cards, so each is
      // cleared first.
      hands[s].Clear();
      for (int c : holes[s]) hands[s].Add(deck[c]);
      for (int c : board) hands[s].Add(deck[c]);
      hands[s].evaluate();
    }
    // Equal hands are neither greater nor less, which leaves 2 for a tie. Otherwise the verdict is
    // the winning side's index.
    const int verdict = hands[0] > hands[1] ? 0 : hands[0] < hands[1] ? 1 : 2;
    for (int s = 0; s < 2; ++s) {
      EquityCounts& c = result.sides[s];
      if (verdict == 2)
        ++c.tie;
      else if (verdict == s)
        ++c.win;
      else
        ++c.loss;
    }
  };
  // The lambda cannot name itself while its type is being deduced, so it receives itself as self.
  // Each level adds one live card from beyond the last one taken, so no board is dealt twice in
  // another order.
  const auto deal = [&](auto& self, std::size_t from) -> void {
    if (board.size() == 5) {
      ++result.boards;
      std::array<std::array<int, 2>, 2> holes{};
      int randomSide = -1;
      for (int s = 0; s < 2; ++s) {
        if (q.holes[s])
          holes[s] = {index((*q.holes[s])[0]), index((*q.holes[s])[1])};
        else
          randomSide = s;
      }
      if (randomSide < 0) return judge(holes);
      // The random hand cannot hold a card this board has drawn. For AS KD against a random hand
      // on a flop, 47 live cards give 1,081 boards, and the 45 left on each give 990 hands.
      std::vector<int> rest;
      for (int c : live)
        if (std::find(board.begin(), board.end(), c) == board.end()) rest.push_back(c);
      for (std::size_t i = 0; i < rest.size(); ++i)
        for (std::size_t j = i + 1; j < rest.size(); ++j) {
          holes[randomSide] = {rest[i], rest[j]};
          judge(holes);
        }
      return;
    }
    for (std::size_t i = from; i < live.size(); ++i) {
      board.push_back(live[i]);
      self(self, i + 1);
      board.pop_back();
    }
  };
  deal(deal, 0);
  return result;
}

TEST(EquityTest, EqualsABruteForceCount) {
  struct Case {
    const char* first;
    const char* second;
    const char* board;
    const char* dead;
  };
  const Case cases[] = {
      {"AS KD", "QH QC", "", ""},                   // before the flop
      {"AS KD", "QH QC", "2C 7D 9H", ""},           // the flop
      {"8S 8D", "AH 7H", "2H 7C KH", "3H 4H"},      // draws, with dead cards
      {"AS KD", "QH QC", "2C 7D 9H KS", ""},        // the turn
      {"AS 2D", "AH 2C", "KD QS JC 10H", ""},       // mostly ties
      {"2S 3D", "4H 5C", "AS KS QS JS 10S", ""},    // the board plays: all ties
      {"AS KD", "random", "2C 7D 9H", ""},          // a random opponent on the flop
      {"random", "7S 7H", "2C 7D 9H JD", "AC"},     // random first, on the turn, a dead card
      {"AS KD", "random", "2C 7D 9H JD 3S", ""},    // the river
      {"AS KD", "random", "2H 7H 9H", ""},          // a random hand's flushes beside three suited
      {"QH QC", "random", "2H 7H 9H JH", "KH"},     // and beside four
      {"random", "AS 2D", "2H 7H 9H JH KH", ""},    // the board's own flush
      {"AS KD", "random", "7H 7D 7C 2S", ""},       // a random hand's four of a kind
      {"8C 8D", "random", "8H 5H 5C", "5S"},        // full houses both ways
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " vs " + c.second + " on [" + c.board + "] dead [" + c.dead + "]");
    const EquityQuestion q{{Hole(c.first), Hole(c.second)}, Faces(c.board), Faces(c.dead)};
    const EquityResult fast = ComputeEquity(q, 3);
    const EquityResult slow = BruteForce(q);
    ASSERT_EQ(fast.error, "");
    // Each judged deal adds one to a single counter of either side, so side 0 alone gives the
    // number of deals. A random hand brings many deals to one board, so boards are compared
    // separately.
    EXPECT_EQ(fast.deals(), slow.sides[0].win + slow.sides[0].tie + slow.sides[0].loss);
    EXPECT_EQ(fast.boards, slow.boards);
    for (int s = 0; s < 2; ++s) {
      EXPECT_EQ(fast.sides[s].win, slow.sides[s].win) << s;
      EXPECT_EQ(fast.sides[s].tie, slow.sides[s].tie) << s;
      EXPECT_EQ(fast.sides[s].loss, slow.sides[s].loss) << s;
    }
  }
  const EquityResult allTie = ComputeEquity({{Hole("2S 3D"), Hole("4H 5C")}, Faces("AS KS QS JS 10S"), {}});
  EXPECT_EQ(allTie.sides[0].tie, 1u);
  EXPECT_EQ(allTie.boards, 1u);
}

double Share(const EquityCounts& c, std::uint64_t of) {
  // Ties are not counted as wins, so the two sides' shares may add up to less than 1.
  return static_cast<double>(c.win) / static_cast<double>(of);
}

// Well-known preflop match-ups, and the counts of boards they run over.
TEST(EquityTest, AgreesWithPublishedPreflopEquities) {
  const EquityResult aces = ComputeEquity({{Hole("AS AH"), Hole("KD KC")}, {}, {}});
  // Four known cards leave 48, and 48 choose 5 is 1,712,304.
  EXPECT_EQ(aces.boards, 1712304u);
  EXPECT_NEAR(Share(aces.sides[0], aces.deals()), 0.82, 0.01);
  EXPECT_NEAR(Share(aces.sides[1], aces.deals()), 0.18, 0.01);

  const EquityResult bigSlick = ComputeEquity({{Hole("AS KD"), Hole("QH QC")}, {}, {}});
  EXPECT_NEAR(Share(bigSlick.sides[0], bigSlick.deals()), 0.43, 0.01);
  EXPECT_NEAR(Share(bigSlick.sides[1], bigSlick.deals()), 0.57, 0.01);
}

TEST(EquityTest, RefusesImpossibleQuestions) {
  EXPECT_EQ(ComputeEquity({{Hole("AS KD"), Hole("AS QC")}, {}, {}}).error, "card AS appears twice");
  // The clash here is between the board and the dead cards, so the duplicate check must span more
  // than the holes.
  EXPECT_EQ(ComputeEquity({{Hole("AS KD"), Hole("QH QC")}, Faces("2C 3C"), Faces("2C")}).error,
            "card 2C appears twice");
  EXPECT_EQ(ComputeEquity({{std::nullopt, std::nullopt}, {}, {}}).error, "at most one side may be random");
  EXPECT_EQ(ComputeEquity({{Hole("AS KD"), Hole("QH QC")}, Faces("2C 3C 4C 5C 6C 7C"), {}}).error,
            "a board has at most 5 cards");
}

}  // namespace
}  // namespace rules_test
