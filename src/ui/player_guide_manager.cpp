/*
 * Acts only while the stored value equals FIRST_OPEN_USER: requests the guide cards and activates
 * the deal-button pointer.
 */
#include "ui/player_guide_manager.h"

#include "game/keys.h"
#include "engine/world.h"
#include "ui/shell_links.h"

void PlayerGuideManager::Start() {
  if (world().settings().GetInt(Keys::INT_FIRST_OPEN_USER, FIRST_OPEN_USER) != FIRST_OPEN_USER) return;
  CorvalenGame::Core::ShellLinks::UsePlayerGuideCards();
  if (clickDealButtonGuideGo) clickDealButtonGuideGo->SetActive(true);
}
