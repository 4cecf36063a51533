#pragma once
#include <string>

// Counter operations on the settings store and the shown forms of chip and gem amounts.
struct Utilities {
  // Stored integer (0 when absent) plus 1; not flushed.
  static void IncreaseByOne(const std::string& key);
  // Stored integer (0 when absent) plus amount; not flushed.
  static void IncreaseByAmount(const std::string& key, int amount);
  // "0"; below 1000 the amount and "K" (negatives too); else amount/1000 with two
  // decimals and "M".
  static std::string GetChipStringFormat(int amount);
  // Wallet form: the amount in thousands of displayed chips, digit-grouped.
  static std::string GetWalletFormat(int amount);
  // "0"; up to 9999 digit-grouped (negatives too); else cut (not rounded) to two decimals
  // of thousands ("K") or of millions ("M").
  static std::string GetGemFormat(int amount);
};
