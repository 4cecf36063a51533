/*
 * Opens one child object at a time by index, with currentDialog acting as the lock that
 * closeDialog releases.
 */
#include "ui/dialog_manager.h"

#include <string>

#include "engine/log.h"
#include "engine/world.h"

void DialogManager::Awake() {
  if (Instance && Instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
}

void DialogManager::OnDestroy() {
  // A rejected duplicate leaves the surviving instance registered.
  if (Instance == this) Instance = nullptr;
}

void DialogManager::openDialog(int didx) {
  if (currentDialog != -1) return;
  // An index with no child would leave a dialog "open" that can never be closed.
  if (didx < 0 || static_cast<std::size_t>(didx) >= gameObject().childCount()) {
    engine::Log::Write("DialogManager: no dialog " + std::to_string(didx));
    return;
  }
  currentDialog = didx;
  gameObject().GetChild(static_cast<std::size_t>(didx))->SetActive(true);
}

void DialogManager::closeDialog() {
  if (currentDialog == -1) return;
  // The child may have been removed since opening, so its index is checked again; the lock is
  // released either way.
  if (static_cast<std::size_t>(currentDialog) < gameObject().childCount())
    gameObject().GetChild(static_cast<std::size_t>(currentDialog))->SetActive(false);
  currentDialog = -1;
}
