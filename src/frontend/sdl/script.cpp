/*
 * Reads a play script line by line into checked commands, without running any of them. A bad line
 * adds a numbered error and parsing goes on, so a result can hold both commands and errors, and
 * the caller has to look at both.
 */
#include "frontend/sdl/script.h"

#include "frontend/sdl/keyboard.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace frontend {
namespace {

// Stripping the carriage return lets files with Windows line endings parse the same way.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Leaves `out` alone unless the whole text is a finite number: a caller's default must not
// turn into a NaN that every range check lets through.
bool ParseNumber(const std::string& s, double& out) {
  // strtod on empty text stops at the terminator at once, which would otherwise pass the check
  // below as 0.
  if (s.empty()) return false;
  char* end = nullptr;
  const double value = std::strtod(s.c_str(), &end);
  if (!end || *end != '\0' || !std::isfinite(value)) return false;
  out = value;
  return true;
}

}  // namespace

Script ParseScript(std::istream& in) {
  Script script;
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    const auto space = line.find_first_of(" \t");
    const std::string verb = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : Trim(line.substr(space + 1));
    // This only records the error; each branch must still continue, or the bad command would be
    // stored.
    auto fail = [&](const std::string& why) {
      script.errors.push_back("line " + std::to_string(number) + ": " + why + ": " + line);
    };
    ScriptCommand c;
    c.line = number;
    if (verb == "press") {
      if (rest.empty()) {
        fail("press needs a control name");
        continue;
      }
      c.kind = ScriptCommand::Press;
      c.name = rest;
    } else if (verb == "drag") {
      // Splitting at the last blank lets control names contain blanks: "drag Bet Slider 0.5" gives
      // "Bet Slider" and 0.5.
      const auto sp = rest.find_last_of(" \t");
      double f = 0;
      if (sp == std::string::npos || !ParseNumber(rest.substr(sp + 1), f) || f < 0 || f > 1) {
        fail("drag needs a control name and a fraction from 0 to 1");
        continue;
      }
      c.kind = ScriptCommand::Drag;
      c.name = Trim(rest.substr(0, sp));
      c.value = f;
    } else if (verb == "wait") {
      double s = 0;
      // The longest wait is one day, 86400 seconds. A missing number fails in ParseNumber.
      if (!ParseNumber(rest, s) || s < 0 || s > 24 * 3600) {
        fail("wait needs a number of seconds");
        continue;
      }
      c.kind = ScriptCommand::Wait;
      c.value = s;
    } else if (verb == "waitfor") {
      const auto sp = rest.find_last_of(" \t");
      double limit = 10;
      std::string name = rest;
      // If the last word is not a number it belongs to the name and the limit stays 10. "waitfor
      // Deal 5" waits for "Deal" up to 5 seconds, while "waitfor 5" has no blank and waits for a
      // control named "5".
      if (sp != std::string::npos && ParseNumber(rest.substr(sp + 1), limit)) name = Trim(rest.substr(0, sp));
      if (name.empty() || limit < 0 || limit > 3600) {
        fail("waitfor needs a control name and at most a number of seconds");
        continue;
      }
      c.kind = ScriptCommand::WaitFor;
      c.name = name;
      c.value = limit;
    } else if (verb == "shot") {
      if (rest.empty()) {
        fail("shot needs a file name");
        continue;
      }
      c.kind = ScriptCommand::Shot;
      c.name = rest;
    } else if (verb == "message") {
      if (rest.empty()) {
        fail("message needs a method name");
        continue;
      }
      // Here the first blank splits, so the argument may contain blanks but the method name may
      // not.
      const auto sp = rest.find_first_of(" \t");
      c.kind = ScriptCommand::Message;
      c.name = rest.substr(0, sp);
      c.argument = sp == std::string::npos ? "" : Trim(rest.substr(sp + 1));
    } else if (verb == "key") {
      const auto key = KeyNamed(rest);
      // The key must both parse and map to an action, so an unusable key is reported while reading
      // rather than during the run.
      if (!key || !ActionForKey(key->first, key->second)) {
        fail("key needs a key the game uses (F1 lists them)");
        continue;
      }
      c.kind = ScriptCommand::Key;
      c.name = rest;
    } else if (verb == "quit") {
      // Lines after a quit are still parsed and checked.
      c.kind = ScriptCommand::Quit;
    } else {
      fail("unknown command \"" + verb + "\" (press, drag, wait, waitfor, shot, message, key, quit)");
      continue;
    }
    script.commands.push_back(std::move(c));
  }
  return script;
}

}  // namespace frontend
