/*
 * Fills in an opponent picked at random for the current table and runs the information bubble,
 * where the timed display started by Setup takes precedence over ShowInfo and HideInfo.
 */
#include "table/profile.h"

#include "engine/world.h"
#include "table/table_manager.h"
#include "ui/fade_in_out_effect.h"

namespace CorvalenGame::TexasHoldEm {

void Profile::Setup() {
  if (info) info->Hide();
  TableManager* tables = TableManager::Instance;
  if (!tables) return;
  const int d = world().random().Range(0, 2);
  // Opponents are stored in pairs per level: cursor 1 with d = 1 reads entry 3.
  const auto i = static_cast<std::size_t>(tables->cursor * 2 + d);
  if (txName && i < tables->names.size()) txName->text = tables->names[i];
  if (imgPhoto && i < tables->photos.size()) imgPhoto->sprite = tables->photos[i];
  if (txLevel) txLevel->text = "(" + tables->GetRank() + ")";
  showInfoRoutine_.Stop();
  showInfoRoutine_ = StartRoutine(ShowInfoForSeconds(kInfoSecondsOnSetup));
}

engine::Routine Profile::ShowInfoForSeconds(float time) {
  if (info) info->FadeIn();
  co_await engine::Seconds(time);
  if (info) info->FadeOut();
  // Clearing the handle hands the bubble back to ShowInfo and HideInfo.
  showInfoRoutine_ = {};
}

void Profile::ShowInfo() {
  if (showInfoRoutine_.IsRunning()) return;
  if (info) info->FadeIn();
}

void Profile::HideInfo() {
  if (showInfoRoutine_.IsRunning()) return;
  if (info) info->FadeOut();
}

}  // namespace CorvalenGame::TexasHoldEm
