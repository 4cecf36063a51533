#pragma once
#include <string>

#include "engine/game_object.h"
#include "engine/widgets.h"

// A banner text scrolling right to left, in its parent's units, wrapping at the canvas
// edge.
class Marquee : public engine::Component {
 public:
  static constexpr float canvasWidth = 1080;
  static constexpr float speed = 200;

  void Update(float dt) override {
    auto& p = transform().localPosition;
    p.x -= speed * dt;
    if (p.x < -canvasWidth) p = engine::Vec3{canvasWidth, 0, 0};
  }
  FrameUse Use() const override { return FrameUse::Timed; }
  void SkipFrames(std::int64_t frames, float dt) override {
    for (std::int64_t i = 0; i < frames; ++i) Update(dt);
  }

  void setText(const std::string& s) {
    if (auto* t = GetComponent<engine::Text>()) t->text = s;
  }
};

namespace CorvalenGame::TexasHoldEm {

// The table's banner item: scrolls left and re-enters from marqueeWidth.
class Marquee : public engine::Component {
 public:
  float moveSpeed = 200;
  float marqueeWidth = 500;

  void Update(float dt) override {
    auto& p = transform().localPosition;
    p.x -= moveSpeed * dt;
    if (p.x < -marqueeWidth) p.x = marqueeWidth;
  }
  FrameUse Use() const override { return FrameUse::Timed; }
  void SkipFrames(std::int64_t frames, float dt) override {
    for (std::int64_t i = 0; i < frames; ++i) Update(dt);
  }
};

}  // namespace CorvalenGame::TexasHoldEm
