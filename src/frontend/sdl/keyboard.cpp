/*
 * Holds one table that ties each key action to its SDL keys, its help text in two languages and
 * the controls it taps, and answers lookups by scanning that table from the top. A scripted key
 * starts as a name, which KeyNamed turns into a key code and modifiers; ActionForKey turns those
 * into an action, and BindingOf gives the row whose controls the caller then tries in order. The
 * table is built on first use and never changes, so the references handed out stay valid.
 */
#include "frontend/sdl/keyboard.h"

#include <algorithm>
#include <cctype>

namespace frontend {

// Row order is the line order of the help text. Within a row, the order of controls is the order
// in which they are tried, so Confirm prefers a popup's OK to the lobby's Play.
const std::vector<KeyBinding>& KeyBindings() {
  // Close lists every popup's cross: only the topmost one can be tapped, so it is the one closed.
  static const std::vector<KeyBinding> bindings = {
      {KeyAction::Fold, {SDLK_f}, "F", "fold", "フォールド", {"foldButton"}},
      {KeyAction::CheckCall, {SDLK_c, SDLK_SPACE}, "C, Space", "check or call", "チェック／コール", {"callOrCheckButton"}},
      {KeyAction::Raise, {SDLK_r}, "R", "raise", "レイズ", {"raiseButton"}},
      {KeyAction::RaiseUp, {SDLK_UP, SDLK_PLUS, SDLK_EQUALS, SDLK_KP_PLUS}, "Up, +", "raise amount up", "レイズ額を上げる",
       {"increaseBetButton"}},
      {KeyAction::RaiseDown, {SDLK_DOWN, SDLK_MINUS, SDLK_KP_MINUS}, "Down, -", "raise amount down", "レイズ額を下げる",
       {"decreaseBetButton"}},
      {KeyAction::RaiseMax, {SDLK_END, SDLK_PAGEUP}, "End", "raise amount to the maximum", "レイズ額を最大に",
       {"maxRaiseButton"}},
      {KeyAction::Leave, {SDLK_l}, "L", "leave the table (asks first)", "テーブルを離れる（確認あり）", {"leaveButton"}},
      {KeyAction::Confirm, {SDLK_RETURN, SDLK_KP_ENTER}, "Enter", "OK in a popup, Play in the lobby", "ポップアップのOK／ロビーでプレイ",
       {"alertButton", "inGameBuyInButton", "buyInButton", "playButton"}},
      {KeyAction::Close, {SDLK_ESCAPE, SDLK_BACKSPACE}, "Esc", "close the topmost popup", "一番上のポップアップを閉じる",
       {"alertCloseButton", "infoCloseButton", "inGameBuyInCloseButton", "missionCloseButton", "shopCloseButton",
        "handLogCloseButton"}},
      {KeyAction::HandLog, {SDLK_h}, "H", "the hand's log, open or closed", "ハンドの履歴を開く／閉じる", {"handLogButton", "handLogCloseButton"}},
      {KeyAction::Mute, {SDLK_m}, "M", "sound on or off", "サウンドのオン／オフ", {"soundButton"}},
      {KeyAction::FullScreen, {SDLK_F11}, "F11", "full screen", "フルスクリーン", {}},
      {KeyAction::Help, {SDLK_F1, SDLK_QUESTION}, "F1, ?", "show or hide these keys", "キー一覧の表示／非表示", {}},
      {KeyAction::Quit, {SDLK_q}, "Ctrl+Q", "quit", "終了", {}},
  };
  return bindings;
}

std::optional<KeyAction> ActionForKey(SDL_Keycode key, Uint16 modifiers) {
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  if ((modifiers & KMOD_ALT) != 0) return std::nullopt;  // the window manager's
  // "?" arrives as Shift+/ on most layouts.
  if (key == SDLK_SLASH && (modifiers & KMOD_SHIFT)) key = SDLK_QUESTION;
  for (const KeyBinding& b : KeyBindings()) {
    // Ctrl must be held for Quit and for no other action: plain Q and Ctrl+F both find nothing.
    if (ctrl != (b.action == KeyAction::Quit)) continue;
    if (std::find(b.keys.begin(), b.keys.end(), key) != b.keys.end()) return b.action;
  }
  return std::nullopt;
}

std::optional<std::pair<SDL_Keycode, Uint16>> KeyNamed(std::string_view name) {
  Uint16 modifiers = 0;
  constexpr std::string_view ctrl = "Ctrl+";
  // The strict comparison leaves a bare "Ctrl+" whole, so the name looked up is never empty
  // because of the prefix.
  if (name.size() > ctrl.size() && name.substr(0, ctrl.size()) == ctrl) {
    modifiers = KMOD_LCTRL;
    name.remove_prefix(ctrl.size());
  }
  if (name == "?") return std::pair<SDL_Keycode, Uint16>{SDLK_QUESTION, modifiers};
  // A string_view need not end in a zero byte, which SDL's lookup needs, hence the copy.
  const std::string text(name);
  const SDL_Keycode key = SDL_GetKeyFromName(text.c_str());
  if (key == SDLK_UNKNOWN) return std::nullopt;
  return std::pair<SDL_Keycode, Uint16>{key, modifiers};
}

const KeyBinding& BindingOf(KeyAction action) {
  for (const KeyBinding& b : KeyBindings())
    if (b.action == action) return b;
  // Reached only by an action without a row, which would then act as Fold; a new KeyAction
  // therefore needs its own row.
  return KeyBindings().front();
}

std::string KeyHelpText() {
  std::string text;
  for (const KeyBinding& b : KeyBindings()) {
    std::string keys = b.keyText;
    // Pads to a column of 10 and never cuts: "C, Space" has 8 characters and gains two blanks.
    keys.resize(std::max<std::size_t>(keys.size(), 10), ' ');
    text += "  " + keys + "  " + b.what + "\n";
  }
  return text;
}

}  // namespace frontend
