#pragma once
#include "engine/game_object.h"
#include "scene/scene_data.h"

namespace scene {

// The form of a designer text for Localization's language: Japanese once the language is
// Japanese, English before any language is chosen and for every other language.
const char* TextFor(const data::DesignerText& text);

// On a text widget: shows a designer text in the current language. Like the string-table
// texts, one created before the first language choice follows every later choice; the
// English form shows until then.
class DesignerTextToBeLocalized : public engine::Component {
 public:
  data::DesignerText text{"", ""};  // set in the scene

  void Start() override;
  void Localize();
};

}  // namespace scene
