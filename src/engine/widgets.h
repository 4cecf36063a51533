#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/event.h"
#include "engine/game_object.h"
#include "engine/math.h"

namespace engine {

// A picture by name; the front-end draws it. An empty name is "no sprite".
struct Sprite {
  std::string name;
  Vec2 size{1, 1};
  explicit operator bool() const { return !name.empty(); }
  friend bool operator==(const Sprite&, const Sprite&) = default;
};

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// One character's quad in the text's own space (font-size units); a mesh effect may move it.
struct CharQuad {
  Vec2 corners[4];      // lower-left, upper-left, upper-right, lower-right
  char32_t character = 0;
  int line = 0;
  std::size_t source = 0;  // byte offset of the character in Text::text
};

// A rich-text tag at `at`: "<name>", "</name>" or "<name=value>" with a lower-case name;
// `end` is set to its closing '>'.
bool IsRichTag(const std::string& s, std::size_t at, std::size_t& end);

class Text : public Component {
 public:
  FrameUse Use() const override { return FrameUse::OnChange; }  // no Update of its own
  std::string text;
  int fontSize = 14;
  Color color = Color::White();
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool richText = false;
  int sortingOrder = 0;  // drawing order among widgets

  // Effects that move the character quads after layout (letter spacing, for one).
  std::vector<std::function<void(const Text&, std::vector<CharQuad>&)>> meshEffects;

  // Lays the text out one quad per visible character (rich-text tags and line breaks take
  // none) with a fixed advance of half the font size, then runs the mesh effects.
  std::vector<CharQuad> BuildMesh() const;
  // The quads before the mesh effects move them.
  std::vector<CharQuad> LayOut() const;
};

class Image : public Component {
 public:
  FrameUse Use() const override { return FrameUse::OnChange; }  // no Update of its own
  Sprite sprite;
  Color color = Color::White();
  bool raycastTarget = true;  // takes pointer input
  float fillAmount = 1;       // 0..1, for progress bars
  int sortingOrder = 0;
};

class SpriteRenderer : public Component {
 public:
  FrameUse Use() const override { return FrameUse::OnChange; }  // no Update of its own
  Sprite sprite;
  Color color = Color::White();
  int sortingOrder = 0;
};

class Button : public Component, public PointerReceiver {
 public:
  Event<> onClick;
  bool interactable = true;
  bool pressed = false;  // pointer held down on it: the front-end draws the pressed state

  // Interactable, enabled and on an active object: a click would be taken.
  bool IsInteractable() const;
  void OnPointerDown() override { pressed = IsInteractable(); }
  void OnPointerUp() override { pressed = false; }
  void OnPointerExit() override { pressed = false; }
  void OnPointerClick(int button) override {
    if (button == 0 && IsInteractable()) onClick.Invoke();
  }
};

class Scrollbar : public Component, public PointerReceiver {
 public:
  Event<float> onValueChanged;
  bool interactable = true;

  float value() const { return value_; }
  // Clamps to 0..1 and notifies when the value changes.
  void SetValue(float v);
  // Sets the value without notifying.
  void SetValueWithoutNotify(float v);
  // Dragging moves the value along the bar's width.
  void OnDrag(Vec2 worldPoint) override;

 private:
  float value_ = 0;
};

class CanvasGroup : public Component {
 public:
  FrameUse Use() const override { return FrameUse::OnChange; }  // no Update of its own
  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
  bool interactable = true;
  bool blocksRaycasts = true;

 private:
  float alpha_ = 1;
};

// A small state machine: triggers move to states; a state can end after a length and
// then call back and move on.
class Animator : public Component {
 public:
  struct State {
    float length = 0;                 // 0: the state lasts until the next trigger
    std::string next;                 // state to enter when the length has passed
    std::function<void()> onEnd;      // runs once when the length has passed
  };
  void AddState(const std::string& name, State state) { Put(states_, name, std::move(state)); }
  // A trigger with a transition moves to its state from any state.
  void AddTransition(const std::string& trigger, const std::string& state) { Put(transitions_, trigger, state); }

  void SetTrigger(const std::string& trigger);
  void Play(const std::string& state);
  const std::string& CurrentState() const { return current_; }
  float StateTime() const { return stateTime_; }
  // Length of a state (0 when it has none or does not exist); a front-end times its drawing by it.
  float StateLength(const std::string& s) const {
    const State* state = Find(states_, s);
    return state ? state->length : 0;
  }
  bool IsInState(const std::string& s) const { return current_ == s; }
  const std::string& LastTrigger() const { return lastTrigger_; }

  void Update(float dt) override;
  FrameUse Use() const override { return FrameUse::Timed; }
  std::int64_t FramesUntilDue(const Clock& clock, double dt, std::int64_t limit) const override;
  void SkipFrames(std::int64_t frames, float dt) override;

 private:
  // Every card has an animator of three states and one transition: short lists searched in
  // place cost less to build and to ask than trees of nodes. Entries are never removed.
  template <typename V>
  using Table = std::vector<std::pair<std::string, V>>;
  template <typename V>
  static std::size_t IndexOf(const Table<V>& table, const std::string& key) {
    std::size_t i = 0;
    while (i < table.size() && table[i].first != key) ++i;
    return i;
  }
  template <typename V>
  static const V* Find(const Table<V>& table, const std::string& key) {
    const std::size_t i = IndexOf(table, key);
    return i < table.size() ? &table[i].second : nullptr;
  }
  template <typename V>
  static void Put(Table<V>& table, const std::string& key, V value) {
    const std::size_t i = IndexOf(table, key);
    if (i < table.size()) {
      table[i].second = std::move(value);
      return;
    }
    if (table.empty()) table.reserve(4);
    table.emplace_back(key, std::move(value));
  }
  Table<State> states_;
  Table<std::string> transitions_;
  std::string current_;
  std::string lastTrigger_;
  float stateTime_ = 0;
  bool timing_ = false;
};

// One sound source. The game asks for clips by name; the front-end drains `TakePending`
// and makes them audible. Volume 0 and pause are honoured by the front-end.
class AudioSource : public Component {
 public:
  float volume = 1;
  bool paused = false;
  bool loop = false;
  std::string clip;  // the looping/primary clip

  void PlayOneShot(const std::string& clipName);
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }

  std::vector<std::string> TakePending();
  const std::deque<std::string>& History() const { return history_; }  // last clips, for tests
  std::uint64_t PlayCount() const { return playCount_; }

 private:
  bool playing_ = false;
  std::vector<std::string> pending_;
  std::deque<std::string> history_;
  std::uint64_t playCount_ = 0;
};

}  // namespace engine
