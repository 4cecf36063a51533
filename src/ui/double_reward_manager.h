#pragma once
#include "engine/game_object.h"
#include "engine/handle.h"

// Shows the double-reward banner object while the host's double-reward period lasts.
class DoubleRewardManager : public engine::Component {
 public:
  engine::Handle<engine::GameObject> marqueeGo;  // the banner, set in the scene
  bool isMarqueePlayed = false;

  void Update(float dt) override;
  FrameUse Use() const override { return FrameUse::OnChange; }
  bool WouldActNow() const override;

  void playDoubleMarquee();
  void cancelMarquee();
};
