#pragma once
#include <functional>

#include "engine/world.h"

namespace CorvalenGame::Core {

// The few read-outs the interface shell needs from folders built after it (host signals,
// wallet, table level, card deck), held by the world: their owners install them when
// created (Awake) and take them back when destroyed (OnDestroy), and a new world starts
// with none. An unset link reads as "nothing": not paused, no double reward, no chips,
// buy-in 0, no guide deck.
struct ShellLinks {
  std::function<bool()> isPause;               // Signals.Instance.IsPause
  std::function<bool()> isDoubleRewardPeriod;  // Signals.Instance.IsDoubleRewardPeroid
  std::function<int()> walletChips;            // ChipManager's chips, in chip units
  std::function<int()> buyInAmount;            // TableManager.Instance.BuyInAmount
  std::function<void()> usePlayerGuideCards;   // CardManager.UsePlayerGuideCards
  // The two flags where their owner keeps them, read in place by the pollers that ask
  // every frame; while set they are what isPause and isDoubleRewardPeriod answer.
  const bool* pauseFlag = nullptr;
  const bool* doubleRewardFlag = nullptr;

  static ShellLinks& Of(engine::World& world) { return world.Local<ShellLinks>(); }
  // The current world's links; a test installs what it needs here.
  static ShellLinks& Current() { return Of(*engine::World::Current()); }

  static bool IsPause() {
    const ShellLinks* l = Find();
    return l && l->Paused();
  }
  static bool IsDoubleRewardPeriod() {
    const ShellLinks* l = Find();
    return l && l->DoubleReward();
  }
  // Both flags for one lookup of the current world's links, for a poller that reads both
  // every frame; the double reward is only asked when not paused.
  struct Flags {
    bool paused = false, doubleReward = false;
  };
  static Flags PauseAndDoubleReward() {
    const ShellLinks* l = Find();
    Flags f;
    if (!l) return f;
    f.paused = l->Paused();
    if (!f.paused) f.doubleReward = l->DoubleReward();
    return f;
  }
  static int WalletChips() {
    const ShellLinks* l = Find();
    return l && l->walletChips ? l->walletChips() : 0;
  }
  static int BuyInAmount() {
    const ShellLinks* l = Find();
    return l && l->buyInAmount ? l->buyInAmount() : 0;
  }
  static void UsePlayerGuideCards() {
    const ShellLinks* l = Find();
    if (l && l->usePlayerGuideCards) l->usePlayerGuideCards();
  }
  // Forgets the current world's links: only a scene rebuilt in the same world needs it.
  static void Reset() {
    if (engine::World* w = engine::World::Current()) Of(*w) = {};
  }

 private:
  bool Paused() const { return pauseFlag ? *pauseFlag : isPause && isPause(); }
  bool DoubleReward() const {
    return doubleRewardFlag ? *doubleRewardFlag : isDoubleRewardPeriod && isDoubleRewardPeriod();
  }
  static ShellLinks* Find() {
    engine::World* w = engine::World::Current();
    return w ? &Of(*w) : nullptr;
  }
};

}  // namespace CorvalenGame::Core
