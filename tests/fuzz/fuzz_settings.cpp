// Any bytes given to the settings loader: never a crash, and whatever it accepts it writes
// back to the same text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, engine::SettingsStore::Value> values;
  if (!engine::SettingsStore::Decode(text, values).empty()) return 0;
  const std::string again = engine::SettingsStore::Encode(values);
  std::map<std::string, engine::SettingsStore::Value> reread;
  if (!engine::SettingsStore::Decode(again, reread).empty()) std::abort();
  if (engine::SettingsStore::Encode(reread) != again) std::abort();
  return 0;
}
