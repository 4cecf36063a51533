#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/log.h"
#include "rules_fixture.h"

namespace rules_test {
namespace {

struct EvaluationCase {
  const char* codes;
  HandType type;
  std::vector<int> order;
};

TEST(HandTest, EvaluatesTheRulingsThatMatter) {
  const EvaluationCase cases[] = {
      // Straights: the ace is both ends, never a bridge from the king to the two.
      {"AS 2H 3D 4C 5S 9H QD", HandType::Straight, {0, -1, -1, -1, -1}},
      {"10S JH QD KC AS", HandType::Straight, {9, -1, -1, -1, -1}},
      {"QS KH AD 2C 3S", HandType::HighCard, {13, 12, 11, 2, 1}},
      {"4S 5H 6D 7C 8S 9H", HandType::Straight, {4, -1, -1, -1, -1}},  // six in a row: the top five
      {"3D 4S 5H 6D 7C 8S 9H", HandType::Straight, {4, -1, -1, -1, -1}},
      {"7S 7H 8D 9C 10S JH 2D", HandType::Straight, {6, -1, -1, -1, -1}},  // pair inside a straight
      // Straight flushes: the highest suited window of the run.
      {"4H 5H 6H 7H 8H 9S KD", HandType::StraightFlush, {3, -1, -1, -1, -1}},
      {"4H 5H 6H 7H 8H 9H", HandType::StraightFlush, {4, -1, -1, -1, -1}},
      {"AD 2D 3D 4D 5D KD QD", HandType::StraightFlush, {0, -1, -1, -1, -1}},
      {"10C JC QC KC AC 9D 8D", HandType::StraightFlush, {9, -1, -1, -1, -1}},
      {"3H 4H 5H 6H 7S 8H 9H", HandType::Flush, {8, 7, 5, 4, 3}},  // straight and flush, not together
      // Full houses: the pair is the highest other value held twice or more.
      {"KS KH QD QC 5S 5H 5D", HandType::FullHouse, {4, 12, -1, -1, -1}},
      {"AS AH AD KC KS KH 2D", HandType::FullHouse, {13, 12, -1, -1, -1}},
      {"2S 2H 2D 9C 9S 9H AD", HandType::FullHouse, {8, 1, -1, -1, -1}},
      {"7H KC 7S 7D KH 2C 9S", HandType::FullHouse, {6, 12, -1, -1, -1}},
      {"5S 5H 5D KC KS 4H 4D", HandType::FullHouse, {4, 12, -1, -1, -1}},
      // Pairs: a third pair is a kicker candidate like any other value.
      {"KS KH QD QC 5S 5H 2D", HandType::TwoPair, {12, 11, 4, -1, -1}},
      {"KS KH QD QC 5S 5H", HandType::TwoPair, {12, 11, 4, -1, -1}},
      {"KS KH QD QC 5S 5H AD", HandType::TwoPair, {12, 11, 13, -1, -1}},
      {"KS KH 6D 6C 10S", HandType::TwoPair, {12, 5, 9, -1, -1}},
      {"AS AH 9D 7C 5S 3H 2D", HandType::Pair, {13, 8, 6, 4, -1}},
      {"8D JH 2D 8C AH KH 7C", HandType::Pair, {7, 13, 12, 10, -1}},
      // Quads and trips take the highest other values as kickers.
      {"AS AH AD AC KS QH JD", HandType::FourOfAKind, {13, 12, -1, -1, -1}},
      {"3S 3H 3D 3C 2S 2H 2D", HandType::FourOfAKind, {2, 1, -1, -1, -1}},
      {"9S 9H 9D KC 2S 4H 7D", HandType::ThreeOfAKind, {8, 12, 6, -1, -1}},
      // A flush counts its suit's five highest values, whatever else is held.
      {"AH JH 9H 6H 4H 2H KS", HandType::Flush, {13, 10, 8, 5, 3}},
      {"AH JH 9H 6H 4H AS AD", HandType::Flush, {13, 10, 8, 5, 3}},  // beats the trips
      {"KH QH 7H 5H 3H 2C", HandType::Flush, {12, 11, 6, 4, 2}},
      {"KD QH 9S 7C 3D", HandType::HighCard, {12, 11, 8, 6, 2}},
  };
  for (const auto& c : cases) {
    const Hand hand = Evaluated(c.codes);
    EXPECT_EQ(hand.type, c.type) << c.codes;
    EXPECT_EQ(Order(hand), c.order) << c.codes;
  }
}

TEST(HandTest, StraightCountStopsBelowTheFirstGapOfThreeOrLess) {
  const std::pair<const char*, int> cases[] = {
      {"AS 2H 3D 6C 8S 10H QD", 1},  // ace-two-three lies below the missing four
      {"AS 2H 3D 4C 8S 10H QD", 4},  // four present: the search reaches the run
      {"AS KH QD JC 9S 7H 5D", 4},  {"2S 3H 4D 5C 6S 7H 8D", 7}, {"AS 2H 3D 4C 5S 6H 7D", 7}, {"KS 2H 4D 6C 8S 10H", 1},
  };
  for (auto [codes, count] : cases) EXPECT_EQ(Evaluated(codes).straightCount, count) << codes;
}

TEST(HandTest, LaterEvaluationsKeepTheLongestRunAndResetTheFlushSuit) {
  Deck& deck = SharedDeck();
  Hand hand;
  for (const char* c : {"5H", "6H", "7H", "8H", "2H"}) hand.Add(deck.Get(c));
  hand.evaluate();
  EXPECT_EQ(hand.type, HandType::Flush);
  EXPECT_EQ(hand.flushType, 1);
  EXPECT_EQ(hand.straightCount, 4);
  hand.Clear();
  EXPECT_EQ(hand.type, HandType::Unjudged);
  EXPECT_EQ(hand.straightCount, 0);
  EXPECT_EQ(hand.flushType, 1);  // left as it was until the next evaluation
  EXPECT_TRUE(hand.cards.empty());
  for (const char* c : {"9S", "10D", "JC", "QS", "KD"}) hand.Add(deck.Get(c));
  hand.evaluate();
  EXPECT_EQ(hand.straightCount, 5);
  EXPECT_EQ(hand.flushType, -1);
  // The run a search finds shrinks only when the hand is cleared.
  for (const char* c : {"2S", "4C"}) hand.Add(deck.Get(c));
  hand.evaluate();
  EXPECT_EQ(hand.straightCount, 5);
}

TEST(HandTest, AddCountsRanksAndSuits) {
  Deck& deck = SharedDeck();
  Hand hand;
  const std::tuple<const char*, int, int> steps[] = {{"AS", 1, 1}, {"AH", 2, 1}, {"KH", 2, 2}, {"AD", 3, 2},
                                                     {"2H", 3, 3}, {"AC", 4, 3}, {"5H", 4, 4}};
  for (auto [code, pointCount, typeCount] : steps) {
    hand.Add(deck.Get(code));
    EXPECT_EQ(hand.pointCount, pointCount) << code;
    EXPECT_EQ(hand.typeCount, typeCount) << code;
  }
  EXPECT_EQ(hand.cards.size(), 7u);
  EXPECT_EQ(hand.cards[2], &deck.Get("KH"));
  EXPECT_EQ(hand.type, HandType::Unjudged);  // counting is not evaluating
}

// The counts change representation after the seventh card; card by card they must match
// plain counting through repeats, a card no deck holds and far more cards of a rank than
// a deck has, and a clear must bring the hand back to the seven-card path.
TEST(HandTest, CountsStayExactCardByCardPastTheSeventhCard) {
  Deck& deck = SharedDeck();
  Card stray;
  stray.points = 13;
  stray.type = 7;
  std::vector<Card*> sequence;
  for (const char* c : {"7C", "7C", "KD", "7H"}) sequence.push_back(&deck.Get(c));
  sequence.push_back(&stray);
  for (int i = 0; i < 20; ++i) sequence.push_back(&deck.Get("7C"));
  for (const char* c : {"2D", "3D", "4D", "5D", "6D"}) sequence.push_back(&deck.Get(c));

  Hand hand;
  std::array<int, 13> ranks{};
  std::array<int, 4> suits{};
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    Card* card = sequence[i];
    hand.Add(*card);
    if (card != &stray) {
      ++ranks[card->points];
      ++suits[card->type];
    }
    EXPECT_EQ(hand.pointCount, *std::max_element(ranks.begin(), ranks.end())) << "card " << i;
    EXPECT_EQ(hand.typeCount, *std::max_element(suits.begin(), suits.end())) << "card " << i;
    ASSERT_EQ(hand.cards.size(), i + 1);
    EXPECT_EQ(hand.cards[i], card) << "card " << i;
  }
  hand.evaluate();
  EXPECT_EQ(hand.ToString(), "Flush 6 6 6 6 6 ");  // clubs, the last suit of five or more, as the scan counts it

