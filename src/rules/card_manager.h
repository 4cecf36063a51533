#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"

namespace CorvalenGame::TexasHoldEm {

// The deck: the order in which card codes are drawn in each hand. The first instance
// registers itself and shuffles; a later one registers nothing and does nothing.
class CardManager : public engine::Component {
 public:
  using CodeList = std::vector<std::string>;

  static inline thread_local CardManager* instance = nullptr;

  // Every code in fixed order: clubs ace to king, then diamonds, hearts, spades.
  const CodeList originalCards = MakeOriginalCards();
  // The first hand of a new user, 26 codes. Shared with `cards` while that hand is
  // dealt, so its draws use up the list itself.
  std::shared_ptr<CodeList> playerGuideCards = std::make_shared<CodeList>(MakeGuideCards());
  bool isPlayerGuide = false;  // the next IniteCard deals the guide deck
  // The current hand's draw order; the next card drawn is the first entry.
  std::shared_ptr<CodeList> cards = std::make_shared<CodeList>();

  void Awake() override;
  void OnDestroy() override;

  // Sets the draw order for the next hand: a fresh shuffle, or the guide deck once.
  void IniteCard();
  void UsePlayerGuideCards() { isPlayerGuide = true; }
  // Rank of a code: 0 for "A" ... 12 for "K"; -1 for a rank text that is no rank.
  int GetPointsByCardName(const std::string& cardName) const;
  // Suit of a code's last letter: S 0, H 1, D 2, C 3, anything else 0.
  int GetTypeByCardName(const std::string& cardName) const;

  // Removes and returns the next code of the draw order; empty when none is left.
  std::string TakeNextCode();

  // The guide's third flop card. With it the new player's jacks and eights beat the
  // bank's nines and eights, so the first hand is one the player can win.
  static constexpr const char* GuideThirdFlopCard = "JD";

 private:
  static CodeList MakeOriginalCards();
  static CodeList MakeGuideCards();
};

}  // namespace CorvalenGame::TexasHoldEm
