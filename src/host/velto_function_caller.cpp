/*
 * Turns host messages into calls on the objects that own the affected state. Awake registers
 * Receive with the world; Receive checks the addressee, looks the method name up in a fixed table
 * and runs that handler with the message's text. Numbers go through ParseNumber, so one it cannot
 * read still reaches its target, as 0. Targets are looked up at the moment of the call, and a
 * message whose target does not exist yet is not kept for later.
 */
#include "host/velto_function_caller.h"

#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/log.h"
#include "engine/world.h"
#include "host/ad_manager.h"
#include "host/host_targets.h"
#include "host/signals.h"
#include "localization/localization.h"

namespace CorvalenGame::Core {
namespace {

using Handler = void (VeltoFunctionCaller::*)(const std::string&);

// The count must equal the number of rows: too small does not compile, too large leaves an empty
// name paired with a null handler, which a message with an empty method name would match.
constexpr std::array<std::pair<std::string_view, Handler>, 17> kHandlers{{
    {"lifeRecover", &VeltoFunctionCaller::lifeRecover},
    {"setRewardedVideo", &VeltoFunctionCaller::setRewardedVideo},
    {"clearRewardedVideo", &VeltoFunctionCaller::clearRewardedVideo},
    {"setDoubleReward", &VeltoFunctionCaller::setDoubleReward},
    {"clearDoubleReward", &VeltoFunctionCaller::clearDoubleReward},
    {"gamePause", &VeltoFunctionCaller::gamePause},
    {"gameResume", &VeltoFunctionCaller::gameResume},
    {"setGems", &VeltoFunctionCaller::setGems},
    {"updateGemUI", &VeltoFunctionCaller::updateGemUI},
    {"hpTimeSync", &VeltoFunctionCaller::hpTimeSync},
    {"hpNumSync", &VeltoFunctionCaller::hpNumSync},
    {"setRefillPeriod", &VeltoFunctionCaller::setRefillPeriod},
    {"setMaxHp", &VeltoFunctionCaller::setMaxHp},
    {"setCountry", &VeltoFunctionCaller::setCountry},
    {"onRewardedVideoCompleted", &VeltoFunctionCaller::onRewardedVideoCompleted},
    {"onConsumeResultReceived", &VeltoFunctionCaller::onConsumeResultReceived},
    {"setAdInterval", &VeltoFunctionCaller::setAdInterval},
}};

// Names in log lines are cut: a hostile host must not flood the log.
std::string Shown(std::string_view name) {
  constexpr std::size_t kMax = 64;
  return name.size() <= kMax ? std::string(name) : std::string(name.substr(0, kMax)) + "...";
}

// The range from tab to carriage return also takes in line feed, vertical tab and form feed;
// unlike std::isspace, the test does not depend on the locale.
bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

void VeltoFunctionCaller::Awake() {
  // A duplicate leaves before registering, so messages keep going to the first instance.
  if (Instance && Instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
  // The lambda holds a bare pointer to this object, so OnDestroy has to clear the receiver before
  // the object is gone.
  world().SetMessageReceiver([this](const engine::HostMessage& m) { Receive(m); });
}

void VeltoFunctionCaller::OnDestroy() {
  // A destroyed duplicate must not unhook the receiver that belongs to the live instance.
  if (Instance != this) return;
  Instance = nullptr;
  world().SetMessageReceiver(nullptr);
}

void VeltoFunctionCaller::Receive(const engine::HostMessage& message) {
  // The host addresses this object by its scene name; an empty name means the receiver.
  if (!message.objectName.empty() && message.objectName != gameObject().name()) {
    engine::Log::Write("Host message for unknown object: " + Shown(message.objectName));
    return;
  }
  // Names are compared exactly, including case.
  for (const auto& [name, handler] : kHandlers) {
    if (name == message.methodName) {
      (this->*handler)(message.argument);
      return;
    }
  }
  engine::Log::Write("Unknown host message: " + Shown(message.methodName));
}

// For " -42 " the blank is skipped, the sign noted, the magnitude grows from 4 to 42 and the
// result is -42. "12x" stops at the x and gives 0, which a caller cannot tell from a real "0".
int VeltoFunctionCaller::ParseNumber(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && IsWhiteSpace(text[i])) ++i;
  bool negative = false;
  // Only one sign is taken: in "--5" the second one stands where a digit must be, and the result
  // is 0.
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t firstDigit = i;
  // Accumulated as a negative number so that the most negative value fits.
  constexpr std::int64_t kLimit = -static_cast<std::int64_t>(std::numeric_limits<int>::min());
  std::int64_t magnitude = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') {
    magnitude = magnitude * 10 + (text[i] - '0');
    // Checked after each digit, so the magnitude is at most 2147483648 before the next
    // multiplication and 64 bits cannot overflow, however long the text.
    if (magnitude > kLimit) return 0;
    ++i;
  }
  if (i == firstDigit) return 0;
  while (i < n && IsWhiteSpace(text[i])) ++i;
  if (i != n) return 0;
  const std::int64_t value = negative ? -magnitude : magnitude;
  // 2147483648 passes the limit above for the sake of "-2147483648"; without the minus it is one
  // too large for an int and ends here as 0.
  if (value > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(value);
}

// Does nothing, but its row in the table keeps Receive from logging the message as unknown.
void VeltoFunctionCaller::lifeRecover(const std::string&) {}

void VeltoFunctionCaller::setRewardedVideo(const std::string&) {
  if (Signals::Instance) Signals::Instance->SetRewardedVideo(true);
}

void VeltoFunctionCaller::clearRewardedVideo(const std::string&) {
  if (Signals::Instance) Signals::Instance->SetRewardedVideo(false);
}

void VeltoFunctionCaller::setDoubleReward(const std::string&) {
  if (Signals::Instance) Signals::Instance->SetDoubleReward(true);
}

void VeltoFunctionCaller::clearDoubleReward(const std::string&) {
  if (Signals::Instance) Signals::Instance->SetDoubleReward(false);
}

void VeltoFunctionCaller::gamePause(const std::string&) {
  if (Signals::Instance) Signals::Instance->SetPause(true);
  // The host may be going to the background, where the system kills apps at will.
  world().SaveSettings(true);
}

void VeltoFunctionCaller::gameResume(const std::string&) {
  // The pause is lifted first, so OnGameResume already finds the game running.
  if (Signals::Instance) Signals::Instance->SetPause(false);
  if (AdManager::Instance) AdManager::Instance->OnGameResume();
}

void VeltoFunctionCaller::setGems(const std::string& s) {
  const int n = ParseNumber(s);
  if (GemHostTarget::Instance) GemHostTarget::Instance->SetAmount(n);
}

void VeltoFunctionCaller::updateGemUI(const std::string&) {
  if (GemHostTarget::Instance) GemHostTarget::Instance->UpdateGemPanel();
}

void VeltoFunctionCaller::hpTimeSync(const std::string& s) {
  // The sign matters here: the emulator sends -1 when the tickets are full.
  const int n = ParseNumber(s);
  if (LifeHostTarget::Instance) LifeHostTarget::Instance->SetRefillTime(n);
}

void VeltoFunctionCaller::hpNumSync(const std::string& s) {
  const int n = ParseNumber(s);
  if (LifeHostTarget::Instance) LifeHostTarget::Instance->SetHpCount(n);
}

void VeltoFunctionCaller::setRefillPeriod(const std::string& s) {
  const int n = ParseNumber(s);
  if (LifeHostTarget::Instance) LifeHostTarget::Instance->SetRefillPeriod(n);
}

void VeltoFunctionCaller::setMaxHp(const std::string& s) {
  const int n = ParseNumber(s);
  if (LifeHostTarget::Instance) LifeHostTarget::Instance->SetMaxHp(n);
}

void VeltoFunctionCaller::setCountry(const std::string& s) {
  if (!Localization::Instance) return;
  // Only the exact text "JP" selects Japanese. SetLanguage also runs the callbacks of elements
  // waiting for their first text.
  Localization::Instance->SetLanguage(s == "JP" ? Enums::LanguageCode::JP : Enums::LanguageCode::EN);
}

void VeltoFunctionCaller::onRewardedVideoCompleted(const std::string& s) {
  const int n = ParseNumber(s);
  if (AdManager::Instance) AdManager::Instance->OnRewardedVideoCompleted(n);
}

void VeltoFunctionCaller::onConsumeResultReceived(const std::string&) {
  // The emulator sends setGems just before this message, so the new amount has arrived when the
  // callback runs.
  if (GemHostTarget::Instance) GemHostTarget::Instance->ConsumeCallback();
}

void VeltoFunctionCaller::setAdInterval(const std::string& s) {
  const int n = ParseNumber(s);
  if (AdManager::Instance) AdManager::Instance->SetCooldown(n);
}

}  // namespace CorvalenGame::Core
