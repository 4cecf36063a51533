/*
 * Turns the two object lists on and off in step with the table, acting on the first call and then
 * only on a change.
 */
#include "scene/table_mode_switch.h"

#include "table/game_play_manager.h"

namespace scene {

bool TableModeSwitch::WouldActNow() const { return !applied_ || (game && game->IsTableOpen()) != tableOpen_; }

void TableModeSwitch::Apply() {
  // A missing manager counts as a closed table.
  const bool open = game && game->IsTableOpen();
  if (applied_ && open == tableOpen_) return;
  applied_ = true;
  tableOpen_ = open;
  for (auto& o : atTable)
    if (o) o->SetActive(open);
  for (auto& o : inLobby)
    if (o) o->SetActive(!open);
}

}  // namespace scene