  hand.Clear();
  for (const char* c : {"AS", "KS", "QS", "JS", "9D", "9C", "2H"}) hand.Add(deck.Get(c));
  EXPECT_EQ(hand.pointCount, 2);
  EXPECT_EQ(hand.typeCount, 4);
  hand.evaluate();
  EXPECT_EQ(hand.ToString(), Evaluated("AS KS QS JS 9D 9C 2H").ToString());
}

TEST(HandTest, ComparisonOrdersCategoryThenEntries) {
  const Hand flush1 = Evaluated("AH JH 9H 6H 4H");
  const Hand flush2 = Evaluated("AH JH 9H 6H 3H");
  EXPECT_TRUE(flush1 > flush2);
  EXPECT_FALSE(flush1 < flush2);
  EXPECT_TRUE(flush2 < flush1);
  EXPECT_FALSE(flush2 > flush1);

  const Hand spades = Evaluated("AS JS 9S 6S 4S");
  EXPECT_FALSE(flush1 > spades);  // suits never break ties
  EXPECT_FALSE(flush1 < spades);

  const Hand straight = Evaluated("AD 2S 3H 4C 5D");
  const Hand trips = Evaluated("AD AS AH KC QD");
  EXPECT_TRUE(straight > trips);  // a better category wins whatever the values
  EXPECT_TRUE(trips < straight);

  const Hand unjudged;
  EXPECT_TRUE(trips > unjudged);
  EXPECT_FALSE(unjudged > unjudged);
  EXPECT_FALSE(unjudged < unjudged);
}

TEST(HandTest, ToStringListsTheEntriesInUse) {
  EXPECT_EQ(Evaluated("AS KH 10D 8C 4S").ToString(), "HighCard 13 12 9 7 3 ");
  EXPECT_EQ(Evaluated("KS KH 6D 6C 10S").ToString(), "TwoPair 12 5 9 ");
  EXPECT_EQ(Evaluated("AD 2S 3H 4C 5D").ToString(), "Straight 0 ");
  EXPECT_EQ(Hand().ToString(), "Unjudged ");
  EXPECT_EQ(Evaluated("AS KH 10D 8C 4S").getDetermineValue(), 13);
  EXPECT_EQ(Evaluated("AD 2S 3H 4C 5D").getDetermineValue(), 0);
}

TEST(HandTest, NamesEveryCategory) {
  const char* names[] = {"StraightFlush", "FourOfAKind", "FullHouse", "Flush",    "Straight",
                         "ThreeOfAKind",  "TwoPair",     "Pair",      "HighCard", "Unjudged"};
  for (int i = 0; i < HandTypeCount; ++i) EXPECT_EQ(HandTypeName(static_cast<HandType>(i)), names[i]);
  EXPECT_EQ(HandTypeName(static_cast<HandType>(12)), "12");
}

TEST(HandTest, LabelsGoByNameNotByNumber) {
  using SM = Enums::StringMapping;
  EXPECT_EQ(HandTypeLabel(HandType::Flush), SM::Flush);
  EXPECT_EQ(HandTypeLabel(HandType::Straight), SM::Straight);
  EXPECT_EQ(HandTypeLabel(HandType::StraightFlush), SM::StraightFlush);
  EXPECT_EQ(HandTypeLabel(HandType::HighCard), SM::HighCard);
  EXPECT_EQ(HandTypeLabel(HandType::Unjudged), std::nullopt);
  EXPECT_EQ(HandTypeLabel(static_cast<HandType>(-1)), std::nullopt);
}

// Fewer than five cards is not evaluated in play; it must still not read past the hand.
TEST(HandTest, ShortHandsLeaveMissingPlacesEmpty) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "HighCard "},
      {"AS KD", "HighCard 13 12 "},
      {"AS AD AH AC", "FourOfAKind 13 "},
      {"9S 9D 9H", "ThreeOfAKind 8 "},
      {"9S 9D 4H 4C", "TwoPair 8 3 "},
      {"9S 9D", "Pair 8 "},
  };
  for (auto [codes, text] : cases) {
    Hand hand = Evaluated(codes);
    EXPECT_EQ(hand.ToString(), text) << codes;
    Hand scanned = hand;
    HandInternals::EvaluateByScan(scanned);
    EXPECT_EQ(scanned.ToString(), text) << codes;
  }
}

