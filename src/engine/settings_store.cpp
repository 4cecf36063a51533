/*
 * Keeps typed settings in memory and saves them as a text file with a checksum. Loading fills the
 * map from the file: one that cannot be read blocks saving for the session, while one that fails
 * to parse is renamed aside and the store starts empty. Setters only touch memory and mark it
 * changed. Flush writes the whole map out, and the trouble state carries the outcome of loads and
 * flushes from one call to the next.
 */
#include "engine/settings_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "engine/log.h"

namespace engine {
namespace {

// Compared whole with the first line, so a change here makes existing files fail to parse.
constexpr const char* kHeader = "holdem-settings 1";

// Bitwise CRC-32, low bit first. 0u - (crc & 1u) is all ones when the low bit is set and zero
// otherwise, so the polynomial is applied without a branch.
std::uint32_t Crc32(const std::string& data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  // Unsigned, so that bytes above 127 do not sign-extend into the upper bits of crc.
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Tabs separate fields and newlines end entries, so neither may appear raw inside a key or text.
// The backslash is doubled to keep the result reversible.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// Reverses Escape. An unknown escape or a lone backslash at the end gives false, with out partly
// filled.
bool Unescape(const std::string& s, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i == s.size()) return false;
    switch (s[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return false;
    }
  }
  return true;
}

// Splits "a\tb\tc" into exactly three fields.
bool Split3(const std::string& line, std::string& a, std::string& b, std::string& c) {
  const auto t1 = line.find('\t');
  if (t1 == std::string::npos) return false;
  const auto t2 = line.find('\t', t1 + 1);
  // A third tab is refused too: Escape leaves no raw tab in a field, so an extra one means a
  // damaged line.
  if (t2 == std::string::npos || line.find('\t', t2 + 1) != std::string::npos) return false;
  a = line.substr(0, t1);
  b = line.substr(t1 + 1, t2 - t1 - 1);
  c = line.substr(t2 + 1);
  return true;
}

// Entries follow the map's key order, so the order of the Set calls does not show in the file.
std::string EncodeValues(const std::map<std::string, SettingsStore::Value>& values) {
  std::string body = std::string(kHeader) + "\n";
  for (const auto& [key, value] : values) {
    if (auto* i = std::get_if<std::int32_t>(&value)) {
      body += "i\t" + Escape(key) + "\t" + std::to_string(*i) + "\n";
    } else if (auto* f = std::get_if<float>(&value)) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%a", static_cast<double>(*f));  // exact round trip
      body += "f\t" + Escape(key) + "\t" + buf + "\n";
    } else {
      body += "s\t" + Escape(key) + "\t" + Escape(std::get<std::string>(value)) + "\n";
    }
  }
  char end[64];
  // The end line holds the entry count and the CRC of all text before it, header included.
  std::snprintf(end, sizeof end, "end\t%zu\t%08x\n", values.size(), Crc32(body));
  return body + end;
}

// Parses a whole file; returns an empty string on success, else what is wrong.
std::string DecodeValues(const std::string& text, std::map<std::string, SettingsStore::Value>& out) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return "unknown header";
  // Rebuilt from the raw lines, still escaped, because the checksum was taken over that form.
  std::string body = std::string(kHeader) + "\n";
  bool ended = false;
  while (std::getline(in, line)) {
    if (ended) return "data after the end line";
    std::string kind, key, value;
    if (!Split3(line, kind, key, value)) return "malformed line";
    if (kind == "end") {
      char expect[64];
      // The count is of distinct keys, so out must start empty. Three entry lines with one key
      // repeated give 2, which does not match an end line saying 3.
      std::snprintf(expect, sizeof expect, "%zu\t%08x", out.size(), Crc32(body));
      if (key + "\t" + value != expect) return "checksum mismatch";
      ended = true;
      continue;
    }
    body += line + "\n";
    std::string realKey;
    if (!Unescape(key, realKey)) return "bad key escape";
    if (kind == "i") {
      std::int32_t v = 0;
      auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
      // The whole field must be used up: 12x stops at the x and is refused, as is a number beyond
      // 32 bits.
      if (ec != std::errc() || p != value.data() + value.size()) return "bad integer for " + realKey;
      out[realKey] = v;
    } else if (kind == "f") {
      char* endp = nullptr;
      errno = 0;
      const double d = std::strtod(value.c_str(), &endp);
      // An empty field leaves endp on the terminator and would pass as 0, so it is tested
      // separately.
      if (value.empty() || *endp != '\0') return "bad float for " + realKey;
      out[realKey] = static_cast<float>(d);
    } else if (kind == "s") {
      std::string s;
      if (!Unescape(value, s)) return "bad text for " + realKey;
      out[realKey] = s;
    } else {
      return "unknown entry kind";
    }
  }
  // A file cut off between two lines parses cleanly up to here; only the absent end line gives it
  // away.
  if (!ended) return "truncated";
  return {};
}

// write may take fewer bytes than asked, so this loops until none are left. An interrupted call is
// retried; on other errors errno is left for the caller.
bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string SettingsStore::Encode(const std::map<std::string, Value>& values) { return EncodeValues(values); }
// On failure out may hold the entries read before the fault.
std::string SettingsStore::Decode(const std::string& text, std::map<std::string, Value>& out) {
  out.clear();
  return DecodeValues(text, out);
}

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) { Load(); }

