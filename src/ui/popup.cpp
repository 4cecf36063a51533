#include "ui/popup.h"

#include "engine/world.h"

namespace CorvalenGame::Core {

void Popup::Awake() { animator = GetComponent<engine::Animator>(); }

void Popup::Start() { onOpen.Invoke(); }

void Popup::Close() {
  // A second close would run the controller's close handling again, possibly for the
  // next popup already open.
  if (closing_) return;
  closing_ = true;
  onClose.Invoke();
  if (!animator) {
    world().Destroy(&gameObject());
    return;
  }
  animator->Play("Close");
  StartRoutine(DestroyPopup());
}

engine::Routine Popup::DestroyPopup() {
  co_await engine::Seconds(kCloseAnimationTime);
  world().Destroy(&gameObject());
}

}  // namespace CorvalenGame::Core
