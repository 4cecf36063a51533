#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "engine/settings_store.h"

// A settings file in a fresh folder of its own, removed with the object, so that a test
// can close a world and start the next one on the same file (a restart).
struct StoreFile {
  std::filesystem::path dir;
  std::filesystem::path file;
  StoreFile() {
    static std::atomic<int> counter{0};
    dir = std::filesystem::path(testing::TempDir()) /
          ("store_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    file = dir / "settings.dat";
  }
  ~StoreFile() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  StoreFile(const StoreFile&) = delete;
  StoreFile& operator=(const StoreFile&) = delete;

  // What a later launch would read: the flushed contents only.
  engine::SettingsStore Reload() const { return engine::SettingsStore(file); }
};
