// Any bytes as a play script: never a crash; every line is read as one command or named in
// one error, never both; and what is read is in range (a wait the game can run, a fraction of
// a slider, a name to look up).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "frontend/sdl/keyboard.h"
#include "frontend/sdl/script.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

int LineOf(const std::string& error) {
  Check(error.rfind("line ", 0) == 0);
  return std::atoi(error.c_str() + 5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  const frontend::Script script = frontend::ParseScript(in);
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  if (!text.empty() && text.back() != '\n') ++lines;

  std::set<int> seen;
  for (const auto& c : script.commands) {
    Check(c.line >= 1 && static_cast<std::size_t>(c.line) <= lines);
    Check(seen.insert(c.line).second);
    Check(std::isfinite(c.value));
    using K = frontend::ScriptCommand;
    switch (c.kind) {
      case K::Press:
      case K::Shot: Check(!c.name.empty()); break;
      case K::Drag: Check(!c.name.empty() && c.value >= 0 && c.value <= 1); break;
      case K::Wait: Check(c.value >= 0 && c.value <= 24 * 3600); break;
      case K::WaitFor: Check(!c.name.empty() && c.value >= 0 && c.value <= 3600); break;
      case K::Message: Check(!c.name.empty() && c.name.find_first_of(" \t") == std::string::npos); break;
      case K::Key: {
        const auto key = frontend::KeyNamed(c.name);
        Check(key && frontend::ActionForKey(key->first, key->second));
        break;
      }
      case K::Quit: break;
    }
  }
  for (const auto& e : script.errors) {
    const int line = LineOf(e);
    Check(line >= 1 && static_cast<std::size_t>(line) <= lines);
    Check(seen.insert(line).second);  // a line is a command or an error, not both
  }
  return 0;
}
