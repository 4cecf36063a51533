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
    // Kept within one turn so a long wait loses no precision.
    rectComponent->localEulerAngles.z = std::fmod(rectComponent->localEulerAngles.z + rotateSpeed * dt, 360.0f);
  }
  FrameUse Use() const override { return FrameUse::Timed; }
  void SkipFrames(std::int64_t frames, float dt) override {
    for (std::int64_t i = 0; i < frames; ++i) Update(dt);
  }
};
