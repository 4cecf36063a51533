#include "game/utilities.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/format.h"
#include "engine/world.h"

namespace {
engine::SettingsStore& Store() { return engine::World::Current()->settings(); }

// t hundredths with exactly two decimals; the cut was made by the caller's division.
std::string Hundredths(int t) {
  return std::to_string(t / 100) + "." + engine::FormatTwoDigits(t % 100);
}

// A float's "0.00" text as the design's runtime printed it: the float first becomes its
// 7 significant digits, and that decimal then rounds half away from zero. Rounding the
// float itself sends 1.005f (stored as 1.00499...) down where that runtime showed 1.01.
std::string FloatTwoDecimals(float value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(value));  // "d.dddddde+XX"
  const bool negative = buf[0] == '-';
  const char* p = buf + (negative ? 1 : 0);
  std::int64_t digits = p[0] - '0';
  for (int i = 2; i < 8; ++i) digits = digits * 10 + (p[i] - '0');
  const int exponent = std::atoi(p + 9);
  if (exponent < -3) return "0.00";  // below 0.0005: nothing to round up
  // value × 100 = digits × 10^(exponent - 4); amounts stay far below int64's range.
  std::int64_t hundredths = digits;
  for (int k = exponent - 4; k > 0; --k) hundredths *= 10;
  if (exponent < 4) {
    std::int64_t divisor = 1;
    for (int k = exponent - 4; k < 0; ++k) divisor *= 10;
    const std::int64_t rest = hundredths % divisor;
    hundredths = hundredths / divisor + (2 * rest >= divisor ? 1 : 0);
  }
  const std::int64_t cents = hundredths % 100;
  std::string text = (negative && hundredths != 0 ? "-" : "") + std::to_string(hundredths / 100) + ".";
  text += static_cast<char>('0' + cents / 10);
  text += static_cast<char>('0' + cents % 10);
  return text;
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
  return FloatTwoDecimals(static_cast<float>(amount) / 1000.0f) + "M";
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
