#include "rules/hand_enumeration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "rules_fixture.h"

namespace rules_test {
namespace {

// Standard ranking of a five-card hand worked out independently of Hand: category
// (0 best) and the values that break ties, highest first, aces high except in the wheel.
std::pair<int, std::vector<int>> StandardRank(const std::array<int, 5>& cards) {
  std::array<int, 15> count{};
  bool flush = true;
  for (int card : cards) {
    ++count[card % 13 == 0 ? 14 : card % 13 + 1];  // 2..14
    flush = flush && card / 13 == cards[0] / 13;
  }
  // Values by (count, value) descending: the tie-break order for every paired category.
  std::vector<int> order;
  int groups[5] = {};  // group sizes in that order
  int distinct = 0;
  for (int n = 4; n >= 1; --n)
    for (int v = 14; v >= 2; --v)
      if (count[v] == n) {
        order.push_back(v);
        groups[distinct++] = n;
      }
  int straightTop = 0;
  if (distinct == 5 && order[0] - order[4] == 4) straightTop = order[0];
  if (distinct == 5 && order == std::vector<int>{14, 5, 4, 3, 2}) straightTop = 5;

  if (straightTop && flush) return {0, {straightTop}};
  if (groups[0] == 4) return {1, order};
  if (groups[0] == 3 && groups[1] == 2) return {2, order};
  if (flush) return {3, order};
  if (straightTop) return {4, {straightTop}};
  if (groups[0] == 3) return {5, order};
  if (groups[0] == 2 && groups[1] == 2) return {6, order};
  if (groups[0] == 2) return {7, order};
  return {8, order};
}

// Every five-card hand: the category counts, the 7,462 distinct rankings, and an order
// by > that agrees with the standard ranking and with <.
TEST(HandEnumerationTest, EveryFiveCardHand) {
  Deck& deck = SharedDeck();
  std::array<std::uint64_t, HandTypeCount> counts{};
  using Key = std::pair<HandType, std::array<int, 5>>;
  std::map<Key, std::pair<Hand, std::pair<int, std::vector<int>>>> classes;
  Hand hand;
  std::array<int, 5> c{};
  for (c[0] = 0; c[0] < 52; ++c[0])
    for (c[1] = c[0] + 1; c[1] < 52; ++c[1])
      for (c[2] = c[1] + 1; c[2] < 52; ++c[2])
        for (c[3] = c[2] + 1; c[3] < 52; ++c[3])
          for (c[4] = c[3] + 1; c[4] < 52; ++c[4]) {
            hand.Clear();
            for (int i : c) hand.Add(deck[i]);
            hand.evaluate();
            ++counts[static_cast<int>(hand.type)];
            const Key key{hand.type, hand.ComparisonOrder()};
            auto it = classes.find(key);
            const auto standard = StandardRank(c);
            if (it == classes.end())
              classes.emplace(key, std::make_pair(hand, standard));
            else
              ASSERT_EQ(it->second.second, standard) << hand.ToString() << " covers two standard rankings";
          }

  const std::array<std::uint64_t, HandTypeCount> expected = {40,    624,    3744,    5108,    10200,
                                                             54912, 123552, 1098240, 1302540, 0};
  EXPECT_EQ(counts, expected);
  ASSERT_EQ(classes.size(), 7462u);
  std::set<std::pair<int, std::vector<int>>> standards;
  for (const auto& [key, value] : classes) standards.insert(value.second);
  EXPECT_EQ(standards.size(), 7462u) << "two classes share one standard ranking";

  std::vector<const std::pair<Hand, std::pair<int, std::vector<int>>>*> sorted;
  for (const auto& [key, value] : classes) sorted.push_back(&value);
  // Best first by the standard ranking: lower category, then higher values.
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) {
    if (a->second.first != b->second.first) return a->second.first < b->second.first;
    return a->second.second > b->second.second;
  });
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const Hand& better = sorted[i]->first;
    EXPECT_FALSE(better > better);
    EXPECT_FALSE(better < better);
    for (std::size_t j = i + 1; j < sorted.size(); ++j) {
      const Hand& worse = sorted[j]->first;
      if (!(better > worse) || worse > better || !(worse < better) || better < worse) {
        ADD_FAILURE() << better.ToString() << " vs " << worse.ToString();
        return;
      }
    }
  }
}

TEST(HandEnumerationTest, EverySevenCardHandOnEveryCore) {
  std::uint64_t lastDone = 0;
  bool monotonic = true;
  const CategoryCounts counts = EnumerateHands(7, 0, [&](std::uint64_t done, std::uint64_t total) {
    monotonic = monotonic && done >= lastDone && done <= total;
    lastDone = done;
  });
  const std::array<std::uint64_t, HandTypeCount> expected = {41584,   224848,   3473184,  4047644,  6180020,
                                                             6461620, 31433400, 58627800, 23294460, 0};
  EXPECT_EQ(counts.byType, expected);
  EXPECT_EQ(counts.total, 133784560u);
  EXPECT_EQ(HandsOfSize(7), 133784560u);
  const CategoryCounts bulk = CountHandCategories(7);  // the same hands, counted without a Hand each
  EXPECT_EQ(bulk.byType, counts.byType);
  EXPECT_EQ(bulk.total, counts.total);
  EXPECT_TRUE(monotonic);
  EXPECT_EQ(lastDone, 133784560u);  // the last report is the whole
}

// The counting by rank pattern against a Hand per hand, for every smaller size.
TEST(HandEnumerationTest, CountingByPatternMatchesEveryHand) {
  for (int size = 2; size <= 6; ++size) {
    const CategoryCounts each = EnumerateHands(size);
    const CategoryCounts bulk = CountHandCategories(size);
    EXPECT_EQ(bulk.byType, each.byType) << size << " cards";
    EXPECT_EQ(bulk.total, HandsOfSize(size)) << size << " cards";
  }
  EXPECT_EQ(CountHandCategories(1).total, 0u);
  EXPECT_EQ(CountHandCategories(8).total, 0u);
}

// More threads than units of work, or than the system gives, still count every hand.
TEST(HandEnumerationTest, AbsurdThreadCountsAreCapped) {
  const CategoryCounts counts = EnumerateHands(5, 100000);
  EXPECT_EQ(counts.total, 2598960u);
  EXPECT_EQ(counts.byType[static_cast<int>(HandType::StraightFlush)], 40u);
}

TEST(HandEnumerationTest, SizesOutsideTwoToSevenGiveNothing) {
  EXPECT_EQ(EnumerateHands(1).total, 0u);
  EXPECT_EQ(EnumerateHands(8).total, 0u);
  const CategoryCounts pairs = EnumerateHands(2, 3);
  EXPECT_EQ(pairs.total, 1326u);
  EXPECT_EQ(pairs.byType[static_cast<int>(HandType::Pair)], 78u);
}

}  // namespace
}  // namespace rules_test
