#include "economy/hp_panel.h"

#include <string>

#include "economy/life_manager.h"

namespace {

// The manager keeps its observers for good; a handle lets a destroyed text drop out.
LifeManager::Setter WriteTo(engine::Handle<engine::Text> text) {
  return [text](const std::string& s) {
    if (text) text->text = s;
  };
}

}  // namespace

void HpPanel::Start() {
  LifeManager* life = LifeManager::Instance;
  if (!life) return;
  life->ObserveHpCount(WriteTo(txHpCount));
  life->ObserveRefillTime(WriteTo(txCountdown));
}
