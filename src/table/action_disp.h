#pragma once
#include "engine/game_object.h"
#include "engine/widgets.h"
#include "game/enums.h"

namespace CorvalenGame::TexasHoldEm {

// The label that pops up at a seat for one action and goes away a second later.
class ActionDisp : public engine::Component {
 public:
  static constexpr float kLifeTime = 1.0f;

  engine::Text* tx = nullptr;
  FrameUse Use() const override { return FrameUse::OnChange; }  // no Update of its own

  void Setup(Enums::Action action, int raiseAmount);
};

}  // namespace CorvalenGame::TexasHoldEm
