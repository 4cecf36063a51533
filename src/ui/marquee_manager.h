#pragma once
#include <string>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/widgets.h"

// The lobby's double-reward banner: an instance of marqueeTemplate under this object
// while the period lasts, showing strBonusNotification.
class MarqueeManager : public engine::Component {
 public:
  static inline thread_local MarqueeManager* Instance = nullptr;

  engine::Template marqueeTemplate;           // set in the scene
  engine::Handle<engine::GameObject> marquee;  // the banner instance, if any
  bool isMarqueePlayed = false;
  std::string strBonusNotification;

  void Awake() override;
  void OnDestroy() override;
  void Update(float dt) override;

  // Takes the notification text from the string table (index 1); only a scene event calls it.
  void setup();
  void playDoubleMarquee();
  void cancelMarquee();
};

namespace CorvalenGame::TexasHoldEm {

// The table's double-reward banner with its sound; while the game is paused it only
// pauses the sound.
class MarqueeManager : public engine::Component {
 public:
  static inline thread_local MarqueeManager* instance = nullptr;

  engine::Template marqueeTemplate;            // set in the scene
  engine::Handle<engine::GameObject> marquee;  // the banner instance
  bool isMarqueePlayed = false;
  engine::AudioSource* audioSource = nullptr;  // on the same object, taken when first active

  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void Update(float dt) override;
  FrameUse Use() const override { return FrameUse::OnChange; }
  bool WouldActNow() const override;

  void playDoubleMarquee();
  void cancelMarquee();
};

}  // namespace CorvalenGame::TexasHoldEm
