#pragma once
#include "engine/game_object.h"
#include "host/host_targets.h"

namespace CorvalenGame::TexasHoldEm {

class GamePlayManager;

// Grants the peek that a gem purchase or a completed peek video paid for, by reaching
// the table controller of the scene.
class HelperManager : public engine::Component, public Core::PeekHostTarget {
 public:
  static inline thread_local HelperManager* Instance = nullptr;

  GamePlayManager* gamePlayManager = nullptr;
  engine::GameObject* FeePanelUS = nullptr;
  engine::GameObject* FeePanelJP = nullptr;

  void Awake() override;
  void OnDestroy() override;

  void Peek() override;
  void SetFeePanel();
};

}  // namespace CorvalenGame::TexasHoldEm
