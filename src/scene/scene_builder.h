#pragma once
#include <string>

#include "engine/game_object.h"
#include "engine/widgets.h"
#include "ui/fade_in_out_effect.h"

// Small helpers that lay out scene objects: every drawable gets a size and a sorting
// order so that a front-end can draw it.
namespace scene::build {

inline engine::GameObject& Node(engine::GameObject& parent, const std::string& name, engine::Vec3 pos = {},
                                engine::Vec2 size = {}) {
  engine::GameObject& o = parent.AddChild(name);
  o.transform.localPosition = pos;
  o.transform.size = size;
  return o;
}

inline engine::Text& Label(engine::GameObject& parent, const std::string& name, engine::Vec3 pos, engine::Vec2 size,
                           const std::string& text, int fontSize, int order,
                           engine::TextAnchor align = engine::TextAnchor::MiddleCenter,
                           engine::Color color = engine::Color::White()) {
  engine::GameObject& o = Node(parent, name, pos, size);
  auto& t = o.AddComponent<engine::Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.sortingOrder = order;
  t.alignment = align;
  t.color = color;
  return t;
}

inline engine::Image& Picture(engine::GameObject& parent, const std::string& name, engine::Vec3 pos, engine::Vec2 size,
                              const std::string& sprite, int order, engine::Color color = engine::Color::White()) {
  engine::GameObject& o = Node(parent, name, pos, size);
  auto& img = o.AddComponent<engine::Image>();
  img.sprite = engine::Sprite{sprite, size};
  img.sortingOrder = order;
  img.color = color;
  img.raycastTarget = false;
  return img;
}

// A button drawn by its picture; the Image takes the pointer.
inline engine::Button& ButtonAt(engine::GameObject& parent, const std::string& name, engine::Vec3 pos,
                                engine::Vec2 size, const std::string& sprite, int order) {
  engine::Image& img = Picture(parent, name, pos, size, sprite, order);
  img.raycastTarget = true;
  return img.gameObject().AddComponent<engine::Button>();
}

// A canvas group with the game's fade element on the object.
inline FadeInOutEffect& Fading(engine::GameObject& o) {
  o.AddComponent<engine::CanvasGroup>();
  return o.AddComponent<FadeInOutEffect>();
}

inline engine::GameObject& ObjectOf(engine::Component& c) { return c.gameObject(); }

}  // namespace scene::build
