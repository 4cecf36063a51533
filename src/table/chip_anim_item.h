#pragma once
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "engine/widgets.h"

namespace CorvalenGame::TexasHoldEm {

// One chip picture of a payout: waits at its start spot, then flies in a straight line
// to the winner's stack while fading out, and is destroyed there.
class ChipAnimItem : public engine::Component {
 public:
  engine::Vec3 initPos;
  engine::Vec3 targetPos;
  float animLifeTime = 0.4f;
  FrameUse Use() const override { return FrameUse::OnChange; }  // no Update of its own

  void Setup(engine::Vec3 from, engine::Vec3 to, float delay);
  engine::Routine StartAnim(float delay);

 private:
  engine::GameObject::PlacementMemo placement_;  // the flight's parent, asked every frame
};

}  // namespace CorvalenGame::TexasHoldEm
