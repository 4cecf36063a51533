/*
 * Shows the daily missions from the settings store and passes claim presses on to MissionManager.
 * Setup reads the counters, the challenge type and the claimed flags, and puts each row in one of
 * three states: open, claimable or claimed. A press goes to the manager and then dims its own row
 * directly, without another Setup, so the mask and the completion note change only when Setup
 * runs. Scene references and the manager singletons may be empty, so each use checks them first.
 */
#include "economy/mission_popup.h"

#include <string>
#include <string_view>

#include "game/keys.h"
#include "economy/mission_manager.h"
#include "economy/skin_manager.h"
#include "engine/world.h"
#include "localization/localization.h"
#include "ui/sound_manager.h"

namespace CorvalenGame::TexasHoldEm {

using S = Enums::StringMapping;

namespace {

// Every occurrence of a placeholder replaced.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  // The search resumes behind the inserted text, so a replacement that itself holds the
  // placeholder is not expanded again. The placeholder must not be empty: it would match at every
  // position and the loop would not end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

void SetText(engine::Handle<engine::Text>& text, const std::string& s) {
  if (text) text->text = s;
}

void SetColor(engine::Handle<engine::Text>& text, engine::Color c) {
  if (text) text->color = c;
}

void SetAlpha(engine::Handle<engine::CanvasGroup>& group, float a) {
  if (group) group->SetAlpha(a);
}

void PlayButtonSound() {
  if (SoundManager::instance) SoundManager::instance->PlayButtonSound();
}

// The hand each challenge type asks for, by its localized name.
bool ChallengeName(int type, S& name) {
  switch (type) {
    case 0: name = S::Straight; return true;
    case 1: name = S::Flush; return true;
    case 2: name = S::FullHouse; return true;
    default: return false;
  }
}

}  // namespace

void MissionPopup::Setup() {
  const auto& store = world().settings();

  if (imgChip && SkinManager::Instance) imgChip->sprite = SkinManager::Instance->GetCurrentSkin();

  SetText(txMission1, Localization::LocalizedString(S::Mission1Ref));
  SetText(txMission2, Localization::LocalizedString(S::Mission2Ref));

  const int type = store.GetInt(Keys::INT_DAILY_CHALLENGE_TYPE, 0);
  // An unknown type leaves the mission text and mission3Reward as they were, and the reward label
  // then shows that kept amount.
  if (S name; ChallengeName(type, name)) {
    SetText(txMission3, ReplaceAll(Localization::LocalizedString(S::Mission3Ref), "(t)",
                                   Localization::LocalizedString(name)));
    mission3Reward = MissionManager::ChallengeReward(type);
  }
  SetText(txMission3Reward, "x " + std::to_string(mission3Reward));

  const int plays = store.GetInt(Keys::INT_DAILY_GAME_PLAY);
  const int earned = store.GetInt(Keys::INT_DAILY_CHIP_EARN);
  const int state = store.GetInt(Keys::INT_DAILY_CHALLENGE_STATE);
  SetText(txProgress1, "(" + std::to_string(plays) + "/10)");
  SetText(txProgress2, "(" + std::to_string(earned) + "K/500K)");
  SetText(txProgress3, "(" + std::to_string(state) + "/1)");

  const bool complete[3] = {plays >= MissionManager::kHandsGoal, earned >= MissionManager::kChipsGoal, state >= 1};
  SetColor(txProgress1, complete[0] ? colorComplete : colorNotComplete);
  SetColor(txProgress2, complete[1] ? colorComplete : colorNotComplete);
  SetColor(txProgress3, complete[2] ? colorComplete : colorNotComplete);

  const char* claimedKeys[3] = {Keys::INT_MISSION1_CLAIMED, Keys::INT_MISSION2_CLAIMED, Keys::INT_MISSION3_CLAIMED};
  engine::Handle<ClaimButton>* buttons[3] = {&btClaim1, &btClaim2, &btClaim3};
  engine::Handle<engine::CanvasGroup>* rows[3] = {&cgMission1, &cgMission2, &cgMission3};
  bool allClaimed = true;
  for (int i = 0; i < 3; ++i) {
    // Claimed is tested before complete: a claimed mission keeps its counter, so complete stays
    // true and would enable the button again.
    const bool claimed = store.GetInt(claimedKeys[i]) == 1;
    allClaimed = allClaimed && claimed;
    if (claimed) {
      MarkClaimed(*buttons[i], *rows[i]);
      continue;
    }
    if (ClaimButton* b = buttons[i]->Get()) {
      b->SetText(Localization::LocalizedString(S::Claim));
      // With 9 hands played the button stays disabled; the tenth makes complete[0] true and it can
      // be pressed.
      b->SetInteractable(complete[i]);
    }
    // Undoes the dimming of an earlier MarkClaimed, for a popup set up again after the daily reset
    // cleared the flags.
    SetAlpha(*rows[i], 1.0f);
  }

  if (allClaimed) {
    std::string note = Localization::LocalizedString(S::MissionCompleteRef);
    note = ReplaceAll(note, "(yyyy)", std::to_string(store.GetInt(Keys::INT_CUR_YEAR)));
    note = ReplaceAll(note, "(mm)", std::to_string(store.GetInt(Keys::INT_CUR_MONTH)));
    note = ReplaceAll(note, "(dd)", std::to_string(store.GetInt(Keys::INT_CUR_DAY)));
    SetText(txCompleted, note);
  }
  // Set both ways, so a mask left from a fully claimed day goes away once a flag is cleared.
  if (mask) mask->SetActive(allClaimed);
}

void MissionPopup::MarkClaimed(engine::Handle<ClaimButton>& button, engine::Handle<engine::CanvasGroup>& row) {
  if (ClaimButton* b = button.Get()) {
    b->SetInteractable(false);
    b->SetText(Localization::LocalizedString(S::Claimed));
  }
  SetAlpha(row, kClaimedRowAlpha);
}

void MissionPopup::OnClaimButton1Pressed() {
  PlayButtonSound();
  if (MissionManager::Instance) MissionManager::Instance->ClaimReward1();
  MarkClaimed(btClaim1, cgMission1);
}

void MissionPopup::OnClaimButton2Pressed() {
  PlayButtonSound();
  if (MissionManager::Instance) MissionManager::Instance->ClaimReward2();
  MarkClaimed(btClaim2, cgMission2);
}

void MissionPopup::OnClaimButton3Pressed() {
  PlayButtonSound();
  // Passes the amount Setup put on the label, so Setup must have run: for type 1 the label reads
  // "x 2000" and 2000 gems are asked for.
  if (MissionManager::Instance) MissionManager::Instance->ClaimReward3(mission3Reward);
  MarkClaimed(btClaim3, cgMission3);
}

void MissionPopup::OnCloseButtonPressed() {
  PlayButtonSound();
  Close();
}

}  // namespace CorvalenGame::TexasHoldEm
