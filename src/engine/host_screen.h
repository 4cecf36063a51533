#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/world.h"

// What a program that embeds the game and shows it itself gets: the scene drawn into memory
// it owns, its touches, and the mixed sound at its rate. The engine says what such a screen
// and sound do; the renderer linked into the program (the desktop front-end's, drawing with
// no window and no audio device) makes them, so an embedding depends on no front-end.
namespace engine {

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
class HostScreen {
 public:
  static constexpr int kMaxSide = 8192;

  virtual ~HostScreen() = default;
  // The surface's size in pixels, 1..kMaxSide each way; the scene keeps 9:16 with bars.
  virtual bool Resize(int width, int height, std::string& error) = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Draws the scene as it is now into `pixels` (height rows of strideBytes each).
  virtual bool Draw(const World& world, void* pixels, int strideBytes, PixelOrder order, std::string& error) = 0;
  // Draws the scene into the screen's own picture, to be read with Picture (one copy less
  // for a host that copies the frame itself).
  virtual bool Render(const World& world, std::string& error) = 0;
  // The picture of the last Render, Argb32 rows `pitchBytes` apart; null before one. Valid
  // until the next Render or Resize.
  virtual const std::uint32_t* Picture(int& pitchBytes) const = 0;
  // The rows [top, bottom) of the picture the last Render may have changed (none when top ==
  // bottom): a host that keeps its copy of the last frame need copy only those.
  virtual void ChangedRows(int& top, int& bottom) const {
    top = 0;
    bottom = height();
  }
  // Spends about `seconds` of a pause between frames on work a later frame would do (the
  // pictures of what the scene holds hidden); false once there is none left for now.
  virtual bool PaintAhead(const World&, double /*seconds*/) { return false; }
  // One pointer's touch in surface pixels; a second finger while one is down is ignored.
  virtual void Touch(World& world, TouchAction action, int pointer, float x, float y) = 0;
  // What went wrong opening the fonts, one line each.
  virtual std::vector<std::string> FontProblems() const = 0;
};

// The game's mixed sound as 16-bit stereo at the host's rate. Pump runs on the thread that
// steps the world, after each frame; Read on any thread (the host's audio thread), never
// waiting for a frame.
class HostSound {
 public:
  static constexpr int kMinRate = 8000, kMaxRate = 192000;

  virtual ~HostSound() = default;
  virtual int sampleRate() const = 0;
  virtual void Pump(World& world) = 0;
  // Fills `frames` stereo frames (2 samples each); silence while held.
  virtual void Read(std::int16_t* out, int frames) = 0;
  // Held: silent, and the playing clips keep their place until released.
  virtual void Hold(bool held) = 0;
  // Every playing clip stops (the scene that played them is gone).
  virtual void StopAll() = 0;
  // Makes one of the clips a later frame may play, which is otherwise made by the frame
  // that first plays it (a host's idle time); false once there is none left to make.
  virtual bool MakeAhead() { return false; }
};

// Made by the renderer the program links (one definition of each, chosen at link time).
std::unique_ptr<HostScreen> MakeHostScreen(const ScreenFonts& fonts);
std::unique_ptr<HostSound> MakeHostSound(int sampleRate);
// A key of a keyboard by the desktop's name for it ("Space", "F", "Up", "Return"): taps the
// control it stands for, the first one a tap can reach now, as the desktop window does.
// False when the key does nothing in the game now.
bool PressHostKey(World& world, std::string_view keyName);

}  // namespace engine
