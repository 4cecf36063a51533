/*
 * Sells a look at the bank's cards for a rewarded video or for gems. Setup fixes which of the two
 * applies; the button press starts that payment, and a gem payment reaches the table through
 * HelperManager::Peek.
 */
#include "table/peek_option.h"

#include "economy/gem_manager.h"
#include "host/java_activity.h"
#include "game/parameters.h"
#include "localization/localization.h"
#include "game/enums.h"
#include "table/helper_manager.h"
#include "ui/popup_manager.h"

namespace CorvalenGame::TexasHoldEm {

namespace {
using S = Enums::StringMapping;
void SendEvent(const char* name) {
  if (Core::JavaActivity::Instance) Core::JavaActivity::Instance->SendFirebaseLogEvent(name);
}
}  // namespace

void PeekOption::Setup(bool video) {
  if (body) body->SetActive(true);
  if (txCancel) txCancel->text = Localization::LocalizedString(S::Nope);
  hasRewardedVideo = video;
  if (adTag) adTag->SetActive(video);
  if (prizeTag) prizeTag->SetActive(!video);
}

void PeekOption::OnPeekButtonPressed() {
  if (hasRewardedVideo) {
    if (Core::JavaActivity::Instance)
      Core::JavaActivity::Instance->ShowRewardedVideoWithType(static_cast<int>(Enums::VideoType::Peek));
    SendEvent("show_rewarded_video_to_peek");
  } else if (!GemManager::Instance || GemManager::Instance->Amount < Parameters::PEEK_PRIZE) {
    if (PopupManager::Instance)
      PopupManager::Instance->OpenAlertPopup(Localization::LocalizedString(S::NoEnoughGem),
                                             Localization::LocalizedString(S::Yes), {}, {});
  } else {
    // HelperManager is looked up when the callback runs, because the scene may have gone while the
    // purchase was under way.
    GemManager::Instance->ConsumeGemFromServer(Parameters::PEEK_PRIZE, [] {
      if (HelperManager::Instance) HelperManager::Instance->Peek();
    });
    SendEvent("consume_gem_to_peek");
  }
  // Reached from all three branches, even with too few gems: one press uses up the offer until
  // Setup shows the body again.
  if (body) body->SetActive(false);
  if (txCancel) txCancel->text = Localization::LocalizedString(S::NextGame);
}

}  // namespace CorvalenGame::TexasHoldEm
