// Any bytes as the settings file on disk, loaded by the store as the game does: never a
// crash; a file that fails its checks is set aside whole under a name that keeps an earlier
// one (the store starts empty, ready to save); one that loads holds what the file says, and
// saving it writes text that loads back and saves to the very same text (the file itself
// again, when it was already in the store's own form).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/log.h"
#include "engine/settings_store.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;

void Check(bool ok) {
  if (!ok) std::abort();
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// One folder per process, emptied before each input, so inputs do not see each other's files.
const fs::path& Folder() {
  static const fs::path folder = [] {
    // Memory-backed where there is one: each input syncs three times, which a disk makes slow.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path f = base / ("holdem-fuzz-settings-" + std::to_string(::getpid()));
    fs::create_directories(f);
    std::atexit([] { std::error_code ec; fs::remove_all(Folder(), ec); });
    return f;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::Log::SetQuiet(true);
    engine::Log::SetSink([](std::string_view) {});
    return true;
  }();
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const fs::path& dir = Folder();
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  const fs::path file = dir / "settings.txt";
  WriteFile(file, text);
  // Half the inputs find a file set aside by an earlier failure, which must be kept.
  const bool earlier = size % 2 == 1;
  const std::string earlierText = "an earlier bad file";
  if (earlier) WriteFile(dir / "settings.txt.corrupt", earlierText);

  std::map<std::string, SettingsStore::Value> decoded;
  const bool valid = SettingsStore::Decode(text, decoded).empty();
  SettingsStore store(file);
  Check(store.CurrentTrouble() == SettingsStore::Trouble::None);
  if (!valid) {
    const fs::path aside = dir / (earlier ? "settings.txt.corrupt.2" : "settings.txt.corrupt");
    Check(!fs::exists(file));
    Check(fs::exists(aside) && ReadFile(aside) == text);
    if (earlier) Check(ReadFile(dir / "settings.txt.corrupt") == earlierText);
    Check(store.Entries().empty());
    store.SetInt("k", 1);
    Check(store.Flush() && fs::exists(file));
    return 0;
  }
  Check(fs::exists(file) && !fs::exists(dir / "settings.txt.corrupt.2"));
  const std::string canonical = SettingsStore::Encode(decoded);
  Check(SettingsStore::Encode(store.Entries()) == canonical);

  Check(store.Flush());
  const std::string saved = ReadFile(file);
  Check(saved == canonical);
  if (text == canonical) Check(saved == text);
  SettingsStore again(file);
  Check(SettingsStore::Encode(again.Entries()) == saved);
  Check(again.Flush() && ReadFile(file) == saved);
  return 0;
}
