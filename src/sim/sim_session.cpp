#include "sim/sim_session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "economy/chip_manager.h"
#include "game/keys.h"
#include "economy/life_manager.h"
#include "economy/mission_manager.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/settings_store.h"
#include "engine/widgets.h"
#include "engine/world.h"
#include "game/table_rules.h"
#include "host/ad_manager.h"
#include "host/java_activity_emulator.h"
#include "rules/card.h"
#include "scene/game_scene.h"
#include "sim/scripted_player.h"
#include "table/bank.h"
#include "table/game_play_manager.h"
#include "table/game_result_panel.h"
#include "table/player.h"
#include "table/profile.h"
#include "table/table_manager.h"
#include "ui/popup_manager.h"
#include "ui/shell_links.h"

namespace sim {

using CorvalenGame::TexasHoldEm::Bank;
using CorvalenGame::TexasHoldEm::Board;
using CorvalenGame::TexasHoldEm::CardFace;
using CorvalenGame::TexasHoldEm::GamePlayManager;
using CorvalenGame::TexasHoldEm::GameResultPanel;
using CorvalenGame::TexasHoldEm::GameState;
using CorvalenGame::TexasHoldEm::Player;
using CorvalenGame::TexasHoldEm::PopupManager;
using CorvalenGame::TexasHoldEm::Profile;
using CorvalenGame::TexasHoldEm::TableManager;

namespace {

constexpr std::size_t kViolationsKept = 20;
constexpr double kLobbySettleSeconds = 10;  // transients (popups, fades, flights) end well within this
constexpr int kStableFrames = 60;
constexpr int kCensusEveryFrames = 6;
constexpr int kRaisesBeforeAllIn = 3;  // the player's fourth raise in a street goes all in
constexpr double kStartupSettleSeconds = 10;  // the level info panel shows for 8 s

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

Street StreetOf(GamePlayManager::State state) {
  switch (state) {
    case GamePlayManager::State::Flop: return Street::Flop;
    case GamePlayManager::State::Turn: return Street::Turn;
    case GamePlayManager::State::River: return Street::River;
    default: return Street::Preflop;
  }
}

bool PlayerTakesPot(GameState s) { return s == GameState::PlayerWin || s == GameState::BankFold; }

// Recovery adds 500 while the wallet is below 1000; this is the most it can come to.
bool RecoveryCanReach(int wallet, int buyIn) {
  while (wallet < ChipManager::MAX_CHIPS) wallet += ChipManager::kRecoverAmount;
  return wallet >= buyIn;
}

// The earliest moment a kept store can have been written at: the wallet saves its next
// refill three minutes ahead of the clock, the missions their day.
engine::DateTime ResumeTime(const engine::SettingsStore& store, engine::DateTime wanted) {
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

std::vector<CardFace> Faces(const std::vector<engine::Handle<CorvalenGame::TexasHoldEm::Card>>& cards) {
  std::vector<CardFace> out;
  for (const auto& c : cards)
    if (c) out.push_back(CardFace{c->points, c->type});
  return out;
}

}  // namespace

struct Simulator::Impl {
  // A control resolved once per launch: the press goes to its full path, which the world
  // finds without searching the scene.
  struct Control {
    engine::GameObject* object = nullptr;
    engine::Button* button = nullptr;
    engine::CanvasGroup* group = nullptr;
    std::string path;
  };

  // What the chip accounting compares from one check to the next.
  struct Chips {
    bool valid = false;
    bool tableOpen = false;
    int wallet = 0;
    int playerStack = 0;
    int bankStack = 0;
    int pot = 0;
    double recoverDue = 0;  // seconds on DateTime's scale
    long long Total() const { return wallet + (tableOpen ? static_cast<long long>(playerStack) + bankStack + pot : 0); }
  };

  struct PendingBankAction {
    bool active = false;
    HandAction::Kind kind = HandAction::Kind::Call;
    Street street = Street::Preflop;
    int bankBetBefore = 0;
  };

  SimOptions opt;
  Simulator& owner;
  SimReport report;
  sim::Strategy strategy;
  engine::Random strategyRandom;
  double dt;
  std::chrono::steady_clock::duration realTime{};
  bool stopped = false;

