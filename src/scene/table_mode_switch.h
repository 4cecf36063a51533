#pragma once
#include <vector>

#include "engine/game_object.h"
#include "engine/handle.h"

namespace CorvalenGame::TexasHoldEm {
class GamePlayManager;
}

namespace scene {

// Shows the table's own objects while a table is open and the lobby's otherwise, so
// that neither shows through the other (the board's slots under the level selector, the
// lobby's banner under the raise controls). Sits on an object that stays active.
class TableModeSwitch : public engine::Component {
 public:
  engine::Handle<CorvalenGame::TexasHoldEm::GamePlayManager> game;  // set in the scene
  std::vector<engine::Handle<engine::GameObject>> atTable;           // set in the scene
  std::vector<engine::Handle<engine::GameObject>> inLobby;           // set in the scene

  void Awake() override { Apply(); }
  void Update(float) override { Apply(); }
  FrameUse Use() const override { return FrameUse::OnChange; }
  bool WouldActNow() const override;

 private:
  void Apply();
  bool applied_ = false;
  bool tableOpen_ = false;
};

}  // namespace scene
