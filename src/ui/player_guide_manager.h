#pragma once
#include "engine/game_object.h"
#include "engine/handle.h"

// Marks the guide's objects in the scene; no behaviour of its own.
class PlayerGuideClickControl : public engine::Component {};

// On a player's very first open: the next deal uses the guide deck and the guide points
// at the deal button. "FIRSTOPENUSER" turns 1 once the first hand's result is shown.
class PlayerGuideManager : public engine::Component {
 public:
  static constexpr int FIRST_OPEN_USER = 0;
  static constexpr int NOT_FIRST_OPEN_USER = 1;

  engine::Handle<engine::GameObject> clickDealButtonGuideGo;  // set in the scene

  void Start() override;
};
