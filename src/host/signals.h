#pragma once
#include "engine/game_object.h"

// The global flags the host switches, and the build's stand-alone setting. The flags live
// with the scene: every launch starts with all of them false.
class Signals : public engine::Component {
 public:
  static inline thread_local Signals* Instance = nullptr;

  // True in the stand-alone build (no Java host; the emulator answers). Fixed when the
  // game is built: the opposite of Parameters::EMBEDDED_IN_JAVA.
  static const bool IsVeltoStandAlone;

  void Awake() override;
  void OnDestroy() override;

  bool IsPause() const { return isPause; }
  bool HasRewardedVideo() const { return hasRewardedVideo; }
  bool IsDoubleRewardPeroid() const { return isDoubleRewardPeroid; }

  void SetPause(bool b) { isPause = b; }
  void SetRewardedVideo(bool b) { hasRewardedVideo = b; }
  void SetDoubleReward(bool b) { isDoubleRewardPeroid = b; }

 private:
  bool isPause = false;
  bool hasRewardedVideo = false;
  bool isDoubleRewardPeroid = false;
};
