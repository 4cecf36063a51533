#pragma once
#include "engine/game_object.h"

namespace CorvalenGame::TexasHoldEm {

// Index of a dialog among the table dialog switcher's children.
enum class DialogType { Non = -1, LeaveTable = 0, NoChip = 1, NoChipWithRV = 2, Hint = 3, Intro = 4 };

// Fades one of its child dialogs in at a time (each child carries a FadeInOutEffect); a
// request while one is open is ignored.
class DialogManager : public engine::Component {
 public:
  static inline thread_local DialogManager* Instance = nullptr;

  DialogType currentDialog = DialogType::Non;

  void Awake() override;
  void OnDestroy() override;

  void openDialog(DialogType targetDialog);
  void closeDialog();
};

}  // namespace CorvalenGame::TexasHoldEm