  std::unique_ptr<engine::World> world;
  std::map<std::string, engine::SettingsStore::Value> carriedStore;  // the in-memory store across restarts
  bool firstLaunch = true;
  std::uint64_t launches = 0;
  double finishedWorldsSeconds = 0;
  double nextDayAt = 0;  // world time of the next midnight on the virtual wall clock
  double launchTime = 0;

  GamePlayManager* game = nullptr;
  GameResultPanel* panel = nullptr;
  Player* player = nullptr;
  Bank* bank = nullptr;
  Board* board = nullptr;
  Profile* profile = nullptr;
  engine::GameObject* bankActionAnchor = nullptr;
  std::unique_ptr<sim::ScriptedPlayer> scripted;
  Control play, freeMode, callOrCheck, raise, fold, maxRaise, closeResult, ticketVideo, tableUp, missionButton, leave;
  engine::GameObject* popupBackground = nullptr;
  engine::CanvasGroup* popupGroup = nullptr;
  engine::GameObject* gemWaitingPanel = nullptr;
  engine::Log::Sink previousSink;

  // The hand in progress.
  bool handOpen = false;
  bool resultSeen = false;
  bool blindsSeen = false;
  bool tooLongReported = false;
  bool lastPlayerActionRaise = false;
  bool leaving = false;     // the leave button was pressed; the table is about to close
  int handsAtTable = 0;
  double handStart = 0;
  HandRecord record;
  PendingBankAction pendingBank;

  // Accounting.
  Chips chips;
  Chips carriedChips;  // the lobby's wallet when the game was left, for the restart to match
  long long pendingDelta = 0;  // chips the rules add between two checks (bank buy-ins, rewards)
  GameState lastVerdict = GameState::Normal;

  // The lobby.
  bool lobbySettled = false;
  bool baselineSet = false;
  double lobbySince = 0;
  int stableFrames = 0;
  int settleFrames = 0;
  Census baseline, lastCensus;
  std::int64_t lobbyVisits = 0;
  int levelPresses = 0;
  bool waitingForWallet = false;
  bool videoPending = false;
  bool missionsTried = false;
  std::size_t peakObjects = 0;
  std::size_t flushCount = 0;
  const engine::SettingsStore* flushedStore = nullptr;
  double lastProgress = 0;
  double waitStart = 0;

  Impl(SimOptions o, Simulator& s)
      : opt(std::move(o)),
        owner(s),
        strategy(MakeStrategy(opt.strategy)),
        strategyRandom(opt.seed ^ 0x9e3779b97f4a7c15ull),
        dt(1.0 / std::max(1, opt.fps)) {
    report.strategy = StrategyName(opt.strategy);
    report.level = opt.level;
    report.freeMode = opt.freeMode;
    report.fps = opt.fps;
    report.seed = opt.seed;
    previousSink = engine::Log::SetSink([this](std::string_view line) { OnLog(line); });
  }

  ~Impl() {
    Shutdown();
    engine::Log::SetSink(std::move(previousSink));
  }

  double Now() const { return world->clock().Time(); }

  void Violation(std::string what) {
    ++report.invariantViolations;
    if (report.violations.size() < kViolationsKept)
      report.violations.push_back("hand " + std::to_string(report.handsPlayed + (handOpen && !resultSeen ? 1 : 0)) +
                                  ": " + what);
  }

  void Stop(std::string why) {
    if (stopped) return;
    stopped = true;
    report.stoppedEarly = std::move(why);
  }

  // --- launching and restarting the game ------------------------------------------------

