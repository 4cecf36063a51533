#pragma once
#include "engine/game_object.h"

namespace CorvalenGame::TexasHoldEm {

// A card object on the table. Rank and suit are fixed when the card is spawned from its
// code; the hands and the bank read them.
class Card : public engine::Component {
 public:
  int points = 0;  // 0 = ace, 1 = two ... 9 = ten, 10 = jack, 11 = queen, 12 = king
  int type = 0;    // 0 = spades, 1 = hearts, 2 = diamonds, 3 = clubs

  int GetPoints() const { return points; }
  int GetType() const { return type; }
  FrameUse Use() const override { return FrameUse::OnChange; }  // no Update of its own
};

}  // namespace CorvalenGame::TexasHoldEm
