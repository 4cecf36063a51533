#pragma once
#include "engine/game_object.h"
#include "engine/widgets.h"

namespace CorvalenGame::TexasHoldEm {

// The offer, inside the result panel, to look at the bank's hole cards after folding to
// its raise: paid by a rewarded video when one is ready, otherwise with gems. One press
// per hand.
class PeekOption : public engine::Component {
 public:
  engine::GameObject* body = nullptr;
  engine::GameObject* adTag = nullptr;
  engine::GameObject* prizeTag = nullptr;
  engine::Text* txCancel = nullptr;
  bool hasRewardedVideo = false;

  void Setup(bool hasRewardedVideo);
  void OnPeekButtonPressed();
};

}  // namespace CorvalenGame::TexasHoldEm