  void Launch(engine::DateTime start) {
    world = std::make_unique<engine::World>();
    world->clock().UseVirtualTime(start);
    if (!opt.dataDir.empty()) {
      std::error_code ec;
      std::filesystem::create_directories(opt.dataDir, ec);
      world->SetSettings(std::make_unique<engine::SettingsStore>(opt.dataDir / engine::kSettingsFileName));
    } else {
      auto& store = world->settings();
      for (const auto& [key, value] : carriedStore) {
        if (auto* i = std::get_if<std::int32_t>(&value)) store.SetInt(key, *i);
        else if (auto* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
        else store.SetString(key, std::get<std::string>(value));
      }
    }
    if (firstLaunch) {
      // A kept folder carries on from where its last run got to on the virtual calendar,
      // or the wallet's refill and the mission day would lie in the future.
      const engine::DateTime resume = ResumeTime(world->settings(), start);
      if (resume != start) world->clock().UseVirtualTime(resume);
      if (opt.wallet) {
        world->settings().SetInt(Keys::INT_NUM_CHIP, *opt.wallet);
        world->settings().Flush();
      }
    }
    firstLaunch = false;
    flushedStore = &world->settings();
    flushCount = world->settings().FlushCount();
    if (owner.onLaunch) owner.onLaunch(world->settings());

    CorvalenGame::Core::ShellLinks::Reset();
    scene::GameOptions go;
    go.seed = opt.seed + 7919 * launches++;
    go.standAlone = true;
    scene::BuildGameScene(*world, go);
    Resolve();
    sim::ScriptedPlayer::Options so;
    so.playFromLobby = false;
    so.freeMode = opt.freeMode;
    so.seed = opt.seed;
    scripted = std::make_unique<sim::ScriptedPlayer>(*world, strategy, so);

    const engine::DateTime started = world->clock().Now();
    const engine::DateTime midnight{started.year, started.month, started.day, 0, 0, 0};
    nextDayAt = static_cast<double>(midnight.AddSeconds(86400).ToSeconds() - started.ToSeconds());
    launchTime = Now();
    lastProgress = Now();
    handOpen = resultSeen = leaving = false;
    handsAtTable = 0;
    pendingBank = {};
    lobbySettled = baselineSet = false;
    lobbySince = Now();
    stableFrames = 0;
    levelPresses = 0;
    videoPending = false;
    missionsTried = false;
    // A restart must find the wallet the game left: the accounting carries on from there.
    chips = carriedChips;
    carriedChips = {};
    pendingDelta = 0;

    world->Step(dt);  // start-up: every Start, the emulated host's launch messages
    Observe();
  }

  void Shutdown() {
    if (!world) return;
    finishedWorldsSeconds += Now();
    // Leaving the game flushes the store, as the platform does when an app goes away.
    if (world->settings().Flush() && !opt.dataDir.empty() && owner.onFlush) owner.onFlush(world->settings());
    if (opt.dataDir.empty()) carriedStore = world->settings().Entries();
    if (chips.valid && !chips.tableOpen) carriedChips = chips;
    scripted.reset();
    game = nullptr;
    world.reset();
    CorvalenGame::Core::ShellLinks::Reset();
  }

  void Relaunch() {
    const engine::DateTime now = world->clock().Now();
    Shutdown();
    ++report.relaunches;
    Launch(now);
  }

  Control Resolve(std::string_view name) {
    Control c;
    c.object = world->Find(name);
    if (!c.object) return c;
    c.button = c.object->GetComponent<engine::Button>();
    c.group = c.object->GetComponent<engine::CanvasGroup>();
    std::vector<std::string_view> parts;
    for (const engine::GameObject* o = c.object; o; o = o->parent()) parts.push_back(o->name());
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
      if (!c.path.empty()) c.path += '/';
      c.path += *it;
    }
    if (world->Find(c.path) != c.object) c.path = std::string(name);  // a clash on the way: search instead
    return c;
  }

  template <typename T>
  T* FindComponent(std::string_view name) {
    engine::GameObject* o = world->Find(name);
    return o ? o->GetComponent<T>() : nullptr;
  }

  void Resolve() {
    game = FindComponent<GamePlayManager>("GamePlayManager");
    panel = game ? game->gameResultPanel : nullptr;
    player = game ? game->player : nullptr;
    bank = game ? game->bank : nullptr;
    board = game ? game->board : nullptr;
    profile = FindComponent<Profile>("opponentProfile");
    bankActionAnchor = game ? game->bankActionTransform : nullptr;
    play = Resolve("playButton");
    freeMode = Resolve("freeModeButton");
    callOrCheck = Resolve("callOrCheckButton");
    raise = Resolve("raiseButton");
    fold = Resolve("foldButton");
    maxRaise = Resolve("maxRaiseButton");
    closeResult = Resolve("closeResultButton");
    ticketVideo = Resolve("ticketVideoButton");
    tableUp = Resolve("tableUpButton");
    missionButton = Resolve("missionButton");
    leave = Resolve("leaveButton");
    popupBackground = world->Find("popupBackground");
    popupGroup = popupBackground ? popupBackground->GetComponent<engine::CanvasGroup>() : nullptr;
    gemWaitingPanel = world->Find("gemWaitingPanel");
    if (!game || !panel || !player || !bank || !board || !callOrCheck.object || !play.object)
      Stop("the scene lacks the table controller or its controls");
  }

