#pragma once
// Small scenes made of engine widgets, for testing input and drawing without the game.
#include <string>

#include "engine/widgets.h"
#include "engine/world.h"

namespace frontend_test {

// Counts the pointer events a control receives.
class Recorder : public engine::Component, public engine::PointerReceiver {
 public:
  int downs = 0, ups = 0, clicks = 0, exits = 0, drags = 0, lastButton = -1;
  void OnPointerDown() override { ++downs; }
  void OnPointerUp() override { ++ups; }
  void OnPointerClick(int button) override {
    ++clicks;
    lastButton = button;
  }
  void OnPointerExit() override { ++exits; }
  void OnDrag(engine::Vec2) override { ++drags; }
};

// A rectangle with an image (solid colour unless a sprite is named) at a place and order.
inline engine::GameObject& AddPanel(engine::GameObject& parent, const std::string& name, engine::Vec2 at,
                                    engine::Vec2 size, int order = 0, engine::Color colour = engine::Color::White(),
                                    const std::string& sprite = "") {
  engine::GameObject& o = parent.AddChild(name);
  o.transform.localPosition = {at.x, at.y, 0};
  o.transform.size = size;
  auto& img = o.AddComponent<engine::Image>();
  img.color = colour;
  img.sortingOrder = order;
  if (!sprite.empty()) img.sprite = engine::Sprite{sprite, size};
  return o;
}

inline engine::GameObject& Root(engine::World& world, const std::string& name = "Canvas") {
  return *world.Instantiate(nullptr, engine::Vec3{}, name);
}

}  // namespace frontend_test
