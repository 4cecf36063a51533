#include "game/utilities.h"

#include "engine/format.h"
#include "engine/world.h"

namespace {
engine::SettingsStore& Store() { return engine::World::Current()->settings(); }

// t hundredths with exactly two decimals; the cut was made by the caller's division.
std::string Hundredths(int t) {
  return std::to_string(t / 100) + "." + engine::FormatTwoDigits(t % 100);
}
}  // namespace

void Utilities::IncreaseByOne(const std::string& key) { IncreaseByAmount(key, 1); }

void Utilities::IncreaseByAmount(const std::string& key, int amount) {
  // Wraps like the 32-bit counter it is instead of overflowing.
  const auto sum = static_cast<long long>(Store().GetInt(key, 0)) + amount;
  Store().SetInt(key, static_cast<std::int32_t>(static_cast<std::uint32_t>(sum)));
}

std::string Utilities::GetChipStringFormat(int amount) {
  if (amount == 0) return "0";
  if (amount < 1000) return std::to_string(amount) + "K";
  return engine::FormatFixed(static_cast<float>(amount) / 1000.0f, 2) + "M";
}

std::string Utilities::GetWalletFormat(int amount) {
  return engine::FormatN0(static_cast<std::int64_t>(amount) * 1000);
}

std::string Utilities::GetGemFormat(int amount) {
  if (amount == 0) return "0";
  if (amount <= 9999) return engine::FormatN0(amount);
  // Integer division cuts the digits beyond the second decimal: 999999 is 999.99K, not 1000.00K.
  if (amount < 1000000) return Hundredths(amount / 10) + "K";
  return Hundredths(amount / 10000) + "M";
}
