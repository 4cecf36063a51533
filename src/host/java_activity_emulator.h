#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/settings_store.h"
#include "host/country_index.h"
#include "host/signals.h"

namespace CorvalenGame::Core {

// Plays the Android host in the stand-alone build: takes the requests JavaActivity
// diverts to it and answers through VeltoFunctionCaller's handlers with the texts the host
// would send. Idle when the game is embedded.
//
// A real host keeps gems and tickets on its servers; the emulator keeps them in its own file
// next to the game's settings (kHostFileName), so they last from one launch to the next. With
// settings kept in memory only, so are these.
class JavaActivityEmulator : public engine::Component {
 public:
  static inline thread_local JavaActivityEmulator* Instance = nullptr;

  explicit JavaActivityEmulator(bool standAlone = Signals::IsVeltoStandAlone) : standAlone_(standAlone) {}

  // Scene settings.
  bool hasRewardedVideo = false;
  bool isDoubleRewardPeriod = false;
  bool isReviewMode = false;  // nothing reads it
  CountryIndex country = CountryIndex::US;

  int numCoin = 512;          // emulated gem balance
  int numHp = 20;             // emulated tickets; 20 is full
  int recoverTime = 0;        // seconds to the next ticket; -1 when full
  float serverDelay = 0.5f;   // seconds before gem and video answers

  void Awake() override;
  void Start() override;  // announces the host's state, stand-alone only
  void OnDestroy() override;

  void ShowAdIfNecessary();
  void AskForGem(int i);
  void ConsumeGems(int i);
  void ShowRewardedVideoWithType(int type);
  void ShowRewardedVideo();
  void AddGamePlayHp();

  engine::Routine InvokeAction(std::function<void()> action, float time);
  engine::Routine Countdown();

  bool IsCountingDown() const { return countdownRoutine.IsRunning(); }

  static constexpr const char* kHostFileName = "host.dat";

 private:
  void RefillTickets();
  void LoadSaved();
  void Save();

  const bool standAlone_;
  engine::RoutineHandle countdownRoutine;
  std::unique_ptr<engine::SettingsStore> saved_;
};

}  // namespace CorvalenGame::Core
