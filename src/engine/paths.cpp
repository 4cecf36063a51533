/*
 * Picks the data folder from the environment without creating it; a variable set to an empty
 * string counts as unset.
 */
#include "engine/paths.h"

#include <cstdlib>

namespace engine {

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "Corvalen" / "Holdem";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "Corvalen" / "Holdem";
  return std::filesystem::current_path();
}

}  // namespace engine
