#pragma once
#include <array>

#include "economy/claim_button.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/widgets.h"
#include "ui/popup.h"

namespace CorvalenGame::TexasHoldEm {

// The daily missions popup: each mission's text, progress and claim button, and the note
// over everything once all three are claimed. PopupManager calls Setup once it is open.
class MissionPopup : public Core::Popup {
 public:
  static constexpr float kClaimedRowAlpha = 0.6f;

  // Scene references.
  engine::Handle<engine::Text> txMission1, txMission2, txMission3;
  engine::Handle<engine::Text> txMission3Reward;
  engine::Handle<engine::CanvasGroup> cgMission1, cgMission2, cgMission3;
  engine::Handle<engine::Text> txProgress1, txProgress2, txProgress3;
  engine::Color colorComplete{0.45f, 0.9f, 0.35f, 1};
  engine::Color colorNotComplete{1, 1, 1, 1};
  engine::Handle<ClaimButton> btClaim1, btClaim2, btClaim3;
  engine::Handle<engine::GameObject> mask;  // shown when everything is claimed
  engine::Handle<engine::Text> txCompleted;
  engine::Handle<engine::Image> imgChip;

  int mission3Reward = 0;  // today's challenge reward, set by Setup

  void Setup() override;

  void OnClaimButton1Pressed();
  void OnClaimButton2Pressed();
  void OnClaimButton3Pressed();
  void OnCloseButtonPressed();

 private:
  void MarkClaimed(engine::Handle<ClaimButton>& button, engine::Handle<engine::CanvasGroup>& row);
};

}  // namespace CorvalenGame::TexasHoldEm
