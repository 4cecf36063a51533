/*
 * Fades one child dialog in or out at a time, with currentDialog recording which one holds the
 * slot.
 */
#include "ui/holdem_dialog_manager.h"

#include <string>

#include "engine/log.h"
#include "engine/world.h"
#include "ui/fade_in_out_effect.h"

namespace CorvalenGame::TexasHoldEm {

namespace {
// The enum's number is used as the child index, so the children's order must match DialogType.
// Gives null when the index is out of range or the child has no fade effect.
FadeInOutEffect* DialogFade(engine::GameObject& switcher, DialogType t) {
  const int i = static_cast<int>(t);
  if (i < 0 || static_cast<std::size_t>(i) >= switcher.childCount()) return nullptr;
  return switcher.GetChild(static_cast<std::size_t>(i))->GetComponent<FadeInOutEffect>();
}
}  // namespace

void DialogManager::Awake() {
  currentDialog = DialogType::Non;
  if (Instance && Instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
}

void DialogManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void DialogManager::openDialog(DialogType targetDialog) {
  // A second request is dropped, not queued; the open dialog has to be closed first.
  if (currentDialog != DialogType::Non) return;
  FadeInOutEffect* fade = DialogFade(gameObject(), targetDialog);
  // Without a dialog to show, the switcher would stay "open" for good.
  if (!fade) {
    engine::Log::Write("DialogManager: no dialog " + std::to_string(static_cast<int>(targetDialog)));
    return;
  }
  currentDialog = targetDialog;
  fade->FadeIn();
}

void DialogManager::closeDialog() {
  if (currentDialog == DialogType::Non) return;
  if (FadeInOutEffect* fade = DialogFade(gameObject(), currentDialog)) fade->FadeOut();
  // The slot is freed as soon as the fade-out starts, so another dialog can open while the old one
  // is still fading.
  currentDialog = DialogType::Non;
}

}  // namespace CorvalenGame::TexasHoldEm
