#include "game/utilities.h"

#include "engine/format.h"
#include "engine/world.h"

namespace {
engine::SettingsStore& Store() { return engine::World::Current()->settings(); }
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
