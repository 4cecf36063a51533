#pragma once
#include <string>
#include <string_view>

#include "engine/game_object.h"
#include "engine/host_inbox.h"

namespace CorvalenGame::Core {

// The one scene object the host sends messages to. Each method is one message, named as
// the host names it, taking the message's one string; it parses a number where the
// message carries one and hands it to the owner of the state. The world delivers queued
// host messages here at the start of each frame; the stand-alone emulator calls the
// methods directly.
class VeltoFunctionCaller : public engine::Component {
 public:
  static inline thread_local VeltoFunctionCaller* Instance = nullptr;

  void Awake() override;  // also becomes the world's host message receiver
  void OnDestroy() override;

  // Runs the handler the message names. A message for another object, or naming no
  // handler, is logged and dropped.
  void Receive(const engine::HostMessage& message);

  // A 32-bit decimal integer: optional white space, optional sign, digits, optional white
  // space. Anything else (empty, malformed, out of range) is 0.
  static int ParseNumber(std::string_view text);

  void lifeRecover(const std::string& s);
  void setRewardedVideo(const std::string& s);
  void clearRewardedVideo(const std::string& s);
  void setDoubleReward(const std::string& s);
  void clearDoubleReward(const std::string& s);
  void gamePause(const std::string& s);
  void gameResume(const std::string& s);
  void setGems(const std::string& s);
  void updateGemUI(const std::string& s);
  void hpTimeSync(const std::string& s);
  void hpNumSync(const std::string& s);
  void setRefillPeriod(const std::string& s);
  void setMaxHp(const std::string& s);
  void setCountry(const std::string& s);
  void onRewardedVideoCompleted(const std::string& s);
  void onConsumeResultReceived(const std::string& s);
  void setAdInterval(const std::string& s);
};

}  // namespace CorvalenGame::Core
