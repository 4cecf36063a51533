#include "host/java_activity_emulator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>

#include "engine/log.h"
#include "engine/world.h"
#include "game/parameters.h"
#include "host/velto_function_caller.h"

namespace CorvalenGame::Core {
namespace {

// The emulated server's answers: the receiver's handler of that name, called directly.
using Handler = void (VeltoFunctionCaller::*)(const std::string&);
void Send(Handler handler, const std::string& text = "") {
  if (VeltoFunctionCaller::Instance) (VeltoFunctionCaller::Instance->*handler)(text);
}
void Send(Handler handler, int number) { Send(handler, std::to_string(number)); }

// Gem sums are kept inside 32 bits; an overflowing int would be undefined.
int ClampedSum(int a, std::int64_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

// The host file's keys. The next ticket is kept as a wall-clock moment (DateTime's scale), so
// tickets come back while the game is closed.
constexpr const char* kGemsKey = "gems";
constexpr const char* kTicketsKey = "tickets";
constexpr const char* kNextTicketKey = "nextTicketAt";

}  // namespace

void JavaActivityEmulator::Awake() {
  if (Instance && Instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
}

void JavaActivityEmulator::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void JavaActivityEmulator::Start() {
  if (!standAlone_ || Instance != this) return;
  LoadSaved();
  if (hasRewardedVideo) Send(&VeltoFunctionCaller::setRewardedVideo);
  if (isDoubleRewardPeriod) Send(&VeltoFunctionCaller::setDoubleReward);
  Send(&VeltoFunctionCaller::setGems, numCoin);
  Send(&VeltoFunctionCaller::updateGemUI);
  Send(&VeltoFunctionCaller::setMaxHp, Parameters::MAX_LIFE);
  Send(&VeltoFunctionCaller::setRefillPeriod, Parameters::RECOVER_TIME);
  Send(&VeltoFunctionCaller::hpNumSync, numHp);
  Send(&VeltoFunctionCaller::hpTimeSync, numHp < Parameters::MAX_LIFE ? recoverTime : -1);
  Send(&VeltoFunctionCaller::setAdInterval, 20);
  StartRoutine(InvokeAction([this] { Send(&VeltoFunctionCaller::setCountry, CountryName(country)); }, 0));
}

void JavaActivityEmulator::LoadSaved() {
  const auto& gameFile = world().settings().File();
  if (gameFile.empty()) return;
  saved_ = std::make_unique<engine::SettingsStore>(gameFile.parent_path() / kHostFileName);
  numCoin = saved_->GetInt(kGemsKey, numCoin);
  numHp = std::clamp(saved_->GetInt(kTicketsKey, numHp), 0, Parameters::MAX_LIFE);
  if (numHp >= Parameters::MAX_LIFE) return;
  // Tickets due while the game was closed come back now. A due time more than one period
  // ahead means the clock was set back: waiting for it would hold the tickets for ever.
  const std::int64_t now = static_cast<std::int64_t>(std::floor(world().clock().NowSeconds()));
  const std::int64_t period = Parameters::RECOVER_TIME;
  std::int64_t due = now + period;
  try {
    if (saved_->HasKey(kNextTicketKey)) due = std::min<std::int64_t>(std::stoll(saved_->GetString(kNextTicketKey)), due);
  } catch (const std::exception&) {
    engine::Log::Write("The host file's next ticket time is unreadable; the countdown starts again");
  }
  while (numHp < Parameters::MAX_LIFE && due <= now) {
    ++numHp;
    due += period;
  }
  recoverTime = numHp < Parameters::MAX_LIFE ? static_cast<int>(due - now) : -1;
  if (numHp < Parameters::MAX_LIFE) countdownRoutine = StartRoutine(Countdown());
  Save();
}

void JavaActivityEmulator::Save() {
  if (!saved_) return;
  saved_->SetInt(kGemsKey, numCoin);
  saved_->SetInt(kTicketsKey, numHp);
  const double now = world().clock().NowSeconds();
  if (numHp < Parameters::MAX_LIFE && recoverTime > 0)
    saved_->SetString(kNextTicketKey, std::to_string(static_cast<std::int64_t>(std::floor(now)) + recoverTime));
  else
    saved_->DeleteKey(kNextTicketKey);
  saved_->Flush();
}

void JavaActivityEmulator::ShowAdIfNecessary() {
  engine::Log::Write("showAdIfNecessary");
  Send(&VeltoFunctionCaller::gameResume);
}

void JavaActivityEmulator::AskForGem(int i) {
  // A server keeps the reward the moment it is asked; only its answer takes the delay. Kept
  // until the answer, a kill in between would lose a reward whose claim is on disk.
  numCoin = ClampedSum(numCoin, i);
  Save();
  StartRoutine(InvokeAction([this] { Send(&VeltoFunctionCaller::setGems, numCoin); }, serverDelay));
}

void JavaActivityEmulator::ConsumeGems(int i) {
  StartRoutine(InvokeAction(
      [this, i] {
        numCoin = ClampedSum(numCoin, -static_cast<std::int64_t>(i));
        Save();
        Send(&VeltoFunctionCaller::setGems, numCoin);
        Send(&VeltoFunctionCaller::onConsumeResultReceived);
      },
      serverDelay));
}

void JavaActivityEmulator::RefillTickets() {
  // A refill while a ticket is on its way ends that countdown: left running, it would add
  // its ticket on top of the full count.
  countdownRoutine.Stop();
  numHp = Parameters::MAX_LIFE;
  recoverTime = -1;
  Save();
  Send(&VeltoFunctionCaller::hpNumSync, Parameters::MAX_LIFE);
  Send(&VeltoFunctionCaller::hpTimeSync, -1);
}

void JavaActivityEmulator::ShowRewardedVideoWithType(int type) {
  engine::Log::Write("ShowRewardedVideo: " + std::to_string(type));
  if (type % 10 == 0) RefillTickets();
  StartRoutine(InvokeAction([type] { Send(&VeltoFunctionCaller::onRewardedVideoCompleted, type); }, serverDelay));
}

void JavaActivityEmulator::ShowRewardedVideo() {
  engine::Log::Write("showRewardedVideo");
  RefillTickets();
}

void JavaActivityEmulator::AddGamePlayHp() {
  engine::Log::Write("Add game play Hp");
  const bool wasFull = numHp == Parameters::MAX_LIFE;
  numHp = ClampedSum(numHp, -1);
  if (wasFull) {
    recoverTime = Parameters::RECOVER_TIME;
    countdownRoutine.Stop();
    countdownRoutine = StartRoutine(Countdown());
  }
  Save();
  Send(&VeltoFunctionCaller::hpNumSync, numHp);
  Send(&VeltoFunctionCaller::hpTimeSync, recoverTime);
}

engine::Routine JavaActivityEmulator::InvokeAction(std::function<void()> action, float time) {
  if (time > 0) co_await engine::Seconds(time);
  if (action) action();
}

engine::Routine JavaActivityEmulator::Countdown() {
  // One routine brings back every ticket in turn, 180 seconds apart, until the count is full.
  for (;;) {
    while (numHp < Parameters::MAX_LIFE && recoverTime > 0) {
      // The seconds before the last only count down.
      if (recoverTime > 1) co_await engine::ProgressSeconds(1);
      else co_await engine::Seconds(1);
      --recoverTime;
    }
    if (numHp < Parameters::MAX_LIFE) ++numHp;
    recoverTime = numHp < Parameters::MAX_LIFE ? Parameters::RECOVER_TIME : -1;
    Save();
    Send(&VeltoFunctionCaller::hpNumSync, numHp);
    Send(&VeltoFunctionCaller::hpTimeSync, recoverTime);
    if (numHp >= Parameters::MAX_LIFE) break;
  }
}

}  // namespace CorvalenGame::Core
