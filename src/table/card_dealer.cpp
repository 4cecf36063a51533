/*
 * Turns the deck's next code into a card object on the table and later sends the dealt cards away.
 * The deck decides which card comes; the dealer gives the object its rank, suit and face, and the
 * card's CardMotion does the flying. One registered instance also owns the shell's link for the
 * guide deck.
 */
#include "table/card_dealer.h"

#include "engine/log.h"
#include "engine/world.h"
#include "rules/card.h"
#include "rules/card_manager.h"
#include "table/card_motion.h"
#include "ui/shell_links.h"

namespace CorvalenGame::TexasHoldEm {

void CardDealer::Awake() {
  if (instance) return;  // a second dealer stays inert
  instance = this;
  GenerateCardSpritesDic();
  // The player guide arms the guide deck through the shell's link.
  Core::ShellLinks::Of(world()).usePlayerGuideCards = [] {
    // The deck is looked up when the link is called, so it need not exist yet when the dealer
    // wakes.
    if (CardManager::instance) CardManager::instance->UsePlayerGuideCards();
  };
}

void CardDealer::OnDestroy() {
  // An inert second dealer must not clear the link that the registered one has set.
  if (instance != this) return;
  instance = nullptr;
  Core::ShellLinks::Of(world()).usePlayerGuideCards = {};
}

void CardDealer::GenerateCardSpritesDic() {
  for (const engine::Sprite& s : cardSprites) cardSpritesDic[s.name] = s;
}

Card* CardDealer::SpawnOneCard(bool showCard) {
  CardManager* deck = CardManager::instance;
  // Checked before a code is taken, so a scene without a template uses up no card.
  if (!deck || !cardTemplate) return nullptr;
  std::string code = deck->TakeNextCode();
  if (code.empty()) {
    engine::Log::Write("SpawnOneCard: the deck is empty");
    return nullptr;
  }
  const engine::Vec3 at = cardSpawnTransform ? cardSpawnTransform->position() : engine::Vec3{};
  engine::GameObject* object = world().Instantiate(cardTemplate, at, "Card" + code);
  Card* card = object->GetComponent<Card>();
  if (!card) return nullptr;
  card->points = deck->GetPointsByCardName(code);
  card->type = deck->GetTypeByCardName(code);
  if (CardMotion* motion = MotionOf(*card)) {
    auto it = cardSpritesDic.find(code);
    motion->cardSprite = it != cardSpritesDic.end() ? it->second : engine::Sprite{code, {0.9f, 1.26f}};
    // Read by CardMotion on arrival; until then the card flies face down.
    motion->showCardWhenGetToTarget = showCard;
  }
  return card;
}

// Only starts the flights: each card stays in its container until its CardMotion arrives and
// destroys it.
void CardDealer::RecycleChildren(engine::GameObject* container) {
  if (!container) return;
  const engine::Vec3 to = cardRecycleTransform ? cardRecycleTransform->position() : engine::Vec3{};
  scratch_.clear();
  for (std::size_t i = 0; i < container->childCount(); ++i) scratch_.push_back(container->GetChild(i));
  for (engine::GameObject* child : scratch_)
    if (auto* motion = child->GetComponent<CardMotion>()) motion->Recycle(to);
}

void CardDealer::RecycleBandAndPlayerCards() {
  RecycleChildren(bankCardTransform);
  RecycleChildren(playerCardTransform);
  RecycleChildren(boardCardTransform);
}

}  // namespace CorvalenGame::TexasHoldEm