void SettingsStore::Load() {
  values_.clear();
  changed_ = false;
  trouble_ = Trouble::None;
  // An empty path makes a store that lives in memory only.
  if (file_.empty()) return;
  std::string text;
  const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
  int readErrno = fd < 0 ? errno : 0;
  if (fd < 0 && readErrno == ENOENT) return;  // first launch
  if (fd >= 0) {
    char buf[8192];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) {
        text.append(buf, static_cast<std::size_t>(n));
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        // Saved at once, since the close below may change errno.
        readErrno = errno;
        break;
      }
    }
    ::close(fd);
  }
  if (readErrno != 0) {
    // The file may hold good settings, so this state makes Flush refuse instead of replacing them
    // with defaults.
    trouble_ = Trouble::NotLoaded;
    Log::Write("Settings file " + file_.string() + " cannot be read (" + std::strerror(readErrno) +
               "); it is left as it is and nothing is saved this session");
    return;
  }
  // Parsed into a map of its own, so a fault halfway leaves values_ empty and not half filled.
  std::map<std::string, Value> parsed;
  const std::string problem = DecodeValues(text, parsed);
  if (problem.empty()) {
    values_ = std::move(parsed);
    return;
  }
  std::error_code ec;
  // Keep the bad file for inspection under a name no later failure overwrites.
  std::filesystem::path aside;
  // Tries .corrupt, then .corrupt.2, .corrupt.3 and so on until a name is free.
  for (int n = 1;; ++n) {
    std::string suffix = ".corrupt";
    if (n > 1) suffix.append(".").append(std::to_string(n));
    aside = file_;
    aside += suffix;
    if (!std::filesystem::exists(aside, ec)) break;
  }
  std::filesystem::rename(file_, aside, ec);
  Log::Write("Settings file " + file_.string() + " is unreadable (" + problem + "); kept as " + aside.string() +
             (ec ? " failed: " + ec.message() : "") + "; starting from defaults");
}

bool SettingsStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }
void SettingsStore::DeleteKey(const std::string& key) {
  // Deleting an absent key is no change.
  if (values_.erase(key) > 0) changed_ = true;
}
void SettingsStore::DeleteAll() {
  if (!values_.empty()) changed_ = true;
  values_.clear();
}

void SettingsStore::WarnType(const std::string& key, const char* wanted) const {
  // insert tells whether the key is new to the set, so reading it again does not repeat the
  // warning.
  if (typeWarned_.insert(key).second)
    Log::Write("Settings key " + key + " does not hold " + wanted + "; using the default");
}

std::int32_t SettingsStore::GetInt(const std::string& key, std::int32_t defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // Types are not converted: a stored float 2 read as an integer gives the default, and the entry
  // stays as it was.
  if (auto* v = std::get_if<std::int32_t>(&it->second)) return *v;
  WarnType(key, "an integer");
  return defaultValue;
}

float SettingsStore::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  WarnType(key, "a float");
  return defaultValue;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  WarnType(key, "a text");
  return defaultValue;
}

void SettingsStore::Put(const std::string& key, Value value) {
  // Rewriting a value it already holds is no change: nothing to save for it.
  auto it = values_.find(key);
  // The comparison includes the type, so integer 1 over float 1 is a change and the key then holds
  // an integer.
  if (it != values_.end() && it->second == value) return;
  values_.insert_or_assign(key, std::move(value));
  changed_ = true;
}

void SettingsStore::SetInt(const std::string& key, std::int32_t value) { Put(key, value); }
void SettingsStore::SetFloat(const std::string& key, float value) { Put(key, value); }
void SettingsStore::SetString(const std::string& key, const std::string& value) { Put(key, value); }

// Saves even when changed_ is false. A failure leaves changed_ as it was, so unsaved changes stay
// marked for a later attempt.
bool SettingsStore::Flush() {
  if (file_.empty()) {
    changed_ = false;
    return true;
  }
  if (trouble_ == Trouble::NotLoaded) return false;  // said at the load
  // Called with false before the write and with true after success; a failed flush gives only the
  // first call.
  if (flushWatcher) flushWatcher(*this, false);
  const std::string data = EncodeValues(values_);
  std::error_code ec;
  const auto dir = file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
  std::filesystem::create_directories(dir, ec);
  std::filesystem::path tmp = file_;
  // Kept in the same folder, because rename replaces a file atomically only within one file
  // system.
  tmp += ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    FlushFailed("cannot create " + tmp.string() + ": " + std::strerror(errno));
    return false;
  }
  // Synced before the rename; otherwise a power cut could leave the real name on a file whose data
  // never reached the disk.
  const bool written = WriteAll(fd, data) && ::fsync(fd) == 0;
  // Saved because close may change errno before the message is built.
  const int savedErrno = errno;
  ::close(fd);
  if (!written) {
    FlushFailed("cannot write " + tmp.string() + ": " + std::strerror(savedErrno));
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), file_.c_str()) != 0) {
    FlushFailed("cannot replace " + file_.string() + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself must survive a power cut.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: the new file is already in place, so a folder that cannot be opened or synced
  // does not fail the flush.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  if (flushWatcher) flushWatcher(*this, true);
  ++flushes_;
  changed_ = false;
  // Must come before the resets below, which clear both the state and the count it reports.
  if (trouble_ == Trouble::NotSaved)
    Log::Write("Settings flush works again after " + std::to_string(failures_) + " failed attempts");
  trouble_ = Trouble::None;
  failures_ = 0;
  return true;
}

void SettingsStore::FlushFailed(const std::string& why) {
  // A full disk fails every retry the same way: said once, until a flush works again.
  if (failures_++ == 0) Log::Write("Settings flush failed: " + why + "; the file keeps what was saved before");
  // Unlike NotLoaded, this does not stop the next Flush from trying again.
  trouble_ = Trouble::NotSaved;
}

}  // namespace engine
