/*
 * Synthesizes short sound clips from sines and noise, and mixes them into SDL's audio stream. On
 * each Pump, FeedMixer passes source states and pending clip names on; SoundBank matches a name to
 * a clip and makes it if needed, and Mixer adds a voice for it. SDL's callback meanwhile runs Mix
 * on another thread, so the bank and the mixer each guard their state with a mutex. Voices keep
 * bare pointers into the bank, which must therefore outlive them.
 */
#include "frontend/sdl/sound.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/log.h"
#include "engine/widgets.h"

namespace frontend {
namespace {

constexpr float kTau = 6.2831853f;

// Equal temperament around 440 Hz: 12 semitones up gives 880, and 3 gives about 523.
float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

// A tiny deterministic noise source, so clips are the same on every start.
struct Noise {
  // The seed must not be zero, because these shifts and xors would then yield zero forever.
  std::uint32_t s = 0x9E3779B9u;
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Dividing by 2^31 maps the 32-bit state onto 0 to 2, and the subtraction centres it on -1 to
    // 1.
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

// A mono buffer of fixed length into which each call adds its sound, so layers may overlap. Done
// levels the sum and moves the buffer out, so it has to be the last call.
struct Synth {
  int rate;
  std::vector<float> out;
  explicit Synth(int r, float seconds) : rate(r), out(static_cast<std::size_t>(seconds * static_cast<float>(r)), 0.0f) {}
  float T(std::size_t i) const { return static_cast<float>(i) / static_cast<float>(rate); }
  // A plucked tone: a few harmonics under an exponential decay, starting at `start`.
  void Tone(float start, float freq, float length, float gain, float decay, float brightness = 0.3f) {
    const std::size_t from = static_cast<std::size_t>(start * static_cast<float>(rate));
    const std::size_t n = static_cast<std::size_t>(length * static_cast<float>(rate));
    // Whatever runs past the end of the buffer is dropped, so a late note may be cut short.
    for (std::size_t i = 0; i < n && from + i < out.size(); ++i) {
      const float t = T(i);
      // The level rises from 0 to full in 2.5 ms, which avoids a click at the start, while the
      // exponential pulls it down; a decay of 60 leaves about 37% after 1/60 s.
      const float env = std::min(1.0f, t * 400) * std::exp(-t * decay);
      const float s = std::sin(kTau * freq * t) + brightness * std::sin(kTau * 2 * freq * t) +
                      brightness * 0.5f * std::sin(kTau * 3 * freq * t);
      out[from + i] += gain * env * s;
    }
  }
  // Filtered noise: a one-pole low-pass whose cutoff follows `cutoff(t)`.
  template <typename F>
  void Swish(float start, float length, float gain, float decay, F cutoff) {
    Noise noise;
    float lp = 0;
    const std::size_t from = static_cast<std::size_t>(start * static_cast<float>(rate));
    const std::size_t n = static_cast<std::size_t>(length * static_cast<float>(rate));
    for (std::size_t i = 0; i < n && from + i < out.size(); ++i) {
      const float t = T(i);
      // The filter's step towards each new noise sample. At 44100 Hz a cutoff of 5000 gives about
      // 0.71; the clamp matters at low rates, where 5000 at 22050 Hz would give 1.42 and
      // overshoot.
      const float k = std::clamp(kTau * cutoff(t) / static_cast<float>(rate), 0.0f, 1.0f);
      lp += k * (noise.Next() - lp);
      const float env = std::min(1.0f, t * 300) * std::exp(-t * decay);
      out[from + i] += gain * env * lp;
    }
  }
  // Inharmonic ringing: a chip or a coin striking.
  void Clack(float start, float gain, float decay, std::initializer_list<float> partials) {
    const std::size_t from = static_cast<std::size_t>(start * static_cast<float>(rate));
    const std::size_t n = static_cast<std::size_t>(0.12f * static_cast<float>(rate));
    for (std::size_t i = 0; i < n && from + i < out.size(); ++i) {
      const float t = T(i);
      float s = 0;
      int k = 0;
      // Each further partial is weaker: the first counts fully, the second half, the third a
      // third.
      for (float f : partials) s += std::sin(kTau * f * t) / static_cast<float>(++k);
      out[from + i] += gain * std::exp(-t * decay) * s;
    }
  }
  std::vector<float> Done() {
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::abs(v));
    // Only loud clips are scaled, so quiet ones keep their level. A peak of 1.8 halves every
    // sample.
    if (peak > 0.9f)
      for (float& v : out) v *= 0.9f / peak;
    // A few milliseconds of fade at the end so no clip ends in a click.
    const std::size_t fade = std::min<std::size_t>(out.size(), static_cast<std::size_t>(rate / 200));
    // Counts back from the last sample, which becomes 0. At 44100 Hz the fade covers 220 samples;
    // with a fade of 0 the loop never runs, so nothing divides by zero.
    for (std::size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    return std::move(out);
  }
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

namespace {

// Each name here needs a branch in MakeClip, which returns an empty clip for others. The order is
// also the order in which MakeNext works.
const char* const kClipNames[] = {"deal", "flip", "chip", "button", "win_a", "win_b", "lose", "coin", "marquee"};

// One clip by its name, synthesized at `rate_`.
std::vector<float> MakeClip(const std::string& name, int rate) {
  if (name == "deal") {
    Synth s(rate, 0.16f);  // a card sliding off the shoe
    // The cutoff sinks from 5000 Hz to 1800 Hz over the 0.16 s, so the swish grows duller as it
    // fades.
    s.Swish(0, 0.16f, 0.9f, 22, [](float t) { return 5000.0f - 20000.0f * t; });
    return s.Done();
  }
  if (name == "flip") {
    Synth s(rate, 0.09f);  // a card snapped face up
    s.Swish(0, 0.05f, 0.7f, 80, [](float) { return 7000.0f; });
    s.Tone(0.005f, 1400, 0.06f, 0.25f, 70, 0.1f);
    return s.Done();
  }
  if (name == "chip") {
    Synth s(rate, 0.22f);  // two chips knocking together
    s.Clack(0, 0.5f, 55, {3150, 4720, 6230});
    s.Clack(0.055f, 0.35f, 65, {3400, 5010, 6650});
    s.Clack(0.1f, 0.2f, 75, {3250, 4870});
    return s.Done();
  }
  if (name == "button") {
    Synth s(rate, 0.08f);  // a soft tap
    s.Tone(0, 900, 0.08f, 0.6f, 60, 0.15f);
    s.Tone(0, 1350, 0.04f, 0.2f, 90, 0.0f);
    return s.Done();
  }
  if (name == "win_a") {
    Synth s(rate, 0.75f);  // rising arpeggio
    const int notes[] = {3, 7, 10, 15};  // C5 E5 G5 C6
    // The last note starts at 0.27 s and would end at 0.77 s, so the 0.75 s buffer trims it
    // slightly.
    for (int i = 0; i < 4; ++i) s.Tone(0.09f * static_cast<float>(i), Note(notes[i]), 0.5f, 0.45f, 6);
    return s.Done();
  }
  if (name == "win_b") {
    Synth s(rate, 1.0f);  // a little fanfare ending on a chord
    const int notes[] = {-2, 3, 7, 10};
    for (int i = 0; i < 4; ++i) s.Tone(0.08f * static_cast<float>(i), Note(notes[i]), 0.25f, 0.4f, 10);
    for (int n : {3, 7, 10, 15}) s.Tone(0.36f, Note(n), 0.64f, 0.3f, 4);
    return s.Done();
  }
  if (name == "lose") {
    Synth s(rate, 0.9f);  // falling, dull
    const int notes[] = {-2, -5, -9};
    for (int i = 0; i < 3; ++i) s.Tone(0.2f * static_cast<float>(i), Note(notes[i]), 0.45f, 0.45f, 5, 0.5f);
    s.Tone(0.6f, Note(-14), 0.3f, 0.35f, 8, 0.5f);
    return s.Done();
  }
  if (name == "coin") {
    Synth s(rate, 0.4f);  // the classic two-step coin
    s.Tone(0, Note(14), 0.08f, 0.4f, 10, 0.4f);
    s.Tone(0.07f, Note(19), 0.33f, 0.45f, 9, 0.4f);
    return s.Done();
  }
  if (name == "marquee") {
    Synth s(rate, 1.2f);  // bonus-time jingle
    const int seq[] = {3, 7, 10, 15, 10, 15, 19};
    for (int i = 0; i < 7; ++i) s.Tone(0.1f * static_cast<float>(i), Note(seq[i]), 0.3f, 0.3f, 9, 0.45f);
    for (int n : {7, 10, 15, 19}) s.Tone(0.72f, Note(n), 0.48f, 0.22f, 5);
    return s.Done();
  }
  return {};
}

}  // namespace

// A zero or negative rate falls back to 44100, since the synthesis divides by it.
SoundBank::SoundBank(int sampleRate) : rate_(sampleRate > 0 ? sampleRate : 44100) {}

// Exact names are tried first; otherwise "win_b" would reach the digit rule below and become
// "win_a". After that, lower-case fragments are matched and a later match replaces an earlier one:
// "cardFlip" is first "deal", then "flip", and "DoubleWin" ends as "marquee".
const char* SoundBank::ClipFor(const std::string& clipName) {
  for (const char* key : kClipNames)
    if (clipName == key) return key;
  const std::string n = Lower(clipName);
  auto has = [&](const char* w) { return n.find(w) != std::string::npos; };
  const char* key = nullptr;
  if (has("deal") || has("card") || has("slide")) key = "deal";
  if (has("flip") || has("turn") || has("reveal")) key = "flip";
  if (has("chip") || has("bet")) key = "chip";
  if (has("button") || has("click") || has("tap")) key = "button";
  if (has("win")) {
    // Two win clips, numbered from 0 or from 1: odd and even numbers take different ones.
    const char last = n.back();
    // Only the last character counts: "Win1" gives win_b, while "Win2", "Win10" and a plain "Win"
    // give win_a.
    key = std::isdigit(static_cast<unsigned char>(last)) && (last - '0') % 2 == 1 ? "win_b" : "win_a";
  }
  if (has("lose") || has("loss") || has("lost")) key = "lose";
  if (has("coin") || has("collect")) key = "coin";
  if (has("marquee") || has("bonus") || has("double") || has("banner")) key = "marquee";
  return key;
}

const std::vector<float>* SoundBank::Find(const std::string& clipName) const {
  const char* key = ClipFor(clipName);
  if (!key) return nullptr;
  // Made on first use: a run that plays nothing (or has no sound) synthesizes nothing.
  std::lock_guard lock(mutex_);
  // The clip is made under the lock, so two threads cannot both build it. Map entries do not move
  // when others are added, which keeps the returned pointer valid.
  auto it = clips_.find(key);
  if (it == clips_.end()) it = clips_.emplace(key, MakeClip(key, rate_)).first;
  return &it->second;
}

// One clip per call lets the caller spread the work over several idle moments.
bool SoundBank::MakeNext() {
  std::lock_guard lock(mutex_);
  for (const char* key : kClipNames)
    if (!clips_.count(key)) {
      clips_.emplace(key, MakeClip(key, rate_));
      return true;
    }
  return false;
}

std::vector<std::string> SoundBank::Names() const { return {std::begin(kClipNames), std::end(kClipNames)}; }

void Mixer::Start(const std::vector<float>* clip, std::uintptr_t source, bool loop) {
  if (!clip || clip->empty()) return;
  std::lock_guard lock(mutex_);
  // The same clip started again before it has played a few milliseconds would add the
  // very same samples on top (every card's swish in one frame): it is heard once.
  constexpr std::size_t kRetriggerSamples = 1024;  // about 23 ms at 44.1 kHz
  // Only the clip is compared, not the source. When two sources start the same clip together, the
  // single voice belongs to the first, and that source's volume and pause govern it.
  for (const Voice& v : voices_)
    if (v.clip == clip && v.at < kRetriggerSamples) return;
  constexpr std::size_t kMaxVoices = 32;  // a burst of chips must not pile up without end
  // New voices go to the back, so the front one is the oldest.
  if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
  voices_.push_back({clip, source, 0, loop});
}

void Mixer::UpdateSource(std::uintptr_t source, float volume, bool paused, bool playing) {
  std::lock_guard lock(mutex_);
  sources_[source] = {std::clamp(volume, 0.0f, 1.0f), paused};
  // Only looping voices are stopped here; a one-shot plays out, since it ends by itself.
  if (!playing) std::erase_if(voices_, [&](const Voice& v) { return v.source == source && v.loop; });
}

void Mixer::DropMissingSources(const std::set<std::uintptr_t>& live) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [&](const Voice& v) { return !live.count(v.source); });
  std::erase_if(sources_, [&](const auto& s) { return !live.count(s.first); });
}

// Expects room for frames * channels interleaved floats. The buffer is cleared first because
// voices are added to it, and the lock is held throughout, so voices cannot change during a mix.
void Mixer::Mix(float* out, int frames, int channels) {
  std::fill(out, out + frames * channels, 0.0f);
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    auto s = sources_.find(v.source);
    // A voice whose source has no recorded state plays at full volume.
    const float volume = s == sources_.end() ? 1.0f : s->second.volume;
    if (s != sources_.end() && s->second.paused) continue;  // a paused source holds its place
    const std::vector<float>& clip = *v.clip;
    for (int f = 0; f < frames; ++f) {
      if (v.at >= clip.size()) {
        if (!v.loop) break;
        // A loop wraps inside the buffer without a gap. Start refuses empty clips, so index 0
        // exists.
        v.at = 0;
      }
      // Clips peak at 0.9 at most, so one voice reaches about 0.72 and stays below the limiter's
      // knee. The mono sample goes to each channel alike.
      const float sample = clip[v.at++] * volume * 0.8f;
      for (int c = 0; c < channels; ++c) out[f * channels + c] += sample;
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.at >= v.clip->size(); });
  for (int i = 0; i < frames * channels; ++i) out[i] = Limit(out[i]);
}

float Mixer::Limit(float x) {
  // Linear up to the knee, where one loud clip ends; above it a tanh curve bends the sum
  // smoothly towards the ceiling instead of cutting it flat.
  constexpr float kKnee = 0.8f, kCeiling = 0.98f;
  const float a = std::abs(x);
  if (a <= kKnee) return x;
  // The curve leaves the knee with slope 1, so there is no kink. An input of 1.0 comes out near
  // 0.945, and larger sums approach 0.98.
  const float bent = kKnee + (kCeiling - kKnee) * std::tanh((a - kKnee) / (kCeiling - kKnee));
  return std::copysign(bent, x);
}

std::size_t Mixer::VoiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

AudioOutput::AudioOutput(bool enabled) {
  if (!enabled) return;
  // The audio subsystem is started only if nobody else has done so, and only then does the
  // destructor shut it down.
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      engine::Log::Write(std::string("No audio available (") + SDL_GetError() + "); the game plays silently");
      return;
    }
    ownsSubsystem_ = true;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = bank_.sampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioOutput::Callback;
  want.userdata = this;
  // Only the channel count may differ from the request; SDL converts rate and format itself, so
  // the bank's sample rate stays right.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device_ == 0) {
    engine::Log::Write(std::string("No audio device (") + SDL_GetError() + "); the game plays silently");
    return;
  }
  // SDL opens the device paused. The channel count must be stored before unpausing, because the
  // callback divides by it.
  channels_ = have.channels;
  SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
  // Closing the device first ends the callbacks before the mixer and bank they use are destroyed.
  if (device_) SDL_CloseAudioDevice(device_);
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::Callback(void* self, Uint8* stream, int len) {
  auto* a = static_cast<AudioOutput*>(self);
  // The length is in bytes: 8192 bytes of stereo floats are 1024 frames.
  const int frames = len / static_cast<int>(sizeof(float)) / a->channels_;
  a->mixer_.Mix(reinterpret_cast<float*>(stream), frames, a->channels_);
}

