#include "rules/card_manager.h"

#include <algorithm>
#include <utility>

#include "engine/log.h"
#include "rules/card_code.h"
#include "engine/random.h"
#include "engine/world.h"

namespace CorvalenGame::TexasHoldEm {

CardManager::CodeList CardManager::MakeOriginalCards() {
  const auto codes = DeckCodes();
  return CodeList(codes.begin(), codes.end());
}

CardManager::CodeList CardManager::MakeGuideCards() {
  // Drawn as: player, bank, player, bank, three flop cards, turn, river.
  CodeList list{"2C", "9C", "JC", "4D", "8C", "6D", GuideThirdFlopCard, "8H", "9H"};
  // Never dealt: a hand draws nine cards.
  for (const char* code :
       {"10H", "JH", "QH", "KH", "AS", "2S", "3S", "4S", "5S", "6S", "7S", "8S", "9S", "10S", "JS", "QS", "KS"})
    list.push_back(code);
  return list;
}

void CardManager::Awake() {
  if (instance) return;  // a second deck stays inert
  instance = this;
  IniteCard();
}

void CardManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void CardManager::IniteCard() {
  if (isPlayerGuide) {
    cards = playerGuideCards;
    isPlayerGuide = false;
    return;
  }
  // One random 128-bit key per code, drawn once, then sorted: a uniform order.
  engine::World* world = engine::World::Current();
  thread_local engine::Random fallback;  // only when no scene is running
  engine::Random& random = world ? world->random() : fallback;
  std::vector<std::pair<engine::Guid, const std::string*>> keyed;
  keyed.reserve(originalCards.size());
  for (const std::string& code : originalCards) keyed.emplace_back(random.NewGuid(), &code);
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  auto shuffled = std::make_shared<CodeList>();
  shuffled->reserve(keyed.size());
  for (const auto& [key, code] : keyed) shuffled->push_back(*code);
  cards = std::move(shuffled);
  engine::Log::Write("InitialCard");
}

int CardManager::GetPointsByCardName(const std::string& cardName) const {
  if (cardName.empty()) return -1;
  const std::string rank = cardName.substr(0, cardName.size() - 1);
  if (rank == "A") return 0;
  if (rank == "J") return 10;
  if (rank == "Q") return 11;
  if (rank == "K") return 12;
  // Number ranks are 2 to 10; any other text is no rank rather than a failure.
  if (rank.empty() || rank.size() > 2) return -1;
  int value = 0;
  for (char c : rank) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value >= 2 && value <= 10 ? value - 1 : -1;
}

int CardManager::GetTypeByCardName(const std::string& cardName) const {
  switch (cardName.empty() ? '\0' : cardName.back()) {
    case 'S':
      return 0;
    case 'H':
      return 1;
    case 'D':
      return 2;
    case 'C':
      return 3;
    default:
      return 0;
  }
}

std::string CardManager::TakeNextCode() {
  if (!cards || cards->empty()) return {};
  std::string code = std::move(cards->front());
  cards->erase(cards->begin());
  return code;
}

}  // namespace CorvalenGame::TexasHoldEm
