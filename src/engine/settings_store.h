#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <variant>

namespace engine {

// Key-value store of integers, floats and texts by case-sensitive key.
// Writes land in memory and mark the store changed when they change a value; Flush makes
// them durable and atomic (temporary file, fsync, rename, fsync of the folder), so a kill
// at any moment leaves the old or the new contents. A missing file is a first launch. A file that was read and fails its checks is
// corrupt: moved aside, logged, and the store starts empty. One that cannot be read at all
// (permission, I/O error, no descriptor left) is left alone: the store starts empty and
// writes nothing, so a passing fault cannot hide the player's state under a new file.
class SettingsStore {
 public:
  using Value = std::variant<std::int32_t, float, std::string>;
  // What keeps the player's progress from the disk, if anything.
  enum class Trouble {
    None,
    NotLoaded,  // the file could not be read: left alone, and nothing is written this session
    NotSaved,   // the last flush failed (full disk, read-only folder); the file keeps the flush before
  };

  SettingsStore() = default;  // in memory only: Flush does nothing
  explicit SettingsStore(std::filesystem::path file);

  // Loads the file (if any). Called by the constructor that takes a path.
  void Load();

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Reading an absent key, or a key that holds another type, gives the default; a wrong
  // type is logged once per key.
  std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

  void SetInt(const std::string& key, std::int32_t value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);

  // Returns false (and logs) when the file could not be written; memory is unchanged.
  bool Flush();
  // Whether a write since the last successful flush changed a value (the world saves
  // only then).
  bool HasChanges() const { return changed_; }
  Trouble CurrentTrouble() const { return trouble_; }

  const std::filesystem::path& File() const { return file_; }
  std::size_t FlushCount() const { return flushes_; }
  const std::map<std::string, Value>& Entries() const { return values_; }

  // The file format on its own: Encode writes what Decode reads back exactly; Decode
  // returns what is wrong with a text, or an empty string.
  static std::string Encode(const std::map<std::string, Value>& values);
  static std::string Decode(const std::string& text, std::map<std::string, Value>& out);

  // Test-only: told of every flush to a file just before anything is written (durable false)
  // and once it is durable (true), so a test can kill the process on either side of a write.
  static inline std::function<void(const SettingsStore&, bool durable)> flushWatcher;

 private:
  std::filesystem::path file_;
  std::map<std::string, Value> values_;
  std::size_t flushes_ = 0;
  bool changed_ = false;
  Trouble trouble_ = Trouble::None;
  std::size_t failures_ = 0;  // flushes failed in a row
  mutable std::set<std::string> typeWarned_;
  void WarnType(const std::string& key, const char* wanted) const;
  void Put(const std::string& key, Value value);
  void FlushFailed(const std::string& why);
};

}  // namespace engine
