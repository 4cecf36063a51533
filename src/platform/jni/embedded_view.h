#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/world.h"
#include "engine/host_screen.h"

namespace holdem_jni {

// What the host sees and hears of the game: the screen (made at the first surface size,
// on the main thread, gone with the scene) and the sound (opened by the host at its rate,
// read on its audio thread).
class EmbeddedView {
 public:
  // Any thread; used by the next screen made.
  void SetFonts(engine::ScreenFonts fonts);

  // Main thread only.
  bool Resize(int width, int height, std::string& error);
  // A size was taken: a screen made for a refused first size is no surface yet.
  bool HasSurface() const { return screen_ && screen_->width() > 0; }
  int width() const { return screen_ ? screen_->width() : 0; }
  int height() const { return screen_ ? screen_->height() : 0; }
  bool Draw(const engine::World& world, void* pixels, int strideBytes, engine::PixelOrder order, std::string& error);
  bool Render(const engine::World& world, std::string& error);
  const std::uint32_t* Picture(int& pitchBytes) const { return screen_ ? screen_->Picture(pitchBytes) : nullptr; }
  void Touch(engine::World& world, engine::TouchAction action, int pointer, float x, float y);
  void DropSurface();
  void AfterFrame(engine::World& world);
  void End(engine::World& world);

  // Any thread.
  void OpenSound(int sampleRate);
  std::shared_ptr<engine::HostSound> Sound() const;
  // The host's pause: silent until resumed.
  void Hold(bool held);

 private:
  mutable std::mutex mutex_;  // fonts_, sound_, held_
  engine::ScreenFonts fonts_;
  std::shared_ptr<engine::HostSound> sound_;
  bool held_ = false;
  std::unique_ptr<engine::HostScreen> screen_;  // main thread
};

// The process's one view, as the process has one game.
EmbeddedView& View();

}  // namespace holdem_jni
