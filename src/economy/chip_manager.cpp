#include "economy/chip_manager.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "game/keys.h"
#include "game/utilities.h"
#include "engine/format.h"
#include "engine/log.h"
#include "engine/world.h"
#include "localization/localization.h"
#include "ui/shell_links.h"

namespace {

int SaturatingAdd(int a, int b) {
  const auto sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

void SetObjectActive(engine::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

void ChipManager::Awake() {
  if (Instance && Instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
  isInitialized = false;
  // The shell's popups read the wallet through this link.
  CorvalenGame::Core::ShellLinks::Of(world()).walletChips = [] { return Instance ? Instance->GetNumChip() : 0; };
}

void ChipManager::OnDestroy() {
  if (Instance != this) return;
  Instance = nullptr;
  CorvalenGame::Core::ShellLinks::Of(world()).walletChips = {};
}

void ChipManager::Start() {
  if (Instance != this || subscribed_) return;
  SetWantsUpdate(false);  // nothing to do before the first language choice
  Localization* localization = Localization::Instance;
  if (!localization) return;
  subscribed_ = true;
  localization->localize.Add([self = engine::Handle<ChipManager>(this)] {
    if (self) self->LocalizationSetup();
  });
  // The host's country message normally comes later; when it came first, catch up now.
  if (localization->IsInitDone()) LocalizationSetup();
}

void ChipManager::LocalizationSetup() {
  const bool japanese = Localization::Instance && Localization::Instance->Language() == Enums::LanguageCode::JP;
  engine::Handle<engine::Text> useText = japanese ? txCountdownJP : txCountdownUS;
  engine::Handle<engine::Text> otherText = japanese ? txCountdownUS : txCountdownJP;
  engine::Handle<engine::GameObject> usePanel = japanese ? countdownPanelJP : countdownPanelUS;
  engine::Handle<engine::GameObject> otherPanel = japanese ? countdownPanelUS : countdownPanelJP;
  txCountdown = useText;
  countdownShownOn_ = nullptr;  // write the new layout's text at the next change of state
  countdownPanel = usePanel;
  if (otherText) SetObjectActive(&otherText->gameObject(), false);
  SetObjectActive(otherPanel.Get(), false);
  // A second language choice must bring back the text the first one switched off;
  // whether its panel shows is SetCountdownPanel's decision below.
  if (useText) SetObjectActive(&useText->gameObject(), true);
  Initialize();
}

void ChipManager::Initialize() {
  auto& store = world().settings();
  if (!store.HasKey(Keys::INT_NUM_CHIP)) {
    store.SetInt(Keys::INT_NUM_CHIP, MAX_CHIPS);
  }
  if (!store.HasKey(Keys::INT_RECOVER_DAY_CHIP)) {
    recoverTime = Now() + kRecoverIntervalSeconds;
    SaveRecoverTime();
  }
  numChip = store.GetInt(Keys::INT_NUM_CHIP, MAX_CHIPS);
  // Once per start, before any table opens: the last session ended at a table without
  // leaving it (killed), and its stack is still owed.
  if (!isInitialized && store.GetInt(Keys::INT_TABLE_STACK) > 0) {
    const int stack = store.GetInt(Keys::INT_TABLE_STACK);
    engine::Log::Write("Table stack returned to the wallet: " + std::to_string(stack) +
                       " (the last session ended at a table)");
    numChip = SaturatingAdd(numChip, stack);
    store.SetInt(Keys::INT_TABLE_STACK, 0);
    WriteNumChip();  // the credit and the cleared stack in one write
  }

  const engine::DateTime stored{store.GetInt(Keys::INT_RECOVER_YEAR_CHIP), store.GetInt(Keys::INT_RECOVER_MONTH_CHIP),
                                store.GetInt(Keys::INT_RECOVER_DAY_CHIP), store.GetInt(Keys::INT_RECOVER_HOUR_CHIP),
                                store.GetInt(Keys::INT_RECOVER_MINUTE_CHIP),
                                store.GetInt(Keys::INT_RECOVER_SECOND_CHIP)};
  if (stored.IsValid()) {
    recoverTime = static_cast<double>(stored.ToSeconds());
  } else {
    // Fields that name no moment (a damaged store) restart the timer rather than leave
    // the wallet without a due time.
    engine::Log::Write("Invalid chip recover time: " + std::to_string(stored.year) + "-" +
                       std::to_string(stored.month) + "-" + std::to_string(stored.day) + " " +
                       std::to_string(stored.hour) + ":" + std::to_string(stored.minute) + ":" +
                       std::to_string(stored.second));
    recoverTime = Now() + kRecoverIntervalSeconds;
    SaveRecoverTime();
  }

  LimitDueTime();

  SetChipPanel();
  isInitialized = true;
  recoverCountdown = recoverTime - Now();  // so the first text is not a stale 00:00
  SetCountdownPanel();
  UpdateWanted();
}

void ChipManager::SaveRecoverTime() {
  const auto t = engine::DateTime::FromSeconds(static_cast<std::int64_t>(std::floor(recoverTime)));
  auto& store = world().settings();
  store.SetInt(Keys::INT_RECOVER_YEAR_CHIP, t.year);
  store.SetInt(Keys::INT_RECOVER_MONTH_CHIP, t.month);
  store.SetInt(Keys::INT_RECOVER_DAY_CHIP, t.day);
  store.SetInt(Keys::INT_RECOVER_HOUR_CHIP, t.hour);
  store.SetInt(Keys::INT_RECOVER_MINUTE_CHIP, t.minute);
  store.SetInt(Keys::INT_RECOVER_SECOND_CHIP, t.second);
}

void ChipManager::SetChipPanel() {
  if (txNumChip) txNumChip->text = Utilities::GetWalletFormat(numChip);
}

void ChipManager::SetCountdownPanel() {
  if (numChip >= MAX_CHIPS) {
    SetObjectActive(countdownPanel.Get(), false);
    return;
  }
  // This runs every frame while refilling; the text changes once a second.
  if (engine::Text* text = txCountdown.Get()) {
    if (text != countdownShownOn_ || !ShowsSecondOf(recoverCountdown)) {
      text->text = CountdownText(recoverCountdown);
      countdownShownOn_ = text;
      countdownShown_ = std::trunc(recoverCountdown);
    }
  }
  SetObjectActive(countdownPanel.Get(), true);
}

void ChipManager::Update(float /*dt*/) {
  if (!isInitialized || numChip >= MAX_CHIPS) {
    SetWantsUpdate(false);
    return;
  }
  // LimitDueTime's own test first: this runs every frame, and the due time is almost never too far.
  if (recoverTime > Now() + kRecoverIntervalSeconds + 1) LimitDueTime();
  recoverCountdown = recoverTime - Now();
  if (recoverCountdown < 1) RecoverOneChip();
  SetCountdownPanel();
}

std::int64_t ChipManager::FramesUntilDue(const engine::Clock& clock, double dt, std::int64_t limit) const {
  if (!isInitialized || numChip >= MAX_CHIPS) return limit + 1;  // its next Update only leaves the list
  // A due time too far ahead is pulled in at once, on the next frame; it only grows
  // further from a clock that runs on, so a frame that found it in range finds it so until
  // the refill.
  if (recoverTime > clock.NowSeconds() + kRecoverIntervalSeconds + 1) return 1;
  // The countdown only falls as the clock runs on: a refill not due by a time past all the
  // frames is due on none of them, without asking each.
  if (clock.IsVirtual() && !(recoverTime - clock.VirtualNowSecondsAt(clock.TimeBound(dt, limit)) < 1))
    return limit + 1;
  return clock.FramesUntil(dt, limit, [this](const engine::Clock& c) { return recoverTime - c.NowSeconds() < 1; });
}

void ChipManager::SkipFrames(std::int64_t /*frames*/, float /*dt*/) {
  if (!isInitialized || numChip >= MAX_CHIPS) return;
  // The countdown is read off the clock: the last skipped frame's is the one to show.
  recoverCountdown = recoverTime - Now();
  SetCountdownPanel();
}

void ChipManager::LimitDueTime() {
  // No refill is ever more than one period away (and the second a refill runs early). A
  // due time further ahead comes from a clock that was ahead and has been set back (or a
  // damaged file), and would freeze the wallet until the clock caught up.
  const double now = Now();
  if (recoverTime <= now + kRecoverIntervalSeconds + 1) return;
  engine::Log::Write("Chip recover time too far ahead: " + RecoverTime().ToString() + "; due in " +
                     std::to_string(kRecoverIntervalSeconds) + " s instead");
  recoverTime = now + kRecoverIntervalSeconds;
  SaveRecoverTime();
  world().settings().Flush();
}

void ChipManager::RecoverOneChip() {
  world().NoteActivity();
  numChip = SaturatingAdd(numChip, kRecoverAmount);
  // From the old due time, not from now: offline time is credited batch by batch.
  recoverTime += kRecoverIntervalSeconds;
  SaveRecoverTime();
  WriteNumChip();
  SetChipPanel();
  UpdateWanted();
}

void ChipManager::CostJoinChip() {
  const int buyIn = TableBuyIn();
  StartRoutine(NumberTransition(numChip, -buyIn, kTransitionTime));
  numChip = SaturatingAdd(numChip, -buyIn);
  // Only the charge that takes the wallet below the ceiling starts a new timer; one that
  // starts below it leaves the running timer alone.
  if (numChip < MAX_CHIPS && numChip >= MAX_CHIPS - buyIn) {
    recoverTime = Now() + kRecoverIntervalSeconds;
    SaveRecoverTime();
  }
  WriteNumChip();
  UpdateWanted();
}

void ChipManager::AddChip(int n) {
  engine::Log::Write("AddChip" + std::to_string(n));
  StartRoutine(NumberTransition(numChip, n, kTransitionTime));
  numChip = SaturatingAdd(numChip, n);
  WriteNumChip();
  SetCountdownPanel();
  UpdateWanted();
}

engine::Routine ChipManager::NumberTransition(int originalAmount, int changeAmount, float transitionTime) {
  float elapsed = 0;
  while (elapsed < transitionTime) {
    const double shown = originalAmount + static_cast<double>(changeAmount) * (elapsed / transitionTime);
    if (txNumChip) txNumChip->text = engine::FormatN0(std::llround(shown * 1000.0));
    co_await engine::TweenFrame(elapsed, transitionTime);
  }
  if (txNumChip) txNumChip->text = Utilities::GetWalletFormat(SaturatingAdd(originalAmount, changeAmount));
}

engine::DateTime ChipManager::RecoverTime() const {
  return engine::DateTime::FromSeconds(static_cast<std::int64_t>(std::floor(recoverTime)));
}

std::string ChipManager::CountdownText(double seconds) {
  // A span's components truncate toward zero; hours show from an hour on, so a long wait
  // never reads as a short one.
  constexpr double kLimit = 1e15;
  const double clamped = seconds > kLimit ? kLimit : (seconds < -kLimit ? -kLimit : seconds);
  const auto total = static_cast<std::int64_t>(std::trunc(clamped));
  if (total >= 0 && total < 3600) {
    // The wait under an hour that the wallet shows once a second: its five characters by hand.
    const int m = static_cast<int>(total / 60);
    const int sec = static_cast<int>(total % 60);
    const char text[5] = {static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10), ':',
                          static_cast<char>('0' + sec / 10), static_cast<char>('0' + sec % 10)};
    return std::string(text, sizeof text);
  }
  const int minutes = static_cast<int>(total / 60 % 60);
  const int secs = static_cast<int>(total % 60);
  const std::string text = engine::FormatTwoDigits(minutes) + ":" + engine::FormatTwoDigits(secs);
  if (total < 3600) return text;
  const std::int64_t hours = total / 3600;
  return (hours < 10 ? "0" : "") + std::to_string(hours) + ":" + text;
}

double ChipManager::Now() const { return world().clock().NowSeconds(); }

// The table level lives in a folder built after this one; TableManager installs the link.
int ChipManager::TableBuyIn() const { return CorvalenGame::Core::ShellLinks::BuyInAmount(); }

// No flush of its own: the world writes the frame's changes at its end in one go, so a
// reward and the flag that claims it reach the disk together or not at all.
void ChipManager::WriteNumChip() { world().settings().SetInt(Keys::INT_NUM_CHIP, numChip); }

void ChipManager::UpdateWanted() { SetWantsUpdate(isInitialized && numChip < MAX_CHIPS); }
