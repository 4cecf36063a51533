#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/world.h"

// The desktop renderer, pointer input and mixer for a program that embeds the game and
// shows it itself: frames drawn into memory the program owns, its touches, its sound. No
// window, no video or audio device; nothing here names SDL, so an embedding stays free
// of the desktop front-end.
namespace frontend {

// How a frame's pixels are laid out in the host's memory.
enum class PixelOrder {
  Argb32,  // one native 32-bit word per pixel, 0xAARRGGBB (a Java int[], an ARGB bitmap)
  Rgba8,   // four bytes per pixel in the order R, G, B, A (a direct ByteBuffer, RGBA_8888 windows)
};

enum class TouchAction { Down, Move, Up, Cancel };

struct ScreenFonts {
  // Font files to try, the first that opens wins; an empty list takes Debian's locations.
  std::vector<std::string> latin, latinBold, japanese;
};

// The scene's picture at a surface size, and the touches on it. Everything here runs on
// the thread that steps the world.
class EmbeddedScreen {
 public:
  static constexpr int kMaxSide = 8192;

  explicit EmbeddedScreen(const ScreenFonts& fonts);
  ~EmbeddedScreen();
  EmbeddedScreen(const EmbeddedScreen&) = delete;
  EmbeddedScreen& operator=(const EmbeddedScreen&) = delete;

  // The surface's size in pixels, 1..kMaxSide each way; the scene keeps 9:16 with bars.
  bool Resize(int width, int height, std::string& error);
  int width() const;
  int height() const;
  // Draws the scene as it is now into `pixels` (height rows of strideBytes each).
  bool Draw(const engine::World& world, void* pixels, int strideBytes, PixelOrder order, std::string& error);
  // Draws the scene into the screen's own picture, to be read with Picture (one copy less
  // for a host that copies the frame itself).
  bool Render(const engine::World& world, std::string& error);
  // The picture of the last Render, Argb32 rows `pitchBytes` apart; null before one. Valid
  // until the next Render or Resize.
  const std::uint32_t* Picture(int& pitchBytes) const;
  // One pointer's touch in surface pixels; a second finger while one is down is ignored.
  void Touch(engine::World& world, TouchAction action, int pointer, float x, float y);
  // What went wrong opening the fonts, one line each.
  std::vector<std::string> FontProblems() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The game's mixed sound as 16-bit stereo at the host's rate. Pump runs on the thread that
// steps the world, after each frame; Read on any thread (the host's audio thread), never
// waiting for a frame.
class EmbeddedSound {
 public:
  static constexpr int kMinRate = 8000, kMaxRate = 192000;

  explicit EmbeddedSound(int sampleRate);
  ~EmbeddedSound();
  EmbeddedSound(const EmbeddedSound&) = delete;
  EmbeddedSound& operator=(const EmbeddedSound&) = delete;

  int sampleRate() const;
  void Pump(engine::World& world);
  // Fills `frames` stereo frames (2 samples each); silence while held.
  void Read(std::int16_t* out, int frames);
  // Held: silent, and the playing clips keep their place until released.
  void Hold(bool held);
  // Every playing clip stops (the scene that played them is gone).
  void StopAll();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace frontend
