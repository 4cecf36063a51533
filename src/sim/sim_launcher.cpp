/*
 * Runs the game as a series of worlds, one per launch, with the settings as the thread between
 * them. With a data folder each world reads its store from there; without one, Shutdown copies the
 * entries out and the next Launch puts them back. Each Launch should be paired with a Shutdown
 * before the next, because that is where the world's time and in-memory entries are collected.
 * CheckFlush, called in between, reports writes to the store.
 */
#include "sim/sim_launcher.h"

#include <algorithm>
#include <filesystem>

#include "economy/chip_manager.h"
#include "engine/paths.h"
#include "engine/world.h"
#include "game/keys.h"
#include "scene/game_scene.h"
#include "sim/sim_session.h"
#include "ui/shell_links.h"

namespace sim {
namespace {

// The earliest moment a kept store can have been written at: the wallet saves its next
// refill three minutes ahead of the clock, the missions their day.
engine::DateTime ResumeTime(const engine::SettingsStore& store, engine::DateTime wanted) {
  // The result is the latest of the wanted start, the refill time less its interval and the
  // mission day's midnight, so it can move the start forward but not back. Dates that are not
  // valid are ignored.
  std::int64_t at = wanted.ToSeconds();
  if (store.HasKey(Keys::INT_RECOVER_DAY_CHIP)) {
    const engine::DateTime due{store.GetInt(Keys::INT_RECOVER_YEAR_CHIP), store.GetInt(Keys::INT_RECOVER_MONTH_CHIP),
                               store.GetInt(Keys::INT_RECOVER_DAY_CHIP), store.GetInt(Keys::INT_RECOVER_HOUR_CHIP),
                               store.GetInt(Keys::INT_RECOVER_MINUTE_CHIP), store.GetInt(Keys::INT_RECOVER_SECOND_CHIP)};
    if (due.IsValid()) at = std::max(at, due.ToSeconds() - ChipManager::kRecoverIntervalSeconds);
  }
  if (store.HasKey(Keys::INT_CUR_DAY)) {
    const engine::DateTime day{store.GetInt(Keys::INT_CUR_YEAR), store.GetInt(Keys::INT_CUR_MONTH),
                               store.GetInt(Keys::INT_CUR_DAY), 0, 0, 0};
    if (day.IsValid()) at = std::max(at, day.ToSeconds());
  }
  return engine::DateTime::FromSeconds(at);
}

void Restore(engine::SettingsStore& store, const std::map<std::string, engine::SettingsStore::Value>& entries) {
  for (const auto& [key, value] : entries) {
    if (auto* i = std::get_if<std::int32_t>(&value)) store.SetInt(key, *i);
    else if (auto* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    else store.SetString(key, std::get<std::string>(value));
  }
}

}  // namespace

engine::World& GameLauncher::Launch(engine::DateTime start,
                                    const std::function<void(const engine::SettingsStore&)>& onLaunch) {
  // On a relaunch this would drop a world still running, along with its settings and its seconds.
  world_ = std::make_unique<engine::World>();
  world_->clock().UseVirtualTime(start);
  if (!options_.dataDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    world_->SetSettings(std::make_unique<engine::SettingsStore>(options_.dataDir / engine::kSettingsFileName));
  } else {
    // On the first launch carriedStore_ is empty, so the game starts from a blank store.
    Restore(world_->settings(), carriedStore_);
  }
  if (firstLaunch_) {
    // A kept folder carries on from where its last run got to on the virtual calendar,
    // or the wallet's refill and the mission day would lie in the future.
    const engine::DateTime resume = ResumeTime(world_->settings(), start);
    if (resume != start) world_->clock().UseVirtualTime(resume);
    // Only the first launch sets the wallet; later ones must keep what the game has won or lost.
    if (options_.wallet) {
      world_->settings().SetInt(Keys::INT_NUM_CHIP, *options_.wallet);
      world_->settings().Flush();
    }
  }
  firstLaunch_ = false;
  // Taken after the wallet's flush, so that CheckFlush does not report this write as one of the
  // game's.
  flushedStore_ = &world_->settings();
  flushCount_ = world_->settings().FlushCount();
  if (onLaunch) onLaunch(world_->settings());

  CorvalenGame::Core::ShellLinks::Reset();
  scene::GameOptions go;
  // The first launch plays the run's seed itself, each later one a seed 7919 further on, so a
  // relaunch does not repeat the same cards.
  go.seed = options_.seed + 7919 * launches_++;
  go.standAlone = true;
  scene::BuildGameScene(*world_, go);

  const engine::DateTime started = world_->clock().Now();
  const engine::DateTime midnight{started.year, started.month, started.day, 0, 0, 0};
  // Seconds from launch to midnight: a start at 23:59:00 gives 60, a start at exactly midnight a
  // full 86400.
  nextDayAt_ = static_cast<double>(midnight.AddSeconds(86400).ToSeconds() - started.ToSeconds());
  return *world_;
}

void GameLauncher::Shutdown(const std::function<void(const engine::SettingsStore&)>& onFlush) {
  if (!world_) return;
  finishedWorldsSeconds_ += world_->clock().Time();
  // Flush stands first in the condition so that it runs for the in-memory store as well.
  if (world_->settings().Flush() && !options_.dataDir.empty() && onFlush) onFlush(world_->settings());
  // The entries must be copied before reset() destroys the store that holds them.
  if (options_.dataDir.empty()) carriedStore_ = world_->settings().Entries();
  world_.reset();
  CorvalenGame::Core::ShellLinks::Reset();
}

void GameLauncher::CheckFlush(const std::function<void(const engine::SettingsStore&)>& onFlush) {
  const engine::SettingsStore& store = world_->settings();
  // The address is compared too, since a replaced store could show the same count. flushedStore_
  // is only compared, not read through, as its world may be gone. Several flushes between two
  // calls give one onFlush.
  if (&store == flushedStore_ && store.FlushCount() == flushCount_) return;
  flushedStore_ = &store;
  flushCount_ = store.FlushCount();
  if (onFlush) onFlush(store);
}

}  // namespace sim
