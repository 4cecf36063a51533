/*
 * Turns text into positioned character quads and carries the behaviour behind buttons, scrollbars,
 * timed animation states and sound requests. Text goes through tag skipping and UTF-8 decoding
 * into a left-aligned layout, which is then shifted line by line and handed to the mesh effects.
 * Buttons and scrollbars share one walk up the parents that looks for a blocking group. The
 * animator's time is advanced either by Update or by SkipFrames, after FramesUntilDue has told the
 * world how many frames may pass.
 */
#include "engine/widgets.h"

#include "engine/world.h"

#include <algorithm>

namespace engine {
namespace {

// Decodes one UTF-8 code point; a malformed byte counts as one replacement character.
char32_t NextCodePoint(const std::string& s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
  // A sequence cut off by the end of the string counts as malformed. Stepping a single byte keeps
  // the caller's loop moving and lets the next byte be decoded on its own.
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
  // following bytes. E2 82 AC gives 2, then 0x82, then 0x20AC.
  char32_t cp = extra == 0 ? b0 : (b0 & (0x3F >> extra));
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

bool GroupsAllowInteraction(const GameObject* o) {
  for (; o; o = o->parent())
    if (auto* g = o->GetComponent<CanvasGroup>(); g && !g->interactable) return false;
  return true;
}

}  // namespace

bool IsRichTag(const std::string& s, std::size_t at, std::size_t& end) {
  end = s.find('>', at);
  if (end == std::string::npos) return false;
  std::size_t i = at + 1;
  if (i < end && s[i] == '/') ++i;
  const std::size_t nameStart = i;
  while (i < end && s[i] >= 'a' && s[i] <= 'z') ++i;
  if (i == nameStart) return false;
  // Anything else after the name, as in "<a b>" or "<h1>", makes it plain text, which is laid out
  // character by character.
  return i == end || s[i] == '=';
}

std::vector<CharQuad> Text::BuildMesh() const {
  std::vector<CharQuad> quads = LayOut();
  for (const auto& effect : meshEffects)
    if (effect) effect(*this, quads);
  return quads;
}

std::vector<CharQuad> Text::LayOut() const {
  std::vector<CharQuad> quads;
  const float fs = static_cast<float>(fontSize);
  const float advance = fs * 0.5f;
  int line = 0;
  float x = 0;
  std::vector<float> lineWidths{0};
  for (std::size_t i = 0; i < text.size();) {
    if (richText && text[i] == '<') {
      std::size_t end;
      if (IsRichTag(text, i, end)) {
        i = end + 1;
        continue;
      }
    }
    // Taken before decoding, which moves i past the character.
    const std::size_t source = i;
    const char32_t cp = NextCodePoint(text, i);
    if (cp == '\n') {
      ++line;
      x = 0;
      lineWidths.push_back(0);
      continue;
    }
    // At size 10 the first line spans 0 down to -10 and the second -12 down to -22.
    const float top = -static_cast<float>(line) * fs * 1.2f;
    CharQuad q;
    q.character = cp;
    q.line = line;
    q.source = source;
    q.corners[0] = {x, top - fs};
    q.corners[1] = {x, top};
    q.corners[2] = {x + advance, top};
    q.corners[3] = {x + advance, top - fs};
    quads.push_back(q);
    x += advance;
    lineWidths.back() = x;
  }
  // Horizontal alignment per line, like a UI text's pivot.
  const int column = static_cast<int>(alignment) % 3;
  // The remainder relies on TextAnchor listing left, center, right in each row. Three characters
  // at size 10 are 15 wide, so centering shifts them by -7.5.
  for (auto& q : quads) {
    const float w = lineWidths[static_cast<std::size_t>(q.line)];
    const float shift = column == 0 ? 0 : (column == 1 ? -w / 2 : -w);
    for (auto& c : q.corners) c.x += shift;
  }
  return quads;
}

bool Button::IsInteractable() const {
  return interactable && enabled && gameObject().activeInHierarchy() && GroupsAllowInteraction(&gameObject());
}

void Scrollbar::SetValue(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  if (v == value_) return;
  // Stored before notifying, so a listener that reads value() sees the new one.
  value_ = v;
  onValueChanged.Invoke(v);
}

void Scrollbar::SetValueWithoutNotify(float v) { value_ = std::clamp(v, 0.0f, 1.0f); }

void Scrollbar::OnDrag(Vec2 worldPoint) {
  if (!interactable || !GroupsAllowInteraction(&gameObject())) return;
  const float width = transform().size.x * gameObject().LossyScale().x;
  if (width <= 0) return;
  // The position is taken as the bar's middle: a bar 4 wide at x 10 starts at 8, and a point at 11
  // gives 0.75.
  const float left = gameObject().position().x - width / 2;
  SetValue((worldPoint.x - left) / width);
}

void Animator::SetTrigger(const std::string& trigger) {
  lastTrigger_ = trigger;
  // A transition wins over a state of the same name; a trigger matching neither is only
  // remembered.
  if (const std::string* state = Find(transitions_, trigger)) {
    Play(*state);
  } else if (Find(states_, trigger)) {
    Play(trigger);
  }
}

void Animator::Play(const std::string& state) {
  current_ = state;
  stateTime_ = 0;
  const State* s = Find(states_, state);
  timing_ = s && s->length > 0;
  if (timing_) SetWantsUpdate(true);
}

void Animator::Update(float dt) {
  if (!timing_) {
    SetWantsUpdate(false);
    return;
  }
  stateTime_ += dt;
  const std::size_t i = IndexOf(states_, current_);
  if (i == states_.size() || stateTime_ < states_[i].second.length) return;
  // Cleared before the callback, so that a Play inside it can start timing again.
  timing_ = false;
  world().NoteActivity();
  State ended = states_[i].second;  // the callback may replace or add states
  if (ended.onEnd) ended.onEnd();
  // If the callback moved to another state, that choice stands and next is ignored. The index
  // still holds because entries are never removed.
  if (!ended.next.empty() && current_ == states_[i].first) Play(ended.next);
}

std::int64_t Animator::FramesUntilDue(const Clock& /*clock*/, double dt, std::int64_t limit) const {
  if (!timing_) return limit + 1;  // its next Update only leaves the list
  const State* s = Find(states_, current_);
  if (!s) return limit + 1;
  // The same sums as Update's, so the state ends on the same frame.
  float t = stateTime_;
  const float fdt = static_cast<float>(dt);
  // With length 1, time 0 and dt 0.25 this returns 4: the world may skip three frames and Update
  // ends the state on the fourth.
  for (std::int64_t k = 1; k <= limit; ++k) {
    t += fdt;
    if (!(t < s->length)) return k;
  }
  return limit + 1;
}

void Animator::SkipFrames(std::int64_t frames, float dt) {
  if (!timing_) return;
  // Added frame by frame, since one multiplication could round differently and end the state on
  // another frame.
  for (std::int64_t i = 0; i < frames; ++i) stateTime_ += dt;
}

void AudioSource::PlayOneShot(const std::string& clipName) {
  constexpr std::size_t kKeep = 64;  // nobody may drain in a headless run
  ++playCount_;
  // When full, pending refuses the new clip, while the history drops its oldest.
  if (pending_.size() < kKeep) pending_.push_back(clipName);
  history_.push_back(clipName);
  if (history_.size() > kKeep) history_.pop_front();
}

void AudioSource::Play() {
  playing_ = true;
  if (!clip.empty()) PlayOneShot(clip);
}

void AudioSource::Stop() { playing_ = false; }

std::vector<std::string> AudioSource::TakePending() {
  std::vector<std::string> out;
  out.swap(pending_);
  return out;
}

}  // namespace engine
