#pragma once
#include <string>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/settings_store.h"
#include "engine/widgets.h"

namespace CorvalenGame::TexasHoldEm {

// Tells the player, once a session, that their progress is not being kept: the settings
// file could not be read, or the disk refuses to save. A banner over everything for a
// few seconds; it takes no input, so no hand or popup waits on it. Its texts wait for the
// language.
class SaveTroubleNotice : public engine::Component {
 public:
  static constexpr float kShowSeconds = 6;

  engine::Handle<engine::GameObject> banner;  // set in the scene, hidden until needed
  engine::Handle<engine::Text> txMessage;     // set in the scene

  void Start() override;
  void Update(float dt) override;
  // Once it has told, the banner counts down by the frame.
  FrameUse Use() const override { return told_ ? FrameUse::EveryFrame : FrameUse::OnChange; }
  bool WouldActNow() const override;

  static std::string Message(engine::SettingsStore::Trouble trouble, bool japanese);

 private:
  float shownFor_ = 0;
  bool told_ = false;
};

}  // namespace CorvalenGame::TexasHoldEm
