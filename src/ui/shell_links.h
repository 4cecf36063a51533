#pragma once
#include <functional>
#include <string>

namespace CorvalenGame::Core {

// The few read-outs the interface shell needs from folders built after it (host signals,
// wallet, table level, card deck). Their owners install them when created (Awake) and
// reset them when destroyed (OnDestroy); a test installs what it needs. An unset link
// reads as "nothing": not paused, no double reward, no chips, buy-in 0, no guide deck.
struct ShellLinks {
  static inline std::function<bool()> isPause;               // Signals.Instance.IsPause
  static inline std::function<bool()> isDoubleRewardPeriod;  // Signals.Instance.IsDoubleRewardPeroid
  static inline std::function<int()> walletChips;            // ChipManager's chips, in chip units
  static inline std::function<int()> buyInAmount;            // TableManager.Instance.BuyInAmount
  static inline std::function<void()> usePlayerGuideCards;   // CardManager.UsePlayerGuideCards
  static inline std::function<std::string(int)> chipStringFormat;  // Utilities::GetChipStringFormat

  static bool IsPause() { return isPause && isPause(); }
  static bool IsDoubleRewardPeriod() { return isDoubleRewardPeriod && isDoubleRewardPeriod(); }
  static int WalletChips() { return walletChips ? walletChips() : 0; }
  static int BuyInAmount() { return buyInAmount ? buyInAmount() : 0; }
  static void UsePlayerGuideCards() {
    if (usePlayerGuideCards) usePlayerGuideCards();
  }
  // Without the economy folder linked the plain number stands in.
  static std::string ChipStringFormat(int amount) {
    return chipStringFormat ? chipStringFormat(amount) : std::to_string(amount);
  }
  // Forgets every link (between test worlds).
  static void Reset() {
    isPause = {};
    isDoubleRewardPeriod = {};
    walletChips = {};
    buyInAmount = {};
    usePlayerGuideCards = {};
    chipStringFormat = {};
  }
};

}  // namespace CorvalenGame::Core
