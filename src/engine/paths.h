#pragma once
#include <filesystem>

namespace engine {

// The user's data folder for the game, the same place SDL's preference path names
// (Corvalen/Holdem under $XDG_DATA_HOME, else ~/.local/share), so every program finds the
// same settings. Falls back to the working folder when no home is known.
std::filesystem::path DefaultDataDir();

// File name of the settings store inside a data folder.
inline constexpr const char* kSettingsFileName = "settings.dat";

}  // namespace engine
