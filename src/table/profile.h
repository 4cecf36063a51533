#pragma once
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/widgets.h"

class FadeInOutEffect;

namespace CorvalenGame::TexasHoldEm {

// The opponent's name, photo and rank above the bank's seat, with an information bubble
// that shows for a few seconds when a table opens and while the player holds the profile.
class Profile : public engine::Component {
 public:
  static constexpr float kInfoSecondsOnSetup = 4;

  engine::Image* imgPhoto = nullptr;
  engine::Text* txName = nullptr;
  engine::Text* txLevel = nullptr;
  FadeInOutEffect* info = nullptr;

  void Setup();
  engine::Routine ShowInfoForSeconds(float time);
  void ShowInfo();
  void HideInfo();

  bool IsShowingInfoForSeconds() const { return showInfoRoutine_.IsRunning(); }

 private:
  engine::RoutineHandle showInfoRoutine_;
};

}  // namespace CorvalenGame::TexasHoldEm