  // --- pressing ---------------------------------------------------------------------------

  // The same test as the scripted player's, on the resolved objects.
  bool Reachable(const Control& c) const { return c.object && c.button && engine::CanTap(*world, *c.object); }

  bool Tap(const Control& c) { return c.object && c.button && engine::TapControl(*world, *c.object); }

  // --- the log: the game's own lines mark the moments the simulator counts ---------------

  void OnLog(std::string_view line) {
    if (!world || !game) return;
    if (line == "DealInitialCard") return HandStarted();
    if (StartsWith(line, "FirebaseEvent: ")) {
      const std::string_view event = line.substr(15);
      if (StartsWith(event, "game_result_")) return HandResult();
      if (event == "velto_interstitial_call") ++report.interstitialRequests;
      else if (event == "velto_ignore_interstitial_while_CD") ++report.interstitialsSkippedByCooldown;
      else if (event == "velto_ignore_interstitial_after_RV") ++report.interstitialsSkippedAfterVideo;
      else if (StartsWith(event, "new_table_buy_in_")) ++report.tablesOpened;
      return;
    }
    // The game's own words for what must never happen in a sound run.
    for (std::string_view fault : {"Routine ended by exception", "Settings flush failed", "SpawnOneCard: the deck is empty"})
      if (StartsWith(line, fault)) return Violation("the game wrote \"" + std::string(line) + "\"");
    if (line == "showAdIfNecessary") ++report.interstitialsShown;
    else if (line == "Add game play Hp") ++report.ticketsSpent;
    else if (line == "ShowRewardedVideo: 40") ++report.refillVideosWatched;
    else if (line == "Fold") BankActed(HandAction::Kind::Fold);
    else if (line == "Check") BankActed(HandAction::Kind::Check);
    else if (line == "Call") BankActed(HandAction::Kind::Call);
    else if (line == "Raise") BankActed(HandAction::Kind::Raise);
  }

  void HandStarted() {
    if (handOpen && !resultSeen) Violation("the hand ended without a result");
    if (!chips.tableOpen || !game->IsTableOpen()) handsAtTable = 0;
    handOpen = true;
    resultSeen = false;
    blindsSeen = false;
    tooLongReported = false;
    lastPlayerActionRaise = false;
    pendingBank = {};
    handStart = Now();
    lastProgress = Now();

    auto* tables = TableManager::Instance;
    const int buyIn = tables ? tables->BuyInAmount : 0;
    record = HandRecord{};
    record.number = report.handsPlayed + 1;
    record.date = world->clock().Now();
    record.level = tables ? tables->cursor : 0;
    record.freeMode = game->IsFreeMode;
    record.bigBlind = tables ? tables->BigBlindAmount : 0;
    record.smallBlind = record.bigBlind / 2;
    record.playerStack = player->carriedChipAmount;
    record.bankStack = bank->carriedChipAmount;
    // The bank buys in again at a deal when its stack is down to 40 % of a buy-in: chips
    // the rules create. A table opened just now starts from full stacks.
    if (chips.valid && chips.tableOpen && TableRules::NeedsRebuy(chips.bankStack, buyIn)) {
      pendingDelta += buyIn;
      record.bankBoughtIn = true;
      ++report.bankBuyIns;
    }
  }

  void BankActed(HandAction::Kind kind) {
    if (!handOpen || resultSeen) return;
    const Street street = StreetOf(game->state);
    if (kind == HandAction::Kind::Fold || kind == HandAction::Kind::Check) {
      record.actions.push_back({street, Seat::Bank, kind, 0, bank->carriedChipAmount == 0});
      return;
    }
    // Its bet lands right after the line; the frame's end reads it.
    pendingBank = {true, kind, street, game->bankBetAmount};
  }