// Every field the evaluation writes, for comparing the two paths.
void ExpectSameResult(const Hand& fast, const Hand& scanned, const std::string& what) {
  EXPECT_EQ(fast.type, scanned.type) << what;
  EXPECT_EQ(fast.ComparisonOrder(), scanned.ComparisonOrder()) << what;
  EXPECT_EQ(fast.straightCount, scanned.straightCount) << what;
  EXPECT_EQ(fast.flushType, scanned.flushType) << what;
  EXPECT_EQ(fast.typeCount, scanned.typeCount) << what;
  EXPECT_EQ(fast.pointCount, scanned.pointCount) << what;
  EXPECT_EQ(HandInternals::StraightLength(fast), HandInternals::StraightLength(scanned)) << what;
}

// The counts path against the step-by-step rules, on hands dealt the way a seat gets
// them: evaluated after the fifth, sixth and seventh card without a clear in between.
TEST(HandTest, CountsPathMatchesTheStepByStepRulesOnRandomDeals) {
  Deck& deck = SharedDeck();
  std::mt19937_64 rng(20240601);
  Hand fast, scanned;
  for (int deal = 0; deal < 300000; ++deal) {
    std::array<int, 52> order;
    for (int i = 0; i < 52; ++i) order[i] = i;
    const int size = 1 + static_cast<int>(rng() % 7);
    for (int i = 0; i < size; ++i) std::swap(order[i], order[i + rng() % (52 - i)]);
    fast.Clear();
    scanned.Clear();
    std::string what;
    for (int i = 0; i < size; ++i) {
      fast.Add(deck[order[i]]);
      scanned.Add(deck[order[i]]);
      what += CardCode({order[i] % 13, order[i] / 13}) + " ";
      if (i + 1 >= 5 || i + 1 == size) {
        fast.evaluate();
        HandInternals::EvaluateByScan(scanned);
        ExpectSameResult(fast, scanned, what);
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

// Suited runs are rare among random deals; every five-to-seven card set drawn from two
// suits' worth of ranks around a run exercises the straight flush and flush branches.
TEST(HandTest, CountsPathMatchesTheStepByStepRulesOnCrowdedSuits) {
  Deck& deck = SharedDeck();
  std::mt19937_64 rng(7);
  Hand fast, scanned;
  for (int deal = 0; deal < 200000; ++deal) {
    // Cards from ranks low..low+6 (wrapping past the ace) in at most two suits.
    const int low = static_cast<int>(rng() % 13);
    const int suits[2] = {static_cast<int>(rng() % 4), static_cast<int>(rng() % 4)};
    std::vector<int> pool;
    for (int k = 0; k < 7; ++k)
      for (int s : suits) {
        const int card = s * 13 + (low + k) % 13;
        if (std::find(pool.begin(), pool.end(), card) == pool.end()) pool.push_back(card);
      }
    std::shuffle(pool.begin(), pool.end(), rng);
    const std::size_t size = std::min<std::size_t>(pool.size(), 5 + rng() % 3);
    fast.Clear();
    scanned.Clear();
    std::string what;
    for (std::size_t i = 0; i < size; ++i) {
      fast.Add(deck[pool[i]]);
      scanned.Add(deck[pool[i]]);
      what += CardCode({pool[i] % 13, pool[i] / 13}) + " ";
    }
    fast.evaluate();
    HandInternals::EvaluateByScan(scanned);
    ExpectSameResult(fast, scanned, what);
    if (::testing::Test::HasFailure()) return;
  }
}

// Hands no deal produces: the same card twice, more than seven cards, a card outside the
// deck. They are counted as the rules count them and never crash.
TEST(HandTest, IrregularHandsAreEvaluatedByTheRules) {
  Deck& deck = SharedDeck();
  Card stray;
  stray.points = 13;
  stray.type = 7;

  Hand twice;
  for (const char* c : {"AS", "AS", "KD", "QC", "JH"}) twice.Add(deck.Get(c));
  EXPECT_EQ(twice.pointCount, 2);
  twice.evaluate();
  EXPECT_EQ(twice.ToString(), "Pair 13 12 11 10 ");

  Hand five;  // more than four of a rank fits no category: nothing is decided
  for (const char* c : {"7C", "7C", "7D", "7H", "7S"}) five.Add(deck.Get(c));
  five.evaluate();
  EXPECT_EQ(five.pointCount, 5);
  EXPECT_EQ(five.typeCount, 2);
  EXPECT_EQ(five.type, HandType::Unjudged);

  Hand flushTwice;  // the flush collection counts the repeated card twice
  for (const char* c : {"AH", "AH", "9H", "5H", "2H", "KS"}) flushTwice.Add(deck.Get(c));
  flushTwice.evaluate();
  EXPECT_EQ(flushTwice.ToString(), "Flush 13 13 8 4 1 ");

  Hand nine;
  for (const char* c : {"2S", "3S", "4S", "5S", "6S", "7S", "8S", "9S", "10S"}) nine.Add(deck.Get(c));
  nine.evaluate();
  EXPECT_EQ(nine.ToString(), "StraightFlush 5 ");
  EXPECT_EQ(nine.typeCount, 9);
  EXPECT_EQ(nine.straightCount, 9);

  Hand withStray;
  for (const char* c : {"AS", "KS"}) withStray.Add(deck.Get(c));
  withStray.Add(stray);
  for (const char* c : {"QS", "JS", "10S"}) withStray.Add(deck.Get(c));
  EXPECT_EQ(withStray.cards.size(), 6u);
  EXPECT_EQ(withStray.typeCount, 5);
  withStray.evaluate();
  EXPECT_EQ(withStray.ToString(), "StraightFlush 9 ");
  EXPECT_EQ(withStray.selectCard(), (std::vector<int>{0, 1, 3, 4, 5}));  // the stray matches nothing

  Hand withGap = Evaluated("AS KS QS JS 10S 2D");
  withGap.cards[0] = nullptr;  // a seat's list with an empty place: skipped, never read
  EXPECT_EQ(withGap.selectCard(), (std::vector<int>{1, 2, 3, 4}));
}

// The counts say five hearts, but a card changed suit after it was added: the collection
// falls short, says so, and the last result stays.
TEST(HandTest, AFlushTheCardsNoLongerHoldIsLoggedAndChangesNothing) {
  engine::LogCapture log;
  std::array<Card, 5> cards;
  for (int i = 0; i < 5; ++i) {
    cards[i].points = 2 * i + 1;
    cards[i].type = 1;
  }
  Hand hand;
  for (Card& c : cards) hand.Add(c);
  cards[4].type = 0;
  HandInternals::EvaluateByScan(hand);
  EXPECT_EQ(log.Count("Flush evaluate bug"), 1u);
  EXPECT_EQ(hand.ToString(), "Unjudged ");
  EXPECT_EQ(hand.flushType, 1);
}

TEST(SimpleCardTest, AnySuitMatchesOnlyOnTheRight) {
  Deck& deck = SharedDeck();
  using SC = Hand::SimpleCard;
  for (const char* ace : {"AS", "AH", "AD", "AC"}) EXPECT_TRUE(SC(deck.Get(ace)) == SC(13, -1)) << ace;
  EXPECT_TRUE(SC(deck.Get("AD")) == SC(13, 2));
  EXPECT_FALSE(SC(deck.Get("AH")) == SC(13, 2));
  EXPECT_TRUE(SC(deck.Get("AH")) != SC(13, 2));
  EXPECT_FALSE(SC(deck.Get("KD")) == SC(13, -1));
  EXPECT_TRUE(SC(0, 3) == SC(0, -1));
  EXPECT_FALSE(SC(0, -1) == SC(0, 3));
  EXPECT_TRUE(SC(0, -1) == SC(0, -1));
  EXPECT_EQ(SC(13, 2).Point(), 0);
  EXPECT_EQ(SC(deck.Get("AC")).ToString(), "3 0");
  EXPECT_EQ(SC(deck.Get("10H")).ToString(), "1 9");
}

}  // namespace
}  // namespace rules_test
