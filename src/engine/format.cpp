#include "engine/format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

std::string FormatN0(std::int64_t value, char separator) {
  const bool negative = value < 0;
  // Work in unsigned so the most negative value has a magnitude.
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (negative) out.push_back('-');
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(separator);
    out.push_back(digits[i]);
  }
  return out;
}

std::string FormatFixed(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  const double scale = std::pow(10.0, decimals);
  double rounded = std::round(value * scale) / scale;  // half away from zero
  if (rounded == 0) rounded = 0;                       // no "-0.00"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
  return buf;
}

std::string FormatTwoDigits(int value) {
  char buf[16];
  if (value < 0) {
    std::snprintf(buf, sizeof buf, "-%02lld", std::llabs(static_cast<long long>(value)));
  } else {
    std::snprintf(buf, sizeof buf, "%02d", value);
  }
  return buf;
}

}  // namespace engine
