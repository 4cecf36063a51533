/*
 * Registers one instance as the peek target for both the host and PeekOption, destroys a duplicate
 * on Awake, and forwards a granted peek to the table controller.
 */
#include "table/helper_manager.h"

#include "engine/world.h"
#include "table/game_play_manager.h"

namespace CorvalenGame::TexasHoldEm {

void HelperManager::Awake() {
  if (Instance && Instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
  Core::PeekHostTarget::Instance = this;
}

void HelperManager::OnDestroy() {
  // A destroyed duplicate never held Instance, so it must leave the live registration alone.
  if (Instance != this) return;
  Instance = nullptr;
  if (Core::PeekHostTarget::Instance == this) Core::PeekHostTarget::Instance = nullptr;
}

void HelperManager::Peek() {
  if (gamePlayManager) gamePlayManager->Peek();
}

void HelperManager::SetFeePanel() {
  if (FeePanelJP) FeePanelJP->SetActive(false);
  if (FeePanelUS) FeePanelUS->SetActive(false);
}

}  // namespace CorvalenGame::TexasHoldEm
