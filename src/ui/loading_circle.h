#pragma once
#include <cmath>

#include "engine/game_object.h"

// A spinner: turns in the picture plane at rotateSpeed degrees per second.
class LoadingCircle : public engine::Component {
 public:
  engine::Transform* rectComponent = nullptr;  // its own transform, taken when first active
  float rotateSpeed = 200;

  void Start() override { rectComponent = &transform(); }
  void Update(float dt) override {
    if (!rectComponent) return;
    rectComponent->localEulerAngles.z = Turn(rectComponent->localEulerAngles.z, dt);
  }
  FrameUse Use() const override { return FrameUse::Timed; }
  void SkipFrames(std::int64_t frames, float dt) override {
    if (!rectComponent) return;
    float z = rectComponent->localEulerAngles.z;
    for (std::int64_t i = 0; i < frames; ++i) z = Turn(z, dt);
    rectComponent->localEulerAngles.z = z;
  }

 private:
  // Kept within one turn so a long wait loses no precision. Within [0, 360) fmod returns
  // its argument unchanged, so only the frame that completes a turn pays for it.
  float Turn(float z, float dt) const {
    const float next = z + rotateSpeed * dt;
    if (next >= 0.0f && next < 360.0f) return next;
    return std::fmod(next, 360.0f);
  }
};
