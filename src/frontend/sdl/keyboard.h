#pragma once
#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

// What a key does at the table or in the lobby. Most actions tap a control, through the same
// hit test as the mouse: a key never reaches a control the player could not tap.
enum class KeyAction { Fold, CheckCall, Raise, RaiseUp, RaiseDown, RaiseMax, Leave, Confirm, Close, HandLog, Mute, FullScreen, Help, Quit };

struct KeyBinding {
  KeyAction action;
  std::vector<SDL_Keycode> keys;   // any of these, without Ctrl or Alt (Quit: with Ctrl)
  const char* keyText;             // the keys as the help shows them
  const char* what;                // English
  const char* whatJapanese;
  // Controls the action taps, the first one a tap can reach now; none for window actions.
  std::vector<const char*> controls;
};

const std::vector<KeyBinding>& KeyBindings();

// The action of a key press (SDL key code and modifier state), if any.
std::optional<KeyAction> ActionForKey(SDL_Keycode key, Uint16 modifiers);

// A key by the name SDL gives it ("F", "Space", "Up", "Return", "F1"), optionally with a
// "Ctrl+" prefix, for scripts; empty when no key has that name.
std::optional<std::pair<SDL_Keycode, Uint16>> KeyNamed(std::string_view name);

const KeyBinding& BindingOf(KeyAction action);

// The keys, one line each, for --help and the README.
std::string KeyHelpText();

}  // namespace frontend
