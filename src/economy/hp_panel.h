#pragma once
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/widgets.h"

// The ticket panel: shows LifeManager's count and countdown from its first activation on.
class HpPanel : public engine::Component {
 public:
  engine::Handle<engine::Text> txHpCount;    // set in the scene
  engine::Handle<engine::Text> txCountdown;  // set in the scene

  void Start() override;
};
