#pragma once
#include <istream>
#include <string>
#include <vector>

namespace frontend {

// One line of a play script:
//   press <control>            tap the named control where it is drawn
//   drag <control> <0..1>      drag along a slider to a fraction of its width
//   wait <seconds>             run the game for that long in frames of 1/60 s
//   waitfor <control> [max]    run until the control takes a tap (at most max seconds, 10 by default)
//   shot <file.png>            save what the screen shows
//   message <method> [text]    the host sends a message to the game
//   key <name>                 press a key as the window takes it (F, Space, Up, Return, Escape, Ctrl+Q...)
//   quit                       stop
// Blank lines and lines starting with # are skipped.
struct ScriptCommand {
  enum Kind { Press, Drag, Wait, WaitFor, Shot, Message, Key, Quit } kind = Quit;
  int line = 0;
  std::string name;      // control, file, method or key
  std::string argument;  // message text
  double value = 0;      // seconds, or the drag fraction
};

struct Script {
  std::vector<ScriptCommand> commands;
  std::vector<std::string> errors;  // "line 3: ..." for every line that could not be read
};

Script ParseScript(std::istream& in);

}  // namespace frontend