void FeedMixer(engine::World& world, const SoundBank& bank, Mixer& mixer, bool start, std::set<std::string>& warned) {
  std::vector<engine::AudioSource*> sources;
  for (engine::GameObject* root : world.Roots()) root->GetComponentsInChildren(sources, true);
  std::set<std::uintptr_t> live;
  for (engine::AudioSource* src : sources) {
    const auto id = reinterpret_cast<std::uintptr_t>(src);
    live.insert(id);
    // A disabled or inactive source is treated as paused, not gone, so its voices resume where
    // they stopped.
    const bool active = src->enabled && src->gameObject().activeInHierarchy();
    // The state goes in before the pending clips start. The other way round, a source that is not
    // playing would lose a loop started in this same pass.
    mixer.UpdateSource(id, src->volume, src->paused || !active, src->isPlaying());
    for (const std::string& name : src->TakePending()) {
      if (!SoundBank::ClipFor(name)) {
        // insert reports true only for a new name, which limits the message to once per name.
        if (warned.insert(name).second) engine::Log::Write("No sound is made for clip \"" + name + "\"");
        continue;
      }
      // Only the source's own clip loops; other names it asks for play once. With start false the
      // bank is not asked, so nothing is synthesized.
      if (start) mixer.Start(bank.Find(name), id, src->loop && name == src->clip);
    }
  }
  // This must follow the loop, when live holds every source found; an incomplete set would silence
  // sources that still exist.
  mixer.DropMissingSources(live);
}

void AudioOutput::Pump(engine::World& world) { FeedMixer(world, bank_, mixer_, device_ != 0, warned_); }

}  // namespace frontend
