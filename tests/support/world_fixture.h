#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "economy/chip_manager.h"
#include "economy/gem_manager.h"
#include "game/keys.h"
#include "game/parameters.h"
#include "economy/life_manager.h"
#include "engine/clock.h"
#include "engine/hit_test.h"
#include "engine/log.h"
#include "engine/widgets.h"
#include "engine/world.h"
#include "host/signals.h"
#include "rules/card_manager.h"
#include "scene/game_scene.h"
#include "support/test_world.h"
#include "table/bank.h"
#include "table/game_play_manager.h"
#include "table/game_result_panel.h"
#include "table/player.h"
#include "table/table_manager.h"
#include "ui/popup_manager.h"

namespace table_support {

using namespace CorvalenGame::TexasHoldEm;

// The whole game scene in a world with a virtual clock, a seeded deck and a captured log.
// Stand-alone by default (the emulator plays the host, host calls become log lines);
// embedded, the calls land in a recording bridge and the test answers for the host.
struct GameWorld : test_support::TestWorld {
  struct Options {
    bool standAlone = true;
    std::uint64_t seed = 7;
    std::string country = "US";
    int walletChips = -1;      // stored "NUMCHIP" before launch; -1: first launch (1000)
    bool firstOpen = false;    // a player who has never finished a hand (the guide deck)
    bool noIrrationalBank = true;  // the bank's weak hands never turn irrational
    bool rewardedVideo = false;
    bool doubleReward = false;
    int gems = 512;
    int tickets = 20;
    bool answerLaunch = true;  // embedded: the host sends its launch messages at once
    std::filesystem::path settingsFile;  // empty: the store lives in memory only
  };

  static constexpr double kFrame = 1.0 / 60;

  GamePlayManager* game = nullptr;
  GameResultPanel* panel = nullptr;
  Player* player = nullptr;
  Bank* bank = nullptr;
  Options options;

  GameWorld() : GameWorld(Options{}) {}
  explicit GameWorld(Options o) : TestWorld(kFrame, engine::DateTime{2026, 5, 1, 12, 0, 0}), options(o) {
    engine::Log::SetQuiet(true);
    if (!o.standAlone) AttachBridge();
    if (!o.settingsFile.empty()) world.SetSettings(std::make_unique<engine::SettingsStore>(o.settingsFile));
    auto& store = world.settings();
    if (o.walletChips >= 0) store.SetInt(Keys::INT_NUM_CHIP, o.walletChips);
    if (!o.firstOpen) store.SetInt(Keys::INT_FIRST_OPEN_USER, Keys::NOT_FIRST_OPEN_USER);
    scene::GameOptions go;
    go.seed = o.seed;
    go.country = o.country;
    go.standAlone = o.standAlone;
    go.emulatorHasRewardedVideo = o.rewardedVideo;
    go.emulatorDoubleReward = o.doubleReward;
    go.emulatorGems = o.gems;
    go.emulatorTickets = o.tickets;
    scene::BuildGameScene(world, go);
    game = Get<GamePlayManager>("GamePlayManager");
    panel = Get<GameResultPanel>("gameResultPanel");
    player = game->player;
    bank = game->bank;
    if (o.noIrrationalBank) TableManager::Instance->irrationalPercentages.assign(4, 0);
    Step();  // start-up: every Start, the host's launch messages
    if (!o.standAlone && o.answerLaunch) AnswerLaunch();
  }
  template <typename T>
  T* Get(std::string_view name) const {
    engine::GameObject* o = world.Find(name);
    return o ? o->GetComponent<T>() : nullptr;
  }

  double Now() { return world.clock().Time(); }

  // --- input ---
  bool Tap(std::string_view name) { return bool(engine::TapControl(world, name)); }  // as a finger would
  bool CanTap(std::string_view name) { return engine::CanTap(world, name); }
  bool PlayersTurn() { return CanTap("callOrCheckButton"); }
  bool WaitForPlayersTurn(double maxSeconds = 30) {
    return RunUntil([&] { return PlayersTurn(); }, maxSeconds);
  }
  // Taps once the control can take it.
  bool TapWhenReady(std::string_view name, double maxSeconds = 30) {
    return RunUntil([&] { return CanTap(name); }, maxSeconds) && Tap(name);
  }

  // --- the deck: the next deal takes these codes in deal order (player, bank, player,
  // bank, then the five board cards), then the rest of a fresh deck ---
  void StackNextDeck(std::vector<std::string> codes) {
    CardManager* deck = CardManager::instance;
    for (const std::string& c : deck->originalCards)
      if (std::find(codes.begin(), codes.end(), c) == codes.end()) codes.push_back(c);
    deck->playerGuideCards = std::make_shared<CardManager::CodeList>(std::move(codes));
    deck->UsePlayerGuideCards();
  }

  // --- reading ---
  std::string Text(std::string_view name) const {
    auto* t = Get<engine::Text>(name);
    return t ? t->text : std::string("<no text " + std::string(name) + ">");
  }
  int Wallet() const { return ChipManager::Instance->GetNumChip(); }
  int PlayerStack() const { return player->carriedChipAmount; }
  int BankStack() const { return bank->carriedChipAmount; }
  int Pot() const { return game->playerBetAmount + game->bankBetAmount; }
  bool PopupOpen(std::string_view kind = {}) const {
    auto* popups = PopupManager::Instance;
    if (!popups || !popups->popupOpened) return false;
    return kind.empty() || popups->popupOpened->name() == kind;
  }
  std::size_t LogCount(std::string_view line) const { return log.Count(line); }
  bool Logged(std::string_view line) const { return log.Contains(line); }
  std::size_t ResultCount() const {
    std::size_t n = 0;
    for (const auto& l : log.Lines())
      if (l.rfind("FirebaseEvent: game_result_", 0) == 0) ++n;
    return n;
  }

  // --- host ---
  // The launch messages a host sends (embedded mode).
  void AnswerLaunch() {
    Host("setGems", std::to_string(options.gems));
    Host("updateGemUI");
    Host("setMaxHp", std::to_string(Parameters::MAX_LIFE));
    Host("setRefillPeriod", std::to_string(Parameters::RECOVER_TIME));
    Host("hpNumSync", std::to_string(options.tickets));
    Host("hpTimeSync", "-1");
    Host("setAdInterval", "20");
    Host("setCountry", options.country);
    Step();
  }

  // --- playing ---
  // Opens a table from the lobby with Play and waits for the player's first turn.
  bool OpenTable() {
    if (!TapWhenReady("playButton")) return false;
    return WaitForPlayersTurn();
  }
};

}  // namespace table_support
