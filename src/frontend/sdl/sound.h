#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/world.h"

namespace frontend {

// Every clip the game asks for, synthesized when first asked for (mono float samples).
class SoundBank {
 public:
  explicit SoundBank(int sampleRate = 44100);
  int sampleRate() const { return rate_; }
  // The clip for a name the game uses; similar names ("dealCard", "Win2") find theirs.
  // Thread-safe; the clip stays where it is for the bank's life.
  const std::vector<float>* Find(const std::string& clipName) const;
  std::vector<std::string> Names() const;
  // Makes the first clip not made yet, ahead of its first use (a host's idle time); false
  // once every clip is made.
  bool MakeNext();
  // The bank's name for the clip a game's name finds; nullptr for none.
  static const char* ClipFor(const std::string& clipName);

 private:
  int rate_;
  mutable std::mutex mutex_;
  mutable std::map<std::string, std::vector<float>> clips_;
};

// Mixes playing clips per sound source: volume, pause and stop act on a source's voices.
// A clip started again within a few milliseconds of itself is heard once, and the sum
// goes through a soft limiter, so a burst of the same sound neither booms nor clips.
// Thread-safe: the audio callback mixes while the main thread starts voices.
class Mixer {
 public:
  void Start(const std::vector<float>* clip, std::uintptr_t source, bool loop);
  // A source's state this frame; voices of a source not updated for a frame are dropped.
  void UpdateSource(std::uintptr_t source, float volume, bool paused, bool playing);
  void DropMissingSources(const std::set<std::uintptr_t>& live);
  void Mix(float* out, int frames, int channels);
  std::size_t VoiceCount() const;
  // The soft limiter applied to every mixed sample: a sum of clips never reaches full scale.
  static float Limit(float x);

 private:
  struct Voice {
    const std::vector<float>* clip;
    std::uintptr_t source;
    std::size_t at = 0;
    bool loop = false;
  };
  struct SourceState {
    float volume = 1;
    bool paused = false;
  };
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  std::map<std::uintptr_t, SourceState> sources_;
};

// Hands the scene's sound sources to a mixer: each source's volume and pause, the clips it
// asked for since the last call (started only when `start`; drained either way), and the end
// of voices whose source is gone. A clip name with no sound is logged once, through `warned`.
void FeedMixer(engine::World& world, const SoundBank& bank, Mixer& mixer, bool start, std::set<std::string>& warned);

// The SDL audio device, or silence when there is none. Each frame, Pump drains the
// scene's sound sources into the mixer.
class AudioOutput {
 public:
  // `enabled` false (offscreen runs) keeps the device closed; clips are still drained.
  explicit AudioOutput(bool enabled);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  bool audible() const { return device_ != 0; }
  void Pump(engine::World& world);
  const SoundBank& bank() const { return bank_; }
  Mixer& mixer() { return mixer_; }

 private:
  static void Callback(void* self, Uint8* stream, int len);
  SoundBank bank_;
  Mixer mixer_;
  SDL_AudioDeviceID device_ = 0;
  int channels_ = 2;
  bool ownsSubsystem_ = false;
  std::set<std::string> warned_;
};

}  // namespace frontend
