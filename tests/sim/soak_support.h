#pragma once
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace soak_support {

// How big a run is: the variable itself when set, else the full size under HOLDEM_SOAK=full,
// else the short size that keeps the suite quick under the sanitizers.
inline std::int64_t Size(const char* variable, std::int64_t shortSize, std::int64_t fullSize) {
  if (const char* v = std::getenv(variable); v && *v) return std::atoll(v);
  const char* mode = std::getenv("HOLDEM_SOAK");
  return mode && std::string_view(mode) == "full" ? fullSize : shortSize;
}

// A fresh folder for one test, removed with the object.
struct TempDir {
  std::filesystem::path path;
  explicit TempDir(const std::string& what) {
    static std::atomic<int> counter{0};
    path = std::filesystem::path(testing::TempDir()) /
           ("soak_" + what + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

}  // namespace soak_support
