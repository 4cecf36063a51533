#pragma once
#include <string>

#include "engine/game_object.h"
#include "engine/host_bridge.h"
#include "host/signals.h"

namespace CorvalenGame::Core {

// Everything the game asks of the Java host. Embedded, each operation calls the named
// method of the host's activity object through the world's host bridge; stand-alone, it
// writes a log line or hands the request to JavaActivityEmulator. Every call is
// fire-and-forget: answers come back later as host messages.
class JavaActivity : public engine::Component {
 public:
  static inline thread_local JavaActivity* Instance = nullptr;

  // The mode is fixed for the life of the component; the scene takes the build's.
  explicit JavaActivity(bool standAlone = Signals::IsVeltoStandAlone) : standAlone_(standAlone) {}

  void Awake() override;
  void Start() override;  // obtains the activity object, in both modes
  void OnDestroy() override;

  // Pauses the game (in both modes), then asks for an interstitial; "gameResume" ends
  // the pause.
  void ShowAdIfNecessary();
  void AskForGem(int num);
  void ConsumeGems(int num);
  void ShowRewardedVideoWithType(int type);
  void DebugLog(const std::string& s);
  void SendFirebaseLogEvent(const std::string& eventLog);
  void AddGamePlay();
  void AddGamePlayHp();
  void AddGameRecord(const std::string& record);

  // The record text of one hand: "1", line feed, the win amount when the player won;
  // "0", line feed, "0" otherwise.
  static std::string GameRecord(bool playerWon, int winAmount);

  bool IsStandAlone() const { return standAlone_; }
  engine::HostRef mActivityInstance;

 private:
  void Call(const char* method);
  void Call(const char* method, const std::string& argument);
  bool CanCall(const char* method) const;

  const bool standAlone_;
};

}  // namespace CorvalenGame::Core
