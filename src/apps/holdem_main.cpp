// The desktop game: the whole scene in an SDL window, or offscreen with a script.
#include <CLI/CLI.hpp>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "apps/command_line.h"
#include "engine/handle.h"
#include "frontend/sdl/game_app.h"
#include "frontend/sdl/keyboard.h"
#include "game/utilities.h"
#include "frontend/sdl/script.h"
#include "scene/game_scene.h"
#include "table/game_play_manager.h"
#include "table/table_manager.h"

namespace {

// JP for a Japanese system locale, US otherwise.
std::string CountryFromLocale() {
  // The list is in order of preference, so the first entry decides. The language is copied into a
  // string before the list is freed.
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    std::string first = locales[0].language ? locales[0].language : "";
    SDL_free(locales);
    // rfind with position 0 tests the prefix only: "ja" gives JP, "en" gives US. An empty language
    // falls through to the environment.
    if (!first.empty()) return first.rfind("ja", 0) == 0 ? "JP" : "US";
  }
  // The variables are tried in their usual order of precedence. One that is set but empty counts
  // as unset, and "ja_JP.UTF-8" matches by its first two letters.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return std::string(v).rfind("ja", 0) == 0 ? "JP" : "US";
  return "US";
}

// "Texas Hold'em — 20K/40K table" while seated, so the task bar says where the player sits.
// Asked every frame: the controller is looked up once per scene, not on every frame.
std::string TableTitle(engine::World& world, engine::Handle<CorvalenGame::TexasHoldEm::GamePlayManager>& found,
                       const std::string& base, bool japanese) {
  using namespace CorvalenGame::TexasHoldEm;
  // The handle belongs to the caller and keeps its value between calls. While no controller is
  // found, the search is repeated on the next call.
  if (!found)
    if (engine::GameObject* controller = world.Find("GamePlayManager")) found = controller->GetComponent<GamePlayManager>();
  const GamePlayManager* game = found.Get();
  const TableManager* tables = TableManager::Instance;
  // Also guards the reads below: either pointer may be null before the table is set up, and the
  // plain title is used then.
  if (!game || !tables || !game->IsTableOpen()) return base;
  // Only the big blind is read; the other number is half of it, so 40000 gives 20000 and 40000.
  const int big = tables->BigBlindAmount;
  std::string title = base + " — " + Utilities::GetChipStringFormat(big / 2) + "/" + Utilities::GetChipStringFormat(big) +
                      (japanese ? " テーブル" : " table");
  if (game->IsFreeMode) title += japanese ? "（フリーモード）" : " (free mode)";
  return title;
}

// The largest picture a screen shows (8K, either way up): a bigger one would take minutes
// to draw its first frame.
constexpr long kMostPixelsASide = 7680;
// Bounds the area as well: 7680x7680 passes the limit for each side but not this one, while
// 7680x4320 and 4320x7680 just fit.
constexpr long kMostPixels = 7680L * 4320L;

