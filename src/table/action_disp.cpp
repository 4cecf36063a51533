/*
 * Fills a seat's action label with localized text and schedules the removal of its object.
 */
#include "table/action_disp.h"

#include "game/utilities.h"
#include "engine/world.h"
#include "localization/localization.h"

namespace CorvalenGame::TexasHoldEm {

void ActionDisp::Setup(Enums::Action action, int raiseAmount) {
  using S = Enums::StringMapping;
  if (tx) {
    switch (action) {
      case Enums::Action::Fold: tx->text = Localization::LocalizedString(S::Fold); break;
      case Enums::Action::Call: tx->text = Localization::LocalizedString(S::Call); break;
      case Enums::Action::Check: tx->text = Localization::LocalizedString(S::Check); break;
      case Enums::Action::Raise:
        // Only a raise shows its amount; the other actions ignore raiseAmount.
        tx->text = Localization::LocalizedString(S::Raise) + " " + Utilities::GetChipStringFormat(raiseAmount);
        break;
      case Enums::Action::BuyIn: tx->text = Localization::LocalizedString(S::BuyIn200); break;
    }
  }
  // Runs even without a text widget, so the object goes away whether or not it showed anything.
  world().Destroy(&gameObject(), kLifeTime);
}

}  // namespace CorvalenGame::TexasHoldEm
