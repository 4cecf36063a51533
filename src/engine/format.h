#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Number formats the game's texts use, named after their .NET format strings.
// "N0": integer with thousands grouping, e.g. 1000000 -> "1,000,000".
std::string FormatN0(std::int64_t value, char separator = ',');
// "0.00" / "F2": fixed decimals, rounded half away from zero like .NET.
std::string FormatFixed(double value, int decimals);
// "00": at least two digits, e.g. 5 -> "05", -5 -> "-05".
std::string FormatTwoDigits(int value);

}  // namespace engine
