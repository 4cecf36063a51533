#pragma once
#include <functional>
#include <vector>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/widgets.h"
#include "game/enums.h"
#include "ui/popup.h"

namespace CorvalenGame::Core {

// Opens popups one at a time as children of a darkened background and fades the
// background out after the popup closed.
class PopupController : public engine::Component {
 public:
  static constexpr float kDarkenAlpha = 0.6f;
  static constexpr float kBackgroundFadeOutDelay = 0.3f;

  // Full-screen object with an Image and a FadeInOutEffect; popups become its children.
  engine::Handle<engine::GameObject> background;
  // Indexed by Enums::PopupType.
  std::vector<engine::Template> popupTemplates;
  // The popup now open, or empty.
  engine::Handle<engine::GameObject> popupOpened;

  // First activation: hides the background at once and empties popupOpened.
  void Start() override;

  // Creates the popup of template `type` unless one is open (then the request is dropped
  // and onOpened never runs) and hands its component of class T to onOpened.
  template <typename T = Popup>
  void OpenPopup(int type, bool darkenBackground, std::function<void(T*)> onOpened = {}) {
    engine::GameObject* object = OpenPopupObject(type, darkenBackground);
    if (!object || !onOpened) return;
    if (T* popup = object->GetComponent<T>()) {
      onOpened(popup);
    } else {
      ReportMissingPopupClass(type);
    }
  }
  template <typename T = Popup>
  void OpenPopup(Enums::PopupType type, bool darkenBackground, std::function<void(T*)> onOpened = {}) {
    OpenPopup<T>(static_cast<int>(type), darkenBackground, std::move(onOpened));
  }

  // The close callback every popup opened by PopupManager registers last.
  void OnPopupClose();
  // Closes the open popup if it is cancelable.
  void CancelPopup();
  // Waits t seconds, then fades the background out.
  engine::Routine backgroundFadeOutWithDelay(float t);

  // A callback that runs OnPopupClose while this controller exists.
  std::function<void()> PopupCloseCallback();

  // Object name of a popup of each type ("AlertPopup", ...), so it can be found by name.
  static const char* PopupObjectName(int type);

 protected:
  // Steps 1-5 of opening: nullptr when the request is dropped.
  engine::GameObject* OpenPopupObject(int type, bool darkenBackground);
  void ReportMissingPopupClass(int type) const;

 private:
  engine::RoutineHandle pendingFadeOut_;
};

}  // namespace CorvalenGame::Core
