#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/game_object.h"
#include "engine/widgets.h"

namespace CorvalenGame::TexasHoldEm {

class Card;

// The card factory and sweeper that go with the deck (CardManager, on the same object):
// the face sprites by card code, the spawning of the next card of the deck at the shoe,
// and the recycling of every card on the table. The first instance registers; a later
// one stays inert, like the deck.
class CardDealer : public engine::Component {
 public:
  static inline thread_local CardDealer* instance = nullptr;

  std::vector<engine::Sprite> cardSprites;  // the 52 faces, named by card code
  engine::Template cardTemplate;            // builds a card object (Card, CardMotion, sprite, flip)
  engine::GameObject* cardSpawnTransform = nullptr;
  engine::GameObject* cardRecycleTransform = nullptr;
  engine::GameObject* bankCardTransform = nullptr;
  engine::GameObject* playerCardTransform = nullptr;
  engine::GameObject* boardCardTransform = nullptr;
  std::unordered_map<std::string, engine::Sprite> cardSpritesDic;

  void Awake() override;
  void OnDestroy() override;

  void GenerateCardSpritesDic();
  // Creates the next card of the deck at the shoe, face down; nullptr when the deck is
  // empty or the scene has no card template.
  Card* SpawnOneCard(bool showCard);
  void RecycleBandAndPlayerCards();

 private:
  void RecycleChildren(engine::GameObject* container);
  std::vector<engine::GameObject*> scratch_;
};

}  // namespace CorvalenGame::TexasHoldEm
