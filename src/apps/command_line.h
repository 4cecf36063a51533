#pragma once
// What the three programs share on the command line: one line and status 2 for any usage
// error, and whole numbers read strictly, so that a value out of range is refused rather
// than wrapped or saturated.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <string>

namespace apps {

inline constexpr int kUsageError = 2;
inline constexpr const char* kVersion = "0.1.0";

// Parses; nullopt to go on, or the status to exit with (0 after --help or --version).
inline std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, const char* program) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // help or version, printed as asked
    std::cerr << program << ": " << e.what() << " (see --help)\n";
    return kUsageError;
  }
  return std::nullopt;
}

// A whole number from `least` to `most` in decimal digits, a minus sign only where
// `least` is negative.
template <typename Integer>
CLI::Validator WholeNumber(Integer least, Integer most = std::numeric_limits<Integer>::max()) {
  const std::string range = std::to_string(least) + " to " + std::to_string(most);
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        Integer value{};
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        if (text.empty() || error != std::errc() || stop != end || value < least || value > most) {
          std::string shown = text.size() > 32 ? text.substr(0, 32) + "..." : text;
          return "expected a whole number from " + range + ", not \"" + shown + "\"";
        }
        return {};
      },
      "INT in " + range);
}

}  // namespace apps