// Writes w and h only on success. In "540x960" the first number must stop exactly at the x and the
// second at the end of the text, so "540 x960" and "540x960p" are refused. A missing number reads
// as 0 and fails the lower bound.
bool ParseSize(const std::string& s, int& w, int& h) {
  const auto x = s.find_first_of("xX");
  if (x == std::string::npos) return false;
  char* end = nullptr;
  const long pw = std::strtol(s.c_str(), &end, 10);
  if (end != s.c_str() + x) return false;
  const long ph = std::strtol(s.c_str() + x + 1, &end, 10);
  // The sides are tested before the product, so it is formed only from values up to 7680 and
  // cannot overflow. A number too long for strtol comes back as the largest or smallest long and
  // fails here too.
  if (*end || pw < 1 || ph < 1 || pw > kMostPixelsASide || ph > kMostPixelsASide || pw * ph > kMostPixels) return false;
  w = static_cast<int>(pw);
  h = static_cast<int>(ph);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Taken before anything else, so that the start-up time counted from it includes reading the
  // options.
  const auto started = std::chrono::steady_clock::now();
  CLI::App cli{"Texas Hold'em: heads-up against the bank"};
  std::string dataDir, country, size = "540x960", script;
  // Optional, so that a given seed of 0 differs from no seed at all.
  std::optional<std::uint64_t> seed;
  bool offscreen = false;
  int benchFrames = 0;
  cli.add_option("--data-dir", dataDir, "Folder of the settings file (default: the user's data folder)");
  cli.add_option("--country", country, "Country the host reports: JP (Japanese) or US (English); default from the system locale")
      ->check(CLI::IsMember({"JP", "US"}, CLI::ignore_case));
  cli.add_option("--seed", seed, "Seed of the deck and the bank's decisions, for repeatable games")
      ->check(apps::WholeNumber<std::uint64_t>(0));
  cli.add_option("--size", size, "Window or picture size, WIDTHxHEIGHT (default 540x960; at most 7680 a side, 7680x4320 in all)");
  cli.add_flag("--offscreen", offscreen, "No window: draw into memory with the software renderer (for --script)");
  cli.add_option("--script", script, "Play a script: press <control>, drag <control> <0..1>, wait <seconds>, waitfor <control> [max], "
                                     "shot <file.png>, message <method> <text>, key <key>, quit")
      ->check(CLI::ExistingFile);
  cli.add_option("--bench-frames", benchFrames, "Measure at least N frames and print start-up time, frame CPU time "
                                                "and peak memory")
      ->check(apps::WholeNumber(0));
  cli.set_version_flag("--version", std::string("holdem ") + apps::kVersion);
  cli.footer("Keys in the window (F1 or ? shows them in the game):\n" + frontend::KeyHelpText());
  if (const auto status = apps::ParseCommandLine(cli, argc, argv, "holdem")) return *status;

  frontend::AppOptions options;
  if (!ParseSize(size, options.width, options.height)) {
    // The division recovers the shorter side, 4320, from the area. The rejected text is cut to 32
    // characters.
    std::fprintf(stderr,
                 "holdem: --size: expected WIDTHxHEIGHT, e.g. 540x960, at most %ld a side and %ldx%ld in all, "
                 "not \"%.32s\"\n",
                 kMostPixelsASide, kMostPixelsASide, kMostPixels / kMostPixelsASide, size.c_str());
    return apps::kUsageError;
  }
  // The option's check accepts either case, while the comparisons below want exactly "JP". The
  // cast matters because toupper is undefined for negative char values.
  for (char& c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (country.empty()) country = CountryFromLocale();
  options.started = started;
  options.offscreen = offscreen;
  options.dataDir = dataDir;
  options.scriptPath = script;
  options.benchFrames = benchFrames;
  options.language = country == "JP" ? frontend::Language::Japanese : frontend::Language::English;
  // The lambda owns copies of the title and the flag, plus the handle in which TableTitle
  // remembers the controller between frames; writing to that handle is why it is mutable.
  options.liveTitle = [base = options.title, japanese = country == "JP",
                       controller = engine::Handle<CorvalenGame::TexasHoldEm::GamePlayManager>()](
                          engine::World& world) mutable {
    return TableTitle(world, controller, base, japanese);
  };
  if (offscreen && script.empty() && benchFrames == 0) {
    std::fprintf(stderr, "holdem: --offscreen shows nothing by itself: give it a --script (or --bench-frames)\n");
    return apps::kUsageError;
  }
  // Every line of a script is checked before the game starts, not when it is reached.
  if (!script.empty()) {
    // This parse is only for its errors, all of which are printed before stopping; the app is
    // given the path, not the parsed script.
    std::ifstream in(script);
    const frontend::Script parsed = frontend::ParseScript(in);
    for (const std::string& error : parsed.errors) std::fprintf(stderr, "holdem: %s: %s\n", script.c_str(), error.c_str());
    if (!parsed.errors.empty()) return apps::kUsageError;
  }

  scene::GameOptions game;
  game.seed = seed;
  game.country = country;
  frontend::GameApp app(options);
  // The scene is built inside the world that Run passes in. Capturing game by reference holds
  // because it lives until main returns, after Run has ended.
  return app.Run([&](engine::World& world) { scene::BuildGameScene(world, game); });
}
