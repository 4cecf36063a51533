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
  // Chip texts are formatted every frame while a count runs. Below these bounds the text
  // printf would give is exactly the rounded integer with a point put in.
  if (decimals <= 6 && std::fabs(rounded) < 1e9) {
    const auto k = static_cast<long long>(std::round(value * scale));
    unsigned long long magnitude = k < 0 ? 0ull - static_cast<unsigned long long>(k) : static_cast<unsigned long long>(k);
    char digits[32];
    char* const end = digits + sizeof digits;
    char* p = end;
    for (int i = 0; i < decimals; ++i) {
      *--p = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    }
    if (decimals > 0) *--p = '.';
    do {
      *--p = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (k < 0) *--p = '-';
    return std::string(p, end);
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
  return buf;
}

std::string FormatTwoDigits(int value) {
  // Countdown texts are rebuilt every frame; digits by hand keep printf off that path.
  const bool negative = value < 0;
  unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(static_cast<long long>(value))
                                          : static_cast<unsigned long long>(value);
  char buf[24];
  char* const end = buf + sizeof buf;
  char* p = end;
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (end - p < 2) *--p = '0';
  if (negative) *--p = '-';
  return std::string(p, end);
}

}  // namespace engine
