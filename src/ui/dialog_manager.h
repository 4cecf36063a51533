#pragma once
#include "engine/game_object.h"

// Shows one of its child dialogs at a time by activating it; a request while one is open
// is ignored.
class DialogManager : public engine::Component {
 public:
  static inline thread_local DialogManager* Instance = nullptr;

  int currentDialog = -1;  // child index, -1 for none

  void Awake() override;
  void OnDestroy() override;

  void openDialog(int didx);
  void closeDialog();
};