  void FinishBankAction() {
    if (!pendingBank.active) return;
    pendingBank.active = false;
    record.actions.push_back({pendingBank.street, Seat::Bank, pendingBank.kind,
                              game->bankBetAmount - pendingBank.bankBetBefore, bank->carriedChipAmount == 0});
  }

  void HandResult() {
    if (!handOpen) {
      Violation("a result with no hand dealt");
      return;
    }
    if (resultSeen) {
      Violation("a second result for the hand");
      return;
    }
    FinishBankAction();
    resultSeen = true;
    lastProgress = Now();
    const GameState verdict = game->gameModel.GetGameState();
    if (Now() - handStart > opt.maxHandSeconds && !tooLongReported)
      Violation("the hand took " + std::to_string(static_cast<long long>(Now() - handStart)) + " virtual seconds");

    record.result = verdict;
    record.playerBet = game->playerBetAmount;
    record.bankBet = game->bankBetAmount;
    record.showdown = verdict == GameState::PlayerWin || verdict == GameState::BankWin || verdict == GameState::Tie;
    record.playerHand = player->GetHandType();
    record.bankHand = bank->GetHandType();
    record.playerCards = Faces(player->cards);
    record.bankCards = Faces(bank->cards);
    record.board = Faces(board->boardCards);
    if (profile && profile->txName && !profile->txName->text.empty()) record.bankName = profile->txName->text;

    switch (verdict) {
      case GameState::PlayerWin: ++report.playerWins; break;
      case GameState::BankWin: ++report.playerLosses; break;
      case GameState::Tie: ++report.ties; break;
      case GameState::PlayerFold: ++report.playerFolds; break;
      case GameState::BankFold:
        ++report.bankFolds;
        if (lastPlayerActionRaise) ++report.bankFoldsToRaises;
        break;
      case GameState::Normal: Violation("a result without a verdict"); break;
    }
    if (record.showdown) ++report.showdowns;
    report.chipsWon += record.PlayerNet();
    if (PlayerTakesPot(verdict)) report.gemsEarned += panel->rewardGemAmount;
    lastVerdict = verdict;
    ++report.handsPlayed;
    ++handsAtTable;
    peakObjects = std::max(peakObjects, world->ObjectCount());
    if (owner.onHand) owner.onHand(record);
  }

  // --- per frame: the hand record, the chips, the store ----------------------------------

  void Observe() {
    if (stopped || !game) return;
    FinishBankAction();
    if (handOpen && !resultSeen) {
      if (!blindsSeen && (game->playerBetAmount > 0 || game->bankBetAmount > 0)) {
        blindsSeen = true;
        record.actions.push_back({Street::Preflop, Seat::Player, HandAction::Kind::SmallBlind, game->playerBetAmount,
                                  player->carriedChipAmount == 0});
        record.actions.push_back({Street::Preflop, Seat::Bank, HandAction::Kind::BigBlind, game->bankBetAmount,
                                  bank->carriedChipAmount == 0});
      }
      if (!tooLongReported && Now() - handStart > opt.maxHandSeconds) {
        tooLongReported = true;
        Violation("the hand is still running after " + std::to_string(static_cast<long long>(opt.maxHandSeconds)) +
                  " virtual seconds");
      }
    }
    Account();
    if (!waitingForWallet && Now() - lastProgress > opt.stuckSeconds)
      Stop("nothing happened for " + std::to_string(static_cast<long long>(opt.stuckSeconds)) +
           " virtual seconds (table open: " + (game->IsTableOpen() ? "yes" : "no") + ")");
  }

  void CheckFlush() {
    const engine::SettingsStore& store = world->settings();
    if (&store == flushedStore && store.FlushCount() == flushCount) return;
    flushedStore = &store;
    flushCount = store.FlushCount();
    if (owner.onFlush) owner.onFlush(store);
  }

  Chips ReadChips() const {
    Chips c;
    auto* wallet = ChipManager::Instance;
    c.valid = wallet && wallet->IsInitialized();
    if (!c.valid) return c;
    c.tableOpen = game->IsTableOpen();
    c.wallet = wallet->GetNumChip();
    c.playerStack = player->carriedChipAmount;
    c.bankStack = bank->carriedChipAmount;
    c.pot = game->playerBetAmount + game->bankBetAmount;
    c.recoverDue = chips.recoverDue;
    return c;
  }

