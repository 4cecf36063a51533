#pragma once
#include <string>

// The countries the game tells apart; the names are the texts of "setCountry".
enum class CountryIndex { US = 0, JP = 1 };

// "US" or "JP"; any other value as its number, as an enum's name would print.
inline std::string CountryName(CountryIndex country) {
  switch (country) {
    case CountryIndex::US: return "US";
    case CountryIndex::JP: return "JP";
  }
  return std::to_string(static_cast<int>(country));
}
