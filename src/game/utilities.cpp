#include "game/utilities.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/format.h"
#include "engine/world.h"

namespace {
engine::SettingsStore& Store() { return engine::World::Current()->settings(); }

// t hundredths with exactly two decimals; the cut was made by the caller's division.
std::string Hundredths(int t) {
  return std::to_string(t / 100) + "." + engine::FormatTwoDigits(t % 100);
}

// printf's "%.6e" of a float in [1, 2^24): its 7 significant digits (the exact binary
// value rounded half to even, as glibc prints) and decimal exponent, by integer arithmetic.
// False outside that range. Chip counts are formatted every frame while they run.
bool SevenDigits(float value, std::int64_t& digits, int& exponent) {
  if (!(value >= 1.0f && value < 16777216.0f)) return false;
  std::uint32_t bits;  // std::bit_cast, which the browser build's library lacks
  std::memcpy(&bits, &value, sizeof bits);
  const std::uint64_t mantissa = (bits & 0x7fffffu) | 0x800000u;
  const int shift = 150 - static_cast<int>(bits >> 23 & 0xffu);  // value = mantissa / 2^shift
  int d = 0;
  for (std::uint64_t whole = mantissa >> shift; whole >= 10; whole /= 10) ++d;
  std::uint64_t q, r, half, one;  // value × 10^(6 - d) = q + r / one
  if (d <= 6) {
    std::uint64_t n = mantissa;
    for (int k = d; k < 6; ++k) n *= 10;
    one = std::uint64_t{1} << shift;
    q = n >> shift;
    r = n & (one - 1);
  } else {  // d == 7: the value is a whole number
    one = 10;
    q = (mantissa >> shift) / 10;
    r = (mantissa >> shift) % 10;
  }
  half = one / 2;
  if (one > 1 && (r > half || (r == half && (q & 1)))) ++q;
  if (q == 10000000) {
    q = 1000000;
    ++d;
  }
  digits = static_cast<std::int64_t>(q);
  exponent = d;
  return true;
}

// A float's "0.00" text as the design's runtime printed it: the float first becomes its
// 7 significant digits, and that decimal then rounds half away from zero. Rounding the
// float itself sends 1.005f (stored as 1.00499...) down where that runtime showed 1.01.
std::string FloatTwoDecimals(float value) {
  std::int64_t digits = 0;
  int exponent = 0;
  bool negative = false;
  if (!SevenDigits(value, digits, exponent)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(value));  // "d.dddddde+XX"
    negative = buf[0] == '-';
    const char* p = buf + (negative ? 1 : 0);
    digits = p[0] - '0';
    for (int i = 2; i < 8; ++i) digits = digits * 10 + (p[i] - '0');
    exponent = std::atoi(p + 9);
  }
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
  char buf[32];
  char* const end = buf + sizeof buf;
  char* p = end;
  std::int64_t whole = hundredths / 100;
  const std::int64_t cents = hundredths % 100;
  *--p = static_cast<char>('0' + cents % 10);
  *--p = static_cast<char>('0' + cents / 10);
  *--p = '.';
  do {
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (negative && hundredths != 0) *--p = '-';
  return std::string(p, end);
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
  if (amount < 1000) {  // std::to_string(amount) + "K", without the second string
    char buf[16];
    char* const end = buf + sizeof buf;
    char* p = end;
    *--p = 'K';
    unsigned magnitude = amount < 0 ? 0u - static_cast<unsigned>(amount) : static_cast<unsigned>(amount);
    do {
      *--p = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (amount < 0) *--p = '-';
    return std::string(p, end);
  }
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