  // Chips are conserved: wallet, stacks and pot change only by the bank's own buy-ins,
  // the wallet's recoveries, mission rewards, and the bank's stack leaving with the bank.
  void Account() {
    CheckFlush();
    // Most frames move no chip at all; compared field by field, straight from the game.
    if (chips.valid && pendingDelta == 0 && ChipManager::Instance->GetNumChip() == chips.wallet &&
        game->IsTableOpen() == chips.tableOpen && player->carriedChipAmount == chips.playerStack &&
        bank->carriedChipAmount == chips.bankStack && game->playerBetAmount + game->bankBetAmount == chips.pot)
      return;
    Chips now = ReadChips();
    if (!now.valid) return;
    if (!chips.valid) {
      now.recoverDue = ChipManager::Instance->RecoverTime().ToSeconds();
      chips = now;
      pendingDelta = 0;
      return;
    }
    long long expected = chips.Total() + pendingDelta;
    pendingDelta = 0;
    const int buyIn = TableManager::Instance ? TableManager::Instance->BuyInAmount : 0;
    if (!chips.tableOpen && now.tableOpen) expected += buyIn;  // the bank's stack, from nothing
    if (chips.tableOpen && !now.tableOpen) {
      // The bank leaves with its chips; so do the bets of a hand the player walked out of.
      expected -= static_cast<long long>(chips.bankStack) + chips.pot;
      TableClosed();
      if (lastVerdict == GameState::PlayerWin && chips.playerStack + chips.bankStack >= TableRules::kOpponentLeavesAtBuyIns * buyIn) ++report.opponentLeft;
      lobbySettled = false;
      lobbySince = Now();
      missionsTried = false;
    }
    if (chips.tableOpen && now.tableOpen && chips.wallet - now.wallet == buyIn) ++report.playerBuyIns;
    if (now.wallet != chips.wallet) {
      now.recoverDue = ChipManager::Instance->RecoverTime().ToSeconds();
      const double moved = now.recoverDue - chips.recoverDue;
      const long long steps = std::llround(moved / ChipManager::kRecoverIntervalSeconds);
      if (chips.wallet < ChipManager::MAX_CHIPS && steps > 0 &&
          std::abs(moved - static_cast<double>(steps) * ChipManager::kRecoverIntervalSeconds) < 0.5) {
        expected += steps * ChipManager::kRecoverAmount;
        report.walletRecoveries += steps;
      }
    }
    if (now.Total() != expected)
      Violation("chips not conserved: " + std::to_string(now.Total()) + " at the table and in the wallet, " +
                std::to_string(expected) + " expected (wallet " + std::to_string(now.wallet) + ", stacks " +
                std::to_string(now.playerStack) + "/" + std::to_string(now.bankStack) + ", pot " +
                std::to_string(now.pot) + ")");
    chips = now;
  }

  void TableClosed() {
    handsAtTable = 0;
    if (!leaving) return;
    leaving = false;
    ++report.tablesLeft;
    if (handOpen && !resultSeen) {
      // Walking out ends the hand without a verdict: not a fault, and not a hand played.
      handOpen = false;
      pendingBank = {};
      ++report.handsAbandoned;
    }
  }

  // --- the player -------------------------------------------------------------------------

  void Drive() {
    if (stopped || !game) return;
    auto* popups = PopupManager::Instance;
    if (engine::GameObject* open = popups ? popups->popupOpened.Get() : nullptr) {
      // A popup takes taps once its darkened background has faded in.
      if (popupGroup && !popupGroup->interactable) return;
      if (open->name() == "MissionPopup") ClaimMissions();
      else if (!scripted->Act().empty()) Account();
      return;
    }
    if (!opt.freeMode && LifeManager::Instance) {
      if (LifeManager::Instance->HpCount() > 0) {
        videoPending = false;
      } else if (!videoPending && Tap(ticketVideo)) {
        videoPending = true;  // the host refills the tickets once the video has played
        return;
      }
    }
    // The middle button takes input once its fade-in is over: the player's turn.
    if (callOrCheck.group && callOrCheck.group->interactable && Reachable(callOrCheck)) {
      if (opt.leaveAfterHands > 0 && handsAtTable >= opt.leaveAfterHands && !leaving && Tap(leave)) {
        leaving = true;  // the leave dialog's Yes comes with the popup answers
        return;
      }
      return TakeTurn();
    }
    if (panel->IsShowingResult()) {
      if (closeResult.object && closeResult.object->activeInHierarchy() && Tap(closeResult)) Account();
      return;
    }
    if (!game->IsTableOpen()) Lobby();
  }

