/*
 * Chooses between the Japanese and English forms of a designer text and keeps a text widget
 * showing the right one.
 */
#include "scene/designer_text.h"

#include "engine/widgets.h"
#include "localization/localization.h"

namespace scene {

const char* TextFor(const data::DesignerText& text) {
  const Localization* loc = Localization::Instance;
  const bool japanese = loc && loc->IsInitDone() && loc->Language() == Enums::LanguageCode::JP;
  return japanese && text.ja ? text.ja : (text.en ? text.en : "");
}

void DesignerTextToBeLocalized::Start() {
  Localize();
  Localization* loc = Localization::Instance;
  if (loc && !loc->IsInitDone())
    loc->AddCallback([h = engine::Handle<DesignerTextToBeLocalized>(this)] {
      // The callback may run after this component is destroyed; the handle then tests false and
      // nothing happens.
      if (h) h->Localize();
    });
}

void DesignerTextToBeLocalized::Localize() {
  if (auto* t = GetComponent<engine::Text>()) t->text = TextFor(text);
}

}  // namespace scene
