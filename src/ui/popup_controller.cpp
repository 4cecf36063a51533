/*
 * Creates a popup from a template under the background and tracks it in popupOpened, which admits
 * one at a time. OpenPopupObject sets the darkening, fades the background in and instantiates the
 * popup. The popup's close callback leads to OnPopupClose, which frees the slot and schedules the
 * background's fade-out; opening another popup stops that fade.
 */
#include "ui/popup_controller.h"

#include <string>

#include "engine/log.h"
#include "engine/world.h"
#include "ui/fade_in_out_effect.h"

namespace CorvalenGame::Core {

namespace {
// Indexed by the same type number as popupTemplates, so both must keep the same order: type 2 is
// "BuyInPopup".
constexpr const char* kPopupNames[] = {"AlertPopup", "SkinShopPopup", "BuyInPopup",
                                       "MissionPopup", "InGameBuyInPopup", "InfoPopup"};
}

const char* PopupController::PopupObjectName(int type) {
  if (type < 0 || type >= static_cast<int>(std::size(kPopupNames))) return "Popup";
  return kPopupNames[type];
}

void PopupController::Start() {
  if (gameObject().IsDestroyRequested()) return;  // a duplicate on its way out
  if (background)
    if (auto* fade = background->GetComponent<FadeInOutEffect>()) fade->Hide();
  popupOpened.Reset();
}

engine::GameObject* PopupController::OpenPopupObject(int type, bool darkenBackground) {
  // Tested before anything changes, so a dropped request leaves the background and its pending
  // fade alone.
  if (popupOpened) return nullptr;
  if (type < 0 || type >= static_cast<int>(popupTemplates.size()) || !popupTemplates[static_cast<std::size_t>(type)]) {
    engine::Log::Write("PopupController: no popup template " + std::to_string(type));
    return nullptr;
  }
  // The background's pending fade-out belongs to the popup that closed; left running it
  // would fade this one out (it is the background's child) and take its input away.
  pendingFadeOut_.Stop();
  engine::GameObject* parent = background.Get();
  if (parent) {
    if (auto* image = parent->GetComponent<engine::Image>())
      image->color = engine::Color{0, 0, 0, darkenBackground ? kDarkenAlpha : 0.0f};
    if (auto* fade = parent->GetComponent<FadeInOutEffect>()) fade->FadeIn();
  }
  engine::GameObject* object =
      world().Instantiate(popupTemplates[static_cast<std::size_t>(type)], parent, PopupObjectName(type));
  popupOpened = object;
  return object;
}

void PopupController::ReportMissingPopupClass(int type) const {
  engine::Log::Write("PopupController: popup template " + std::to_string(type) + " lacks the expected popup class");
}

void PopupController::OnPopupClose() {
  if (!popupOpened) return;
  // The slot is freed when closing begins, not when the object goes. A popup with an animator
  // lives 0.5 s longer, yet another can open meanwhile; otherwise the background starts fading at
  // 0.3 s.
  popupOpened.Reset();
  pendingFadeOut_ = StartRoutine(backgroundFadeOutWithDelay(kBackgroundFadeOutDelay));
}

void PopupController::CancelPopup() {
  if (!popupOpened) return;
  auto* popup = popupOpened->GetComponent<Popup>();
  if (popup && popup->IsCancelable) popup->Close();
}

engine::Routine PopupController::backgroundFadeOutWithDelay(float t) {
  co_await engine::Seconds(t);
  // Checked after the wait, since the background may have been destroyed in the meantime.
  if (background)
    if (auto* fade = background->GetComponent<FadeInOutEffect>()) fade->FadeOut();
}

std::function<void()> PopupController::PopupCloseCallback() {
  // The popup stores this callback and may outlive the controller, hence the handle instead of a
  // plain this.
  return [self = engine::Handle<PopupController>(this)] {
    if (self) self->OnPopupClose();
  };
}

}  // namespace CorvalenGame::Core