  void TakeTurn() {
    const sim::Situation s = scripted->Read();
    const int playerBetBefore = game->playerBetAmount;
    const int bankBetBefore = game->bankBetAmount;
    const Street street = StreetOf(game->state);
    sim::Choice choice = strategy(s, strategyRandom);
    // Nothing in the game ends a war of minimum raises, and the bank re-raises a strong
    // hand every time: a person would push instead of pressing Raise for minutes.
    if (choice == sim::Choice::Raise && RaisesThisStreet(street) >= kRaisesBeforeAllIn) choice = sim::Choice::AllIn;
    bool pressed = false;
    switch (choice) {
      case sim::Choice::Fold:
        pressed = Tap(s.toCall > 0 ? fold : callOrCheck);  // never fold when checking is free
        break;
      case sim::Choice::Raise:
        pressed = Tap(raise) || Tap(callOrCheck);
        break;
      case sim::Choice::AllIn:
        if (Reachable(maxRaise) && Reachable(raise)) {
          Tap(maxRaise);
          pressed = Tap(raise);
        } else {
          pressed = Tap(callOrCheck);
        }
        break;
      case sim::Choice::CheckCall: pressed = Tap(callOrCheck); break;
    }
    if (!pressed) return;
    HandAction a{street, Seat::Player, HandAction::Kind::Check, 0, player->carriedChipAmount == 0};
    const int put = game->playerBetAmount - playerBetBefore;
    if (game->gameModel.GetGameState() == GameState::PlayerFold) a.kind = HandAction::Kind::Fold;
    else if (put == 0) a.kind = HandAction::Kind::Check;
    else if (playerBetBefore + put <= bankBetBefore) a.kind = HandAction::Kind::Call;
    else a.kind = HandAction::Kind::Raise;
    a.amount = put;
    lastPlayerActionRaise = a.kind == HandAction::Kind::Raise;
    if (lastPlayerActionRaise) ++report.playerRaises;
    if (handOpen && !resultSeen) record.actions.push_back(a);
    Account();
  }

  int RaisesThisStreet(Street street) const {
    int n = 0;
    for (const HandAction& a : record.actions)
      if (a.seat == Seat::Player && a.street == street && a.kind == HandAction::Kind::Raise) ++n;
    return n;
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
    for (int i = 0; i < 3; ++i) {
      if (store.GetInt(kClaimed[i]) || !engine::CanTap(*world, kButtons[i])) continue;
      const int challenge = store.GetInt(Keys::INT_DAILY_CHALLENGE_TYPE);
      engine::TapControl(*world, kButtons[i]);
      if (!store.GetInt(kClaimed[i])) continue;
      ++report.missionsCompleted;
      if (i == 0) {
        pendingDelta += MissionManager::kChipReward;
        report.missionChips += MissionManager::kChipReward;
      } else {
        report.missionGems += i == 1 ? MissionManager::kGemReward : MissionManager::ChallengeReward(challenge);
      }
      Account();
      return;
    }
    engine::TapControl(*world, "missionCloseButton");
  }

  // --- the lobby --------------------------------------------------------------------------

  Census CensusNow() const {
    Census c;
    c.objects = world->ObjectCount();
    std::size_t timers = 0;
    if (LifeManager::Instance && LifeManager::Instance->IsCountingDown()) ++timers;
    if (auto* host = CorvalenGame::Core::JavaActivityEmulator::Instance; host && host->IsCountingDown()) ++timers;
    if (auto* ads = CorvalenGame::Core::AdManager::Instance; ads && ads->timer > 0) ++timers;
    const std::size_t routines = world->RoutineCount();
    c.routines = routines > timers ? routines - timers : 0;
    return c;
  }

