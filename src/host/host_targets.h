#pragma once

// Where host messages land in folders built after this one. The economy's and the
// table's managers implement these and register themselves in Awake
// (`GemHostTarget::Instance = this;`); VeltoFunctionCaller and AdManager call through
// them and do nothing while none is registered. A target that is destroyed without
// clearing its registration is cleared by the destructor, so the pointer never dangles.
namespace CorvalenGame::Core {

// Gems: implemented by GemManager.
class GemHostTarget {
 public:
  static inline thread_local GemHostTarget* Instance = nullptr;
  virtual void SetAmount(int amount) = 0;  // "setGems"
  virtual void UpdateGemPanel() = 0;       // "updateGemUI"
  virtual void ConsumeCallback() = 0;      // "onConsumeResultReceived"

 protected:
  GemHostTarget() = default;
  GemHostTarget(const GemHostTarget&) = delete;
  GemHostTarget& operator=(const GemHostTarget&) = delete;
  ~GemHostTarget() {
    if (Instance == this) Instance = nullptr;
  }
};

// Entry tickets: implemented by LifeManager.
class LifeHostTarget {
 public:
  static inline thread_local LifeHostTarget* Instance = nullptr;
  virtual void SetRefillTime(int seconds) = 0;   // "hpTimeSync"
  virtual void SetHpCount(int count) = 0;        // "hpNumSync"
  virtual void SetRefillPeriod(int seconds) = 0; // "setRefillPeriod"
  virtual void SetMaxHp(int maxHp) = 0;          // "setMaxHp"

 protected:
  LifeHostTarget() = default;
  LifeHostTarget(const LifeHostTarget&) = delete;
  LifeHostTarget& operator=(const LifeHostTarget&) = delete;
  ~LifeHostTarget() {
    if (Instance == this) Instance = nullptr;
  }
};

// The peek granted by a completed peek video: implemented by HelperManager, which turns
// the cards of the table it refers to (GamePlayManager::Peek).
class PeekHostTarget {
 public:
  static inline thread_local PeekHostTarget* Instance = nullptr;
  virtual void Peek() = 0;

 protected:
  PeekHostTarget() = default;
  PeekHostTarget(const PeekHostTarget&) = delete;
  PeekHostTarget& operator=(const PeekHostTarget&) = delete;
  ~PeekHostTarget() {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace CorvalenGame::Core
