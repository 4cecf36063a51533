#include "host/java_activity.h"

#include "engine/log.h"
#include "engine/world.h"
#include "host/java_activity_emulator.h"
#include "game/parameters.h"

namespace CorvalenGame::Core {

void JavaActivity::Awake() {
  if (Instance && Instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
}

void JavaActivity::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void JavaActivity::Start() {
  if (Instance != this) return;  // a duplicate on its way out
  engine::HostBridge* bridge = world().hostBridge();
  if (!bridge) return;  // the desktop game has no Java side
  const engine::HostRef cls = bridge->FindClass(Parameters::ACTIVITY_PATH);
  // A missing class is already logged by the bridge; calling into it would only fail again.
  if (!cls) return;
  mActivityInstance = bridge->CallStaticObjectMethod(cls, Parameters::FUNC_GET_ACTIVITY);
}

bool JavaActivity::CanCall(const char* method) const {
  // The host is assumed present when embedded; without it a call would reach a null
  // Java object, so it is dropped and said.
  if (world().hostBridge() && mActivityInstance) return true;
  engine::Log::Write(std::string("No host activity for ") + method);
  return false;
}

// What a call reports (a claim, a hand, a spend) must already be on disk: a kill after
// the host acted on it would otherwise let it happen twice.
void JavaActivity::Call(const char* method) {
  if (!CanCall(method)) return;
  world().SaveSettings();
  world().hostBridge()->CallVoidMethod(mActivityInstance, method);
}

void JavaActivity::Call(const char* method, const std::string& argument) {
  if (!CanCall(method)) return;
  world().SaveSettings();
  world().hostBridge()->CallVoidMethod(mActivityInstance, method, argument);
}

void JavaActivity::ShowAdIfNecessary() {
  if (Signals::Instance) Signals::Instance->SetPause(true);
  if (standAlone_) {
    if (JavaActivityEmulator::Instance) JavaActivityEmulator::Instance->ShowAdIfNecessary();
    return;
  }
  Call(Parameters::FUNC_SHOW_INTERSTITIAL);
}

void JavaActivity::AskForGem(int num) {
  if (standAlone_) {
    // The emulator keeps the reward at once: what it is for must be on disk first.
    world().SaveSettings();
    if (JavaActivityEmulator::Instance) JavaActivityEmulator::Instance->AskForGem(num);
    return;
  }
  Call(Parameters::FUNC_ASK_FOR_GEM, std::to_string(num));
}

void JavaActivity::ConsumeGems(int num) {
  if (standAlone_) {
    // The spend's journal entry must be on disk before the emulator can take the gems.
    world().SaveSettings();
    if (JavaActivityEmulator::Instance) JavaActivityEmulator::Instance->ConsumeGems(num);
    return;
  }
  Call(Parameters::FUNC_CONSUME_GEMS, std::to_string(num));
}

void JavaActivity::ShowRewardedVideoWithType(int type) {
  if (standAlone_) {
    if (JavaActivityEmulator::Instance) JavaActivityEmulator::Instance->ShowRewardedVideoWithType(type);
    return;
  }
  Call(Parameters::FUNC_SHOW_REWARDED_VIDEO_WITH_TYPE, std::to_string(type));
}

void JavaActivity::DebugLog(const std::string& s) {
  if (standAlone_) {
    engine::Log::Write(s);
    return;
  }
  Call(Parameters::FUNC_DEBUG_LOG, s);
}

void JavaActivity::SendFirebaseLogEvent(const std::string& eventLog) {
  if (standAlone_) {
    engine::Log::Write("FirebaseEvent: " + eventLog);
    return;
  }
  Call(Parameters::FUNC_FIREBASE_EVENT, eventLog);
}

void JavaActivity::AddGamePlay() {
  if (standAlone_) {
    engine::Log::Write("One game");
    return;
  }
  Call(Parameters::FUNC_ADD_GAME_PLAY);
}

void JavaActivity::AddGamePlayHp() {
  if (standAlone_) {
    if (JavaActivityEmulator::Instance) JavaActivityEmulator::Instance->AddGamePlayHp();
    return;
  }
  Call(Parameters::FUNC_ADD_GAME_PLAY_HP);
}

void JavaActivity::AddGameRecord(const std::string& record) {
  if (standAlone_) {
    engine::Log::Write("Add game record:" + record);
    return;
  }
  Call(Parameters::FUNC_ADD_GAME_RECORD, record);
}

std::string JavaActivity::GameRecord(bool playerWon, int winAmount) {
  return playerWon ? "1\n" + std::to_string(winAmount) : std::string("0\n0");
}

}  // namespace CorvalenGame::Core