  // Between tables the scene must come back to what the lobby had after start-up.
  bool SettleLobby() {
    if (lobbySettled) return true;
    if (++settleFrames % kCensusEveryFrames != 0) return false;  // counting the scene walks all of it
    const Census c = CensusNow();
    if (!baselineSet) {
      stableFrames = c == lastCensus ? stableFrames + kCensusEveryFrames : 0;
      lastCensus = c;
      if (stableFrames < kStableFrames || Now() - launchTime < kStartupSettleSeconds) return false;
      baseline = c;
      baselineSet = true;
      return Settled(c);
    }
    lastCensus = c;
    if (c == baseline) {
      ++lobbyVisits;
      return Settled(c);
    }
    if (Now() - lobbySince < kLobbySettleSeconds) return false;
    Violation("the lobby holds " + std::to_string(c.objects) + " objects and " + std::to_string(c.routines) +
              " routines, not the " + std::to_string(baseline.objects) + " and " + std::to_string(baseline.routines) +
              " it had after start-up");
    ++lobbyVisits;
    return Settled(c);
  }

  bool Settled(const Census& c) {
    lobbySettled = true;
    if (owner.onLobbySettled) owner.onLobbySettled(c);
    return true;
  }

  void Lobby() {
    if (levelPresses < opt.level) {
      if (Tap(tableUp)) ++levelPresses;
      return;
    }
    if (!SettleLobby()) return;
    if (opt.restartEachDay && Now() >= nextDayAt) return Relaunch();
    if (!missionsTried) {  // once a visit: the store is no place to look every frame
      missionsTried = true;
      if (MissionClaimable()) {
        Tap(missionButton);
        return;
      }
    }
    const int buyIn = TableManager::Instance->BuyInAmount;
    const int wallet = ChipManager::Instance->GetNumChip();
    if (wallet < buyIn) {
      if (!RecoveryCanReach(wallet, buyIn))
        return Stop("the wallet (" + std::to_string(wallet) + "K) cannot pay the buy-in (" + std::to_string(buyIn) +
                    "K) and its recovery stops at " + std::to_string(ChipManager::MAX_CHIPS) +
                    "K; give it more with --wallet");
      if (!waitingForWallet) {
        ++report.walletWaits;
        waitStart = Now();
      }
      waitingForWallet = true;
      if (Now() - waitStart > 2.0 * ChipManager::kRecoverIntervalSeconds + 60)
        return Stop("the wallet did not recover within " +
                    std::to_string(2 * ChipManager::kRecoverIntervalSeconds + 60) + " virtual seconds");
      report.walletWaitSeconds += dt;
      return;
    }
    waitingForWallet = false;
    lastProgress = Now();
    if (!opt.freeMode && LifeManager::Instance && LifeManager::Instance->HpCount() <= 0) return;  // the video is on
    if (Tap(opt.freeMode ? freeMode : play)) Account();
  }

  // --- the run ----------------------------------------------------------------------------

  std::int64_t Play(std::int64_t hands) {
    const std::int64_t before = report.handsPlayed;
    const std::int64_t target = before + hands;
    const auto t0 = std::chrono::steady_clock::now();
    while (!stopped && report.handsPlayed < target) {
      world->Step(dt);
      Observe();
      Drive();
    }
    realTime += std::chrono::steady_clock::now() - t0;
    return report.handsPlayed - before;
  }
};

Simulator::Simulator(SimOptions options, const std::function<void(Simulator&)>& setup)
    : impl_(std::make_unique<Impl>(std::move(options), *this)) {
  if (setup) setup(*this);
  impl_->Launch(impl_->opt.start);
}
Simulator::~Simulator() = default;

std::int64_t Simulator::Play(std::int64_t hands) { return impl_->Play(hands); }
bool Simulator::Stopped() const { return impl_->stopped; }

SimReport Simulator::Report() const {
  SimReport r = impl_->report;
  r.realSeconds = std::chrono::duration<double>(impl_->realTime).count();
  r.virtualSeconds = impl_->finishedWorldsSeconds + (impl_->world ? impl_->Now() : 0);
  return r;
}

engine::World& Simulator::World() { return *impl_->world; }
Census Simulator::LobbyBaseline() const { return impl_->baseline; }
Census Simulator::LastLobbyCensus() const { return impl_->lastCensus; }
std::int64_t Simulator::LobbyVisits() const { return impl_->lobbyVisits; }
std::size_t Simulator::PeakObjectCount() const { return impl_->peakObjects; }

}  // namespace sim
