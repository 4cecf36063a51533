#include "sim/sim_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <utility>

#include "economy/chip_manager.h"
#include "economy/gem_manager.h"
#include "economy/life_manager.h"
#include "economy/mission_manager.h"
#include "economy/skin_catalog.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "engine/widgets.h"
#include "engine/world.h"
#include "game/keys.h"
#include "engine/hit_test.h"
#include "sim/scripted_player.h"
#include "sim/sim_chip_ledger.h"
#include "host/java_activity_emulator.h"
#include "sim/sim_hand_recorder.h"
#include "sim/sim_kill_switch.h"
#include "sim/sim_launcher.h"
#include "sim/sim_scene_refs.h"
#include "table/game_play_manager.h"
#include "table/game_result_panel.h"
#include "table/player.h"
#include "table/table_manager.h"
#include "ui/popup_manager.h"

namespace sim {

using CorvalenGame::TexasHoldEm::GameState;
using CorvalenGame::TexasHoldEm::TableEvents;
using CorvalenGame::TexasHoldEm::PopupManager;
using CorvalenGame::TexasHoldEm::TableManager;

namespace {

constexpr int kRaisesBeforeAllIn = 3;  // the player's fourth raise in a street goes all in

// Recovery adds 500 while the wallet is below 1000; this is the most it can come to.
bool RecoveryCanReach(int wallet, int buyIn) {
  while (wallet < ChipManager::MAX_CHIPS) wallet += ChipManager::kRecoverAmount;
  return wallet >= buyIn;
}

}  // namespace

// Drives the run: launches the game, plays it through the scripted player, and hands what
// the table does to the recorder, the ledger and the lobby census.
struct Simulator::Impl {
  SimOptions opt;
  Simulator& owner;
  RunReport run;
  double dt;
  std::chrono::steady_clock::duration realTime{};

  GameLauncher launcher;
  engine::World* world = nullptr;
  SceneRefs refs;
  std::unique_ptr<sim::ScriptedPlayer> scripted;
  HandRecorder recorder;
  ChipLedger ledger;
  LobbyCensus census;
  engine::Log::Sink previousSink;

  // The player at the table and in the lobby.
  bool leaving = false;  // the leave button was pressed; the table is about to close
  bool bankBoughtIn = false;  // at the deal under way
  int handsAtTable = 0;
  int levelPresses = 0;
  bool waitingForWallet = false;
  bool videoPending = false;
  bool missionsTried = false;
  bool shopTried = false;
  bool shopOpen = false;  // the shop was opened for one purchase or choice
  std::unique_ptr<KillSwitch> killSwitch;
  int notesFd = -1;
  // The gems of the won hands whose result the game's file holds: owed after a kill.
  std::int64_t gemsForHandsOnDisk = 0;
  double launchTime = 0;
  double lastProgress = 0;
  double waitStart = 0;
  std::size_t peakObjects = 0;
  std::int64_t framesStepped = 0;
  std::int64_t framesSkipped = 0;

