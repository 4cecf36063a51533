/*
 * Keeps the selected table level and derives the blind, buy-in, arrow states and rank text from
 * it. The surviving instance publishes itself in Awake and also gives the shell a way to read the
 * buy-in. Start selects level 0 and connects the arrows, after which both go through SetLevel,
 * which updates the amounts before the display and the information bubble.
 */
#include "table/table_manager.h"

#include "game/utilities.h"
#include "engine/world.h"
#include "localization/localization.h"
#include "ui/fade_in_out_effect.h"
#include "ui/shell_links.h"

namespace CorvalenGame::TexasHoldEm {

void TableManager::Awake() {
  if (Instance && Instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
  // The callback looks up Instance when called instead of capturing this, so it gives 0 once the
  // manager is gone.
  Core::ShellLinks::Of(world()).buyInAmount = [] { return Instance ? Instance->BuyInAmount : 0; };
}

void TableManager::OnDestroy() {
  // A duplicate destroyed by Awake also gets here; it must not clear the link that belongs to the
  // real instance.
  if (Instance != this) return;
  Instance = nullptr;
  Core::ShellLinks::Of(world()).buyInAmount = {};
}

void TableManager::Start() {
  if (Instance != this) return;
  cursor = 0;
  BigBlindAmount = bigBlindAmounts[0];
  BuyInAmount = buyInAmounts[0];
  UpdateUIs();
  if (btUp) btUp->onClick.Add([this] { TableUp(); });
  if (btDown) btDown->onClick.Add([this] { TableDown(); });
}

void TableManager::SetLevel(int level) {
  // The arrows' interactable state is what keeps the level in range; a stray call is
  // clamped rather than read past the tables.
  if (level < 0) level = 0;
  // From the last level, 3, a further step up asks for 4 and stays at 3, with blind 100 and buy-in
  // 10000.
  if (level >= LevelCount) level = LevelCount - 1;
  cursor = level;
  BuyInAmount = buyInAmounts[static_cast<std::size_t>(cursor)];
  BigBlindAmount = bigBlindAmounts[static_cast<std::size_t>(cursor)];
  UpdateUIs();
  // Quick level changes share one bubble: a new one can start once the 5 s display and 3 s rest
  // are over.
  if (!infoRoutine_.IsRunning()) infoRoutine_ = StartRoutine(ShowInfo());
}

void TableManager::TableUp() { SetLevel(cursor + 1); }
void TableManager::TableDown() { SetLevel(cursor - 1); }

void TableManager::UpdateUIs() {
  const auto i = static_cast<std::size_t>(cursor);
  if (txBigBlind) txBigBlind->text = Utilities::GetChipStringFormat(bigBlindAmounts[i]);
  if (txBuyIn) txBuyIn->text = Utilities::GetChipStringFormat(buyInAmounts[i]);
  if (btDown) btDown->interactable = cursor != 0;
  if (btUp) btUp->interactable = cursor != LevelCount - 1;
}

engine::Routine TableManager::ShowInfo() {
  if (info) info->FadeIn();
  co_await engine::Seconds(kInfoShowTime);
  if (info) info->FadeOut();
  co_await engine::Seconds(kInfoRestTime);
  infoRoutine_ = {};
}

void TableManager::Reset() {
  if (info) info->Hide();
  StopAllRoutines();
  // Reset can stop ShowInfo before it clears its own handle, so that is done here to let the next
  // level change show the bubble.
  infoRoutine_ = {};
}

int TableManager::GetRandomGen() { return cursor * 2 + world().random().Range(0, 2); }

std::string TableManager::GetRank() const {
  const auto i = static_cast<std::size_t>(cursor);
  const Localization* loc = Localization::Instance;
  const bool japanese = loc && loc->IsInitDone() && loc->Language() == Enums::LanguageCode::JP;
  // A missing or empty Japanese entry falls through to the default rank text.
  if (japanese && i < ranksJP.size() && !ranksJP[i].empty()) return ranksJP[i];
  return i < ranks.size() ? ranks[i] : std::string();
}

int TableManager::GetIrraPercentage() const {
  const auto i = static_cast<std::size_t>(cursor);
  return i < irrationalPercentages.size() ? irrationalPercentages[i] : 0;
}

}  // namespace CorvalenGame::TexasHoldEm
