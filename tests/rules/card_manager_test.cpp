/*
 * Checks card codes as text, with their conversion to points and suit, and the draw order that a
 * hand uses up. The CardCodeTest cases need no world, while the fixture creates decks in a seeded
 * one, where the first deck registers itself as instance and shuffles. IniteCard chooses what the
 * next hand draws from, the guide list once or else a new shuffle, and TakeNextCode then takes
 * codes off the front. The draws shorten the list itself, so the order of these calls decides what
 * a test sees.
 */
#include "rules/card_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/log.h"
#include "engine/world.h"
#include "rules/hand_eval_line.h"
#include "rules_fixture.h"

namespace rules_test {
namespace {

struct CardManagerTest : ::testing::Test {
  // Declared before the world, so it already listens when a deck logs its creation.
  engine::LogCapture log;
  engine::World world;
  // The fixed seed repeats the same shuffles in each run, so checks that two orders differ do not
  // fail by chance.
  CardManagerTest() { world.random().Seed(42); }

  CardManager* Create() {
    auto* object = world.Instantiate([](engine::GameObject& root) { root.AddComponent<CardManager>(); });
    return object->GetComponent<CardManager>();
  }
  std::vector<std::string> Deal(CardManager& deck, int n) {
    std::vector<std::string> codes;
    for (int i = 0; i < n; ++i) codes.push_back(deck.TakeNextCode());
    return codes;
  }
};

TEST(CardCodeTest, CodesConvertToPointsAndType) {
  CardManager deck;  // the conversions need no scene
  // Points count up from the ace as 0, so 10H gives 9 and KC gives 12; the types are spades 0,
  // hearts 1, diamonds 2 and clubs 3.
  const std::tuple<const char*, int, int> cases[] = {{"AS", 0, 0}, {"10H", 9, 1}, {"KC", 12, 3}, {"JD", 10, 2},
                                                     {"2C", 1, 3}, {"QS", 11, 0}, {"9H", 8, 1}};
  for (auto [code, points, type] : cases) {
    EXPECT_EQ(deck.GetPointsByCardName(code), points) << code;
    EXPECT_EQ(deck.GetTypeByCardName(code), type) << code;
  }
  // Texts no deck holds: no rank (rather than a failure), and suit 0 for any other letter.
  for (const char* code : {"", "S", "1S", "11S", "0H", "XS", "+5D", "100C"})
    EXPECT_EQ(deck.GetPointsByCardName(code), -1) << code;
  EXPECT_EQ(deck.GetTypeByCardName("AX"), 0);
  EXPECT_EQ(deck.GetTypeByCardName(""), 0);
}

TEST(CardCodeTest, PeopleMayTypeEitherCase) {
  EXPECT_EQ(ParseCardCode("as"), (CardFace{0, 0}));
  EXPECT_EQ(ParseCardCode("10h"), (CardFace{9, 1}));
  EXPECT_EQ(ParseCardCode("Kc"), (CardFace{12, 3}));
  EXPECT_EQ(ParseCardCode("TH"), (CardFace{9, 1}));
  EXPECT_EQ(ParseCardCode("td"), (CardFace{9, 2}));
  // Nothing is trimmed or skipped: a space or one letter too many refuses the whole text.
  for (const char* bad : {"", "A", "10", "1H", "11H", "T", "T0H", "AS ", "A S", "ASD", "XS", "AZ", "A\xFF"})
    EXPECT_EQ(ParseCardCode(bad), std::nullopt) << bad;
  // The ten is written back as 10, though T is accepted when typed.
  EXPECT_EQ(CardCode({9, 1}), "10H");
  EXPECT_EQ(CardCode({0, 3}), "AC");
}

TEST(CardCodeTest, OriginalDeckRunsClubsDiamondsHeartsSpadesAceToKing) {
  CardManager deck;
  ASSERT_EQ(deck.originalCards.size(), 52u);
  EXPECT_EQ(deck.originalCards[0], "AC");
  EXPECT_EQ(deck.originalCards[9], "10C");
  EXPECT_EQ(deck.originalCards[12], "KC");
  EXPECT_EQ(deck.originalCards[13], "AD");
  EXPECT_EQ(deck.originalCards[26], "AH");
  EXPECT_EQ(deck.originalCards[51], "KS");
  const int suitOrder[4] = {3, 2, 1, 0};  // clubs, diamonds, hearts, spades
  // For example, i = 26 gives 26 % 13 = 0, an ace, and suitOrder[26 / 13] = 1, hearts, which is
  // AH.
  for (int i = 0; i < 52; ++i) {
    EXPECT_EQ(deck.GetPointsByCardName(deck.originalCards[i]), i % 13) << i;
    EXPECT_EQ(deck.GetTypeByCardName(deck.originalCards[i]), suitOrder[i / 13]) << i;
  }
}

TEST(CardCodeTest, GuideDeckHoldsEachCodeOnce) {
  CardManager deck;
  const auto& guide = *deck.playerGuideCards;
  ASSERT_EQ(guide.size(), 26u);
  EXPECT_EQ(std::set<std::string>(guide.begin(), guide.end()).size(), 26u);
  // Four hole cards take places 0 to 3 and the flop 4 to 6, so its third card is at 6.
  EXPECT_EQ(guide[6], CardManager::GuideThirdFlopCard);
  for (const auto& code : guide) EXPECT_TRUE(ParseCardCode(code)) << code;
}

// The guided hand: the player's jacks and eights against the bank's nines and eights.
TEST(CardCodeTest, GuidedHandIsOneThePlayerWins) {
  CardManager deck;
  const auto& g = *deck.playerGuideCards;
  // Draw order: player, bank, player, bank, three flop cards, turn, river.
  const LineEvaluation showdown = EvaluateCodes({g[0], g[2], g[1], g[3], g[4], g[5], g[6], g[7], g[8]});
  // The numbers are points: jacks 10 and eights 7 with a nine, 8, as kicker, against nines 8 and
  // eights 7 with a jack.
  EXPECT_EQ(showdown.text, "TwoPair 10 7 8 |TwoPair 8 7 10 |PlayerWin");
}

TEST_F(CardManagerTest, FirstInstanceRegistersAndShuffles) {
  CardManager* first = Create();
  EXPECT_EQ(CardManager::instance, first);
  EXPECT_EQ(log.Count("InitialCard"), 1u);
  ASSERT_EQ(first->cards->size(), 52u);
  auto sorted = *first->cards;
  std::sort(sorted.begin(), sorted.end());
  auto all = first->originalCards;
  std::sort(all.begin(), all.end());
  EXPECT_EQ(sorted, all);  // every code exactly once
  EXPECT_NE(*first->cards, first->originalCards);

  CardManager* second = Create();  // a later deck stays inert
  EXPECT_EQ(CardManager::instance, first);
  EXPECT_TRUE(second->cards->empty());
  EXPECT_EQ(log.Count("InitialCard"), 1u);

  world.Destroy(&first->gameObject());
  world.Step(0.1);
  // The registered deck clears instance when it goes, and the inert second one does not take its
  // place.
  EXPECT_EQ(CardManager::instance, nullptr);
}

TEST_F(CardManagerTest, EveryHandStartsFromAFreshShuffle) {
  CardManager* deck = Create();
  const auto original = deck->originalCards;
  std::set<std::vector<std::string>> orders;
  for (int hand = 0; hand < 5; ++hand) {
    deck->IniteCard();
    // Copied before the deal, because drawing shortens the list.
    orders.insert(*deck->cards);
    ASSERT_EQ(deck->cards->size(), 52u);
    Deal(*deck, 9);
    EXPECT_EQ(deck->cards->size(), 43u);
  }
  EXPECT_EQ(orders.size(), 5u);
  EXPECT_EQ(deck->originalCards, original);
  EXPECT_EQ(log.Count("InitialCard"), 6u);  // creation and five hands
}

TEST_F(CardManagerTest, GuideDeckServesExactlyOneHand) {
  CardManager* deck = Create();
  deck->UsePlayerGuideCards();
  EXPECT_TRUE(deck->isPlayerGuide);
  // Drops the line logged at creation, so the count of 0 below shows that the guide hand shuffles
  // nothing.
  log.Clear();
  deck->IniteCard();
  EXPECT_FALSE(deck->isPlayerGuide);
  EXPECT_EQ(deck->cards, deck->playerGuideCards);  // the guide list itself
  EXPECT_EQ(log.Count("InitialCard"), 0u);
  EXPECT_EQ(Deal(*deck, 9), (std::vector<std::string>{"2C", "9C", "JC", "4D", "8C", "6D", "JD", "8H", "9H"}));
  ASSERT_EQ(deck->playerGuideCards->size(), 17u);  // the draws used the guide list up
  EXPECT_EQ(deck->playerGuideCards->front(), "10H");

  deck->IniteCard();
  EXPECT_EQ(deck->cards->size(), 52u);
  EXPECT_NE(deck->cards, deck->playerGuideCards);
  EXPECT_EQ(log.Count("InitialCard"), 1u);
}

TEST_F(CardManagerTest, AnEmptyDrawOrderGivesNoCode) {
  CardManager* deck = Create();
  Deal(*deck, 52);
  EXPECT_EQ(deck->TakeNextCode(), "");
  // A missing list is treated like an empty one.
  deck->cards = nullptr;
  EXPECT_EQ(deck->TakeNextCode(), "");
}

}  // namespace
}  // namespace rules_test