  Impl(SimOptions o, Simulator& s)
      : opt(std::move(o)),
        owner(s),
        dt(1.0 / std::max(1, opt.fps)),
        launcher(opt),
        recorder(run, opt.maxHandSeconds),
        census(run) {
    SimReport& report = run.report;
    report.strategy = StrategyName(opt.strategy);
    report.level = opt.level;
    report.freeMode = opt.freeMode;
    report.fps = opt.fps;
    report.seed = opt.seed;
    run.handInProgress = [this] { return recorder.InProgress(); };
    ledger.onTableClosed = [this] { TableClosed(); };
    ledger.onLeak = [this](ChipLedger::Leak, const std::string& what) {
      Note("leak " + what);
      run.Violation(what);
    };
    if (!opt.killNotes.empty()) notesFd = ::open(opt.killNotes.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (const auto at = KillPoint::Parse(opt.killAt)) {
      killSwitch = std::make_unique<KillSwitch>(*at);
      killSwitch->lastWords = [this](const KillPoint& k) { LastWords(k); };
      killSwitch->written = [this](const engine::SettingsStore& store) { Written(store); };
    }
    census.onSettled = [this](const Census& c) {
      if (owner.onLobbySettled) owner.onLobbySettled(c);
    };
    previousSink = engine::Log::SetThreadSink([this](std::string_view line) { OnLog(line); });
  }

  ~Impl() {
    Shutdown();
    killSwitch.reset();
    if (notesFd >= 0) ::close(notesFd);
    engine::Log::SetThreadSink(std::move(previousSink));
  }

  // --- notes for the kill test ------------------------------------------------------------

  void Note(const std::string& line) {
    if (notesFd < 0) return;
    const std::string whole = line + "\n";
    // One write: a kill leaves whole lines.
    [[maybe_unused]] const ssize_t n = ::write(notesFd, whole.data(), whole.size());
  }

  static int Gems() {
    const auto* host = CorvalenGame::Core::JavaActivityEmulator::Instance;
    return host ? host->numCoin : -1;
  }

  // How the chips the store holds compare with those the ledger holds the player owns now.
  std::optional<long long> DurableGap(const StoreEntries& stored) const {
    if (!world || !refs.game || !ledger.Checked()) return std::nullopt;
    auto get = [&](const char* key) {
      auto it = stored.find(key);
      const auto* v = it == stored.end() ? nullptr : std::get_if<std::int32_t>(&it->second);
      return v ? *v : 0;
    };
    return ledger.DurableGap(get(Keys::INT_NUM_CHIP), get(Keys::INT_TABLE_STACK));
  }

  // Every write of the game's file must hold a state the chips really are in: one that
  // holds a wallet credited but a stack not yet cleared, say, is a restart away from a leak.
  void Written(const engine::SettingsStore& store) {
    if (!world || &store != &world->settings()) return;
    gemsForHandsOnDisk = Report().gemsEarned;
    if (const auto gap = DurableGap(store.Entries()); gap && *gap != 0)
      Note("leak a write of the store holds " + std::to_string(*gap) + " chips more than the game (less when negative)");
  }

  // What the test cannot see from outside: how the store on disk compares with the chips
  // the ledger holds the player owns at this instant, the host's gems in memory, and the
  // gems of the hands won whose result is on disk.
  void LastWords(const KillPoint& k) {
    std::string gap = "-";
    if (!k.before && world) {
      std::ifstream in(world->settings().File(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      StoreEntries disk;
      engine::SettingsStore::Decode(text.str(), disk);
      if (const auto g = DurableGap(disk)) gap = std::to_string(*g);
    }
    Note(std::string("kill ") + MomentName(k.moment) + " " + std::to_string(k.nth) + " " +
         (k.before ? "before" : "after") + " " + gap + " " + std::to_string(Gems()) + " " +
         std::to_string(gemsForHandsOnDisk));
  }

  double Now() const { return world->clock().Time(); }
  SimReport& Report() { return run.report; }
  bool Stopped() const { return run.Stopped(); }

  // --- launching and restarting the game ------------------------------------------------

  void Launch(engine::DateTime start) {
    world = &launcher.Launch(start, owner.onLaunch);
    if (refs.Resolve(*world)) Listen(refs.game->events);
    else run.Stop("the scene lacks the table controller or its controls");
    if (scripted) {
      scripted->Attach(*world);
    } else {
      sim::ScriptedPlayer::Options so;
      so.playFromLobby = false;  // the lobby is the simulator's: levels, missions, the wallet's waits
      so.freeMode = opt.freeMode;
      so.raisesBeforeAllIn = kRaisesBeforeAllIn;
      so.seed = opt.seed ^ 0x9e3779b97f4a7c15ull;
      scripted = std::make_unique<sim::ScriptedPlayer>(*world, MakeStrategy(opt.strategy), so);
    }

    launchTime = Now();
    lastProgress = Now();
    leaving = bankBoughtIn = false;
    handsAtTable = 0;
    recorder.Attach(*world, refs);
    census.Restart(Now());
    levelPresses = 0;
    videoPending = false;
    missionsTried = false;
    if (refs.game) ledger.Attach(*world, *refs.game);

    world->Step(dt);  // start-up: every Start, the emulated host's launch messages
    ++framesStepped;
    Observe();
    shopTried = shopOpen = false;
    // The gems as the host reported them at launch: a request the restart sends again may
    // already be in the host's memory.
    if (ChipManager::Instance)
      Note("start " + std::to_string(ChipManager::Instance->GetNumChip()) + " " +
           std::to_string(GemManager::Instance ? GemManager::Instance->Amount : -1));
  }

  void Shutdown() {
    if (!world) return;
    ledger.Detach();
    refs.game = nullptr;
    recorder.Detach();
    world = nullptr;
    launcher.Shutdown(owner.onFlush);
  }

  void Relaunch() {
    const engine::DateTime now = world->clock().Now();
    Shutdown();
    ++Report().relaunches;
    Launch(now);
  }

  bool Tap(const Control& c) { return refs.Tap(*world, c); }
  bool Reachable(const Control& c) const { return refs.Reachable(*world, c); }

  // The emulated host's calls and the game's fault lines, which only the log carries.
  void OnLog(std::string_view line) {
    if (world && refs.game) run.CountLogLine(line);
  }

  // --- what the table tells ----------------------------------------------------------

  void Listen(TableEvents& events) {
    events.tableOpened.Add([this](int) { ++Report().tablesOpened; });
    events.bankBoughtIn.Add([this](int) { BankBoughtIn(); });
    events.handDealt.Add([this] { HandDealt(); });
    events.bankActed.Add([this](Enums::Action action) { BankActed(action); });
    events.resultSettled.Add([this](GameState) { ResultSettled(); });
    events.opponentLeaving.Add([this] { ++Report().opponentLeft; });
  }

  // The hand about to be dealt records it; the ledger hears it from the table too.
  void BankBoughtIn() {
    bankBoughtIn = true;
    ++Report().bankBuyIns;
  }

  void HandDealt() {
    recorder.HandDealt(std::exchange(bankBoughtIn, false));
    if (!refs.game->IsTableOpen() || !ledger.TableWasOpen()) handsAtTable = 0;
    lastProgress = Now();
  }

  void BankActed(Enums::Action action) {
    switch (action) {
      case Enums::Action::Fold: return recorder.BankActed(HandAction::Kind::Fold);
      case Enums::Action::Check: return recorder.BankActed(HandAction::Kind::Check);
      case Enums::Action::Call: return recorder.BankActed(HandAction::Kind::Call);
      case Enums::Action::Raise: return recorder.BankActed(HandAction::Kind::Raise);
      case Enums::Action::BuyIn: return;
    }
  }

  void ResultSettled() {
    if (!recorder.ResultSettled()) return;
    lastProgress = Now();
    ++handsAtTable;
    peakObjects = std::max(peakObjects, world->ObjectCount());
    if (owner.onHand) owner.onHand(recorder.Record());
  }

  void TableClosed() {
    handsAtTable = 0;
    if (leaving) {
      leaving = false;
      ++Report().leaves;
      if (recorder.Abandon() && owner.onHand) owner.onHand(recorder.Record());
    }
    census.TableClosed(Now());
    missionsTried = false;
    shopTried = false;
  }

  // --- per frame: the hand record, the chips, the store ----------------------------------

  void Observe() {
    if (Stopped() || !refs.game) return;
    recorder.Observe();
    Account();
    if (!waitingForWallet && Now() - lastProgress > opt.stuckSeconds)
      run.Stop("nothing happened for " + std::to_string(static_cast<long long>(opt.stuckSeconds)) +
               " virtual seconds (table open: " + (refs.game->IsTableOpen() ? "yes" : "no") + ")");
  }

  void Account() {
    launcher.CheckFlush(owner.onFlush);
    ledger.Check();
  }

  // --- the player -------------------------------------------------------------------------

  // What Drive leaves for the frames after it, if nothing else changes: nothing (those
  // frames may be skipped), a wallet wait that counts them, or a lobby that marks each
  // as progress. No: it acted or counts frames, so the next one is stepped; the world
  // only steps the frame after a press when something in it would act.
  enum class Idle { No, Yes, WaitingForWallet, Progressing };

  Idle Drive() {
    if (Stopped() || !refs.game) return Idle::Yes;
    auto* popups = PopupManager::Instance;
    if (engine::GameObject* open = popups ? popups->popupOpened.Get() : nullptr) {
      // A popup takes taps once its darkened background has faded in.
      if (refs.popupGroup && !refs.popupGroup->interactable) return Idle::Yes;
      if (open->name() == "MissionPopup") ClaimMissions();
      else if (open->name() == "SkinShopPopup" && shopOpen) Shop();
      else if (!scripted->Act().empty()) Account();
      return Idle::No;
    }
    if (!opt.freeMode && LifeManager::Instance) {
      if (LifeManager::Instance->HpCount() > 0) {
        videoPending = false;
      } else if (!videoPending && Tap(refs.ticketVideo)) {
        videoPending = true;  // the host refills the tickets once the video has played
        return Idle::No;
      }
    }
    // The middle button takes input once its fade-in is over: the player's turn.
    if (refs.callOrCheck.group && refs.callOrCheck.group->interactable && refs.callOrCheck.object) {
      // The same test as Reachable's, kept for the press that may follow at once.
      const engine::TapCheck check = engine::CheckTap(*world, *refs.callOrCheck.object);
      if (check) {
        if (opt.leaveAfterHands > 0 && handsAtTable >= opt.leaveAfterHands && !leaving && Tap(refs.leave)) {
          leaving = true;  // the leave dialog's Yes comes with the popup answers
          recorder.PlayerLeaves();
          return Idle::No;
        }
        TakeTurn(check);  // the strategy draws its dice even when the press fails
        return Idle::No;
      }
    }
    if (refs.panel->IsShowingResult()) {
      if (refs.closeResult.object && refs.closeResult.object->activeInHierarchy() && Tap(refs.closeResult)) {
        Account();
        return Idle::No;
      }
      return Idle::Yes;
    }
    if (!refs.game->IsTableOpen()) return Lobby();
    return Idle::Yes;
  }

  // The scripted player chooses and presses; what its press put in makes the record's action.
  void TakeTurn(const engine::TapCheck& callOrCheck) {
    const auto& game = *refs.game;
    const int playerBetBefore = game.playerBetAmount;
    const int bankBetBefore = game.bankBetAmount;
    const Street street = recorder.StreetNow();
    if (scripted->TakeTurn(&callOrCheck).empty()) return;
    HandAction a{street, Seat::Player, HandAction::Kind::Check, 0, refs.player->carriedChipAmount == 0};
    const int put = game.playerBetAmount - playerBetBefore;
    if (game.gameModel.GetGameState() == GameState::PlayerFold) a.kind = HandAction::Kind::Fold;
    else if (put == 0) a.kind = HandAction::Kind::Check;
    else if (playerBetBefore + put <= bankBetBefore) a.kind = HandAction::Kind::Call;
    else a.kind = HandAction::Kind::Raise;
    a.amount = put;
    recorder.PlayerActed(a);
    Account();
  }

  bool MissionClaimable() const {
    const auto& store = world->settings();
    auto get = [&](const char* key) { return store.GetInt(key); };
    return (get(Keys::INT_DAILY_GAME_PLAY) >= MissionManager::kHandsGoal && !get(Keys::INT_MISSION1_CLAIMED)) ||
           (get(Keys::INT_DAILY_CHIP_EARN) >= MissionManager::kChipsGoal && !get(Keys::INT_MISSION2_CLAIMED)) ||
           (get(Keys::INT_DAILY_CHALLENGE_STATE) >= 1 && !get(Keys::INT_MISSION3_CLAIMED));
  }

  void ClaimMissions() {
    auto& store = world->settings();
    static constexpr const char* kButtons[] = {"btClaim1", "btClaim2", "btClaim3"};
    static constexpr const char* kClaimed[] = {Keys::INT_MISSION1_CLAIMED, Keys::INT_MISSION2_CLAIMED,
                                               Keys::INT_MISSION3_CLAIMED};
    SimReport& report = Report();
    for (int i = 0; i < 3; ++i) {
      if (store.GetInt(kClaimed[i]) || !engine::CanTap(*world, kButtons[i])) continue;
      const int challenge = store.GetInt(Keys::INT_DAILY_CHALLENGE_TYPE);
      engine::TapControl(*world, kButtons[i]);
      if (!store.GetInt(kClaimed[i])) continue;
      ++report.missionsCompleted;
      if (i == 0) {
        report.missionChipsK += MissionManager::kChipReward;
      } else {
        report.missionGems += i == 1 ? MissionManager::kGemReward : MissionManager::ChallengeReward(challenge);
      }
      Account();
      return;
    }
    engine::TapControl(*world, "missionCloseButton");
  }

  // One purchase or choice; the shop's close button comes with the popup answers.
  void Shop() {
    shopOpen = false;
    const auto& store = world->settings();
    const int available = store.GetInt(Keys::INT_AVAILABLE_CHIP_SKIN);
    const int gems = GemManager::Instance ? GemManager::Instance->Amount : 0;
    const std::string unlock = "unlockButton" + std::to_string(available);
    if (available < static_cast<int>(SkinCatalog::kSkins.size()) &&
        gems >= SkinCatalog::kSkins[static_cast<std::size_t>(available)].price && engine::CanTap(*world, unlock)) {
      engine::TapControl(*world, unlock);
      return;
    }
    if (available <= 0) return;
    const int next = (store.GetInt(Keys::INT_CHIP_SKIN_INDEX) + 1) % available;
    engine::TapControl(*world, "selectButton" + std::to_string(next));
  }

  // --- the lobby --------------------------------------------------------------------------

  Idle Lobby() {
    if (levelPresses < opt.level) {
      if (!Tap(refs.tableUp)) return Idle::Yes;
      ++levelPresses;
      return Idle::No;
    }
    if (!census.Settle(*world, Now(), launchTime)) return Idle::No;  // it counts frames
    if (opt.restartEachDay && Now() >= launcher.NextDayAt()) {
      Relaunch();
      return Idle::No;
    }
    bool firstLook = false;
    if (!missionsTried) {  // once a visit: the store is no place to look every frame
      missionsTried = firstLook = true;
      if (MissionClaimable()) {
        Tap(refs.missionButton);
        return Idle::No;
      }
    }
    if (opt.visitShop && !shopTried) {
      shopTried = true;
      if (engine::CanTap(*world, "chipShopButton")) {
        engine::TapControl(*world, "chipShopButton");
        shopOpen = true;
        return Idle::No;
      }
    }
    const bool waited = waitingForWallet;
    if (!WalletPays()) return !firstLook && waited && waitingForWallet ? Idle::WaitingForWallet : Idle::No;
    lastProgress = Now();
    if (!opt.freeMode && LifeManager::Instance && LifeManager::Instance->HpCount() <= 0)  // the video is on
      return firstLook ? Idle::No : Idle::Progressing;
    if (Tap(opt.freeMode ? refs.freeMode : refs.play)) {
      Account();
      return Idle::No;
    }
    return firstLook ? Idle::No : Idle::Progressing;
  }

  // Whether the wallet covers the buy-in; if not, waits for its recovery, or stops the run
  // when recovery cannot get there.
  bool WalletPays() {
    const int buyIn = TableManager::Instance->BuyInAmount;
    const int wallet = ChipManager::Instance->GetNumChip();
    if (wallet >= buyIn) {
      waitingForWallet = false;
      return true;
    }
    if (!RecoveryCanReach(wallet, buyIn)) {
      run.Stop("the wallet (" + std::to_string(wallet) + "K) cannot pay the buy-in (" + std::to_string(buyIn) +
               "K) and its recovery stops at " + std::to_string(ChipManager::MAX_CHIPS) +
               "K; give it more with --wallet");
      return false;
    }
    if (!waitingForWallet) {
      ++Report().walletWaits;
      waitStart = Now();
    }
    waitingForWallet = true;
    if (Now() - waitStart > 2.0 * ChipManager::kRecoverIntervalSeconds + 60) {
      run.Stop("the wallet did not recover within " + std::to_string(2 * ChipManager::kRecoverIntervalSeconds + 60) +
               " virtual seconds");
      return false;
    }
    Report().walletWaitVirtualSeconds += dt;
    return false;
  }

  // --- the run ----------------------------------------------------------------------------

  // Jumps over the frames in which neither the game nor the player would do anything: up
  // to the next one in which the world has work or one of the run's own time limits
  // falls. What the skipped frames would have counted is counted as they would have.
  void Skip(Idle idle) {
    if (recorder.Waiting()) return;
    constexpr std::int64_t kMostFrames = std::int64_t{1} << 22;
    std::int64_t n = world->FramesToSkip(dt, kMostFrames);
    const engine::Clock& clock = world->clock();
    auto before = [&](auto&& due) {
      if (n > 0) n = std::min(n, clock.FramesUntil(dt, n, due) - 1);
    };
    // The same tests as Observe's and Lobby's, on the clock as it will be.
    if (!waitingForWallet) before([&](const engine::Clock& c) { return c.Time() - lastProgress > opt.stuckSeconds; });
    before([&](const engine::Clock& c) { return recorder.TooLongAt(c.Time()); });
    if (waitingForWallet)
      before([&](const engine::Clock& c) { return c.Time() - waitStart > 2.0 * ChipManager::kRecoverIntervalSeconds + 60; });
    if (opt.restartEachDay) before([&](const engine::Clock& c) { return c.Time() >= launcher.NextDayAt(); });
    if (n <= 0) return;
    world->SkipFrames(n, dt);
    framesSkipped += n;
    if (idle == Idle::WaitingForWallet)
      for (std::int64_t i = 0; i < n; ++i) Report().walletWaitVirtualSeconds += dt;
    if (idle == Idle::Progressing) lastProgress = Now();
  }

  std::int64_t Play(std::int64_t hands) {
    const std::int64_t before = Report().handsPlayed;
    const std::int64_t target = before + hands;
    const auto t0 = std::chrono::steady_clock::now();
    while (!Stopped() && Report().handsPlayed < target) {
      world->Step(dt);
      ++framesStepped;
      Observe();
      const Idle idle = Drive();
      // Not past the last hand: the run ends on the frame that finished it.
      if (!opt.everyFrame && idle != Idle::No && !Stopped() && Report().handsPlayed < target) Skip(idle);
    }
    realTime += std::chrono::steady_clock::now() - t0;
    return Report().handsPlayed - before;
  }
};

Simulator::Simulator(SimOptions options, const std::function<void(Simulator&)>& setup)
    : impl_(std::make_unique<Impl>(std::move(options), *this)) {
  if (setup) setup(*this);
  impl_->Launch(impl_->opt.start);
}
Simulator::~Simulator() = default;

std::int64_t Simulator::Play(std::int64_t hands) { return impl_->Play(hands); }
bool Simulator::Stopped() const { return impl_->Stopped(); }

SimReport Simulator::Report() const {
  SimReport r = impl_->run.report;
  r.playerBuyIns = impl_->ledger.counts().playerBuyIns;
  r.walletRecoveries = impl_->ledger.counts().walletRecoveries;
  r.realSeconds = std::chrono::duration<double>(impl_->realTime).count();
  r.framesStepped = impl_->framesStepped;
  r.virtualFrames = impl_->framesStepped + impl_->framesSkipped;
  r.virtualSeconds = impl_->launcher.FinishedSeconds() + (impl_->world ? impl_->Now() : 0);
  return r;
}

engine::World& Simulator::World() { return *impl_->world; }
Census Simulator::LobbyBaseline() const { return impl_->census.Baseline(); }
Census Simulator::LastLobbyCensus() const { return impl_->census.Last(); }
std::int64_t Simulator::LobbyVisits() const { return impl_->census.Visits(); }
std::size_t Simulator::PeakObjectCount() const { return impl_->peakObjects; }

}  // namespace sim
