/*
 * Tells the player once a session, through a timed banner, that settings could not be loaded or
 * saved. Update first waits for trouble and for the localization to be ready, then shows the
 * message and counts shownFor_ down until it hides the banner and stops its updates.
 */
#include "ui/save_trouble_notice.h"

#include "engine/log.h"
#include "engine/world.h"
#include "localization/localization.h"

namespace CorvalenGame::TexasHoldEm {

using Trouble = engine::SettingsStore::Trouble;

void SaveTroubleNotice::Start() {
  if (banner) banner->SetActive(false);
}

bool SaveTroubleNotice::WouldActNow() const {
  // told_ keeps this true during the countdown, so the banner is still hidden if the trouble
  // clears meanwhile.
  return told_ || world().settings().CurrentTrouble() != engine::SettingsStore::Trouble::None;
}

void SaveTroubleNotice::Update(float dt) {
  if (told_) {
    shownFor_ -= dt;
    if (shownFor_ > 0) return;
    if (banner) banner->SetActive(false);
    SetWantsUpdate(false);  // once a session is enough
    return;
  }
  const Trouble trouble = world().settings().CurrentTrouble();
  if (trouble == Trouble::None) return;
  const Localization* localization = Localization::Instance;
  // Returns with told_ unset, so a later update tries again once the language is known.
  if (!localization || !localization->IsInitDone()) return;
  const std::string text = Message(trouble, localization->Language() == Enums::LanguageCode::JP);
  if (txMessage) txMessage->text = text;
  if (banner) banner->SetActive(true);
  engine::Log::Write("Told the player: " + text);
  told_ = true;
  shownFor_ = kShowSeconds;
}

std::string SaveTroubleNotice::Message(Trouble trouble, bool japanese) {
  switch (trouble) {
    case Trouble::NotLoaded:
      return japanese ? "セーブデータを読み込めませんでした。今回のプレイは保存されません。"
                      : "Your saved progress could not be read. Nothing is saved this session.";
    case Trouble::NotSaved:
      return japanese ? "現在データを保存できません（空き容量不足または書き込み禁止）。保存を再試行します。"
                      : "Your progress cannot be saved now (storage full or read-only). The game keeps trying.";
    // None leaves the switch and yields an empty text.
    case Trouble::None: break;
  }
  return {};
}

}  // namespace CorvalenGame::TexasHoldEm
