/*
 * Holds the screen and the sound through which the host shows and plays the game. The screen is
 * used without a lock and so belongs to the main thread, while fonts, sound and the held flag are
 * shared under mutex_. Resize has to come first: until then Draw and Render fail and touches are
 * ignored.
 */
#include "platform/jni/embedded_view.h"

#include "engine/log.h"

namespace holdem_jni {

EmbeddedView& View() {
  static auto* view = new EmbeddedView();  // never destroyed: the host's audio thread may outlive statics
  return *view;
}

void EmbeddedView::SetFonts(engine::ScreenFonts fonts) {
  std::lock_guard lock(mutex_);
  fonts_ = std::move(fonts);
}

bool EmbeddedView::Resize(int width, int height, std::string& error) {
  if (!screen_) {
    engine::ScreenFonts fonts;
    {
      std::lock_guard lock(mutex_);
      fonts = fonts_;
    }
    // Made outside the lock from a copy of the fonts. Fonts set later wait until the screen is
    // dropped and made again.
    screen_ = engine::MakeHostScreen(fonts);
  }
  return screen_->Resize(width, height, error);
}

bool EmbeddedView::Draw(const engine::World& world, void* pixels, int strideBytes, engine::PixelOrder order,
                        std::string& error) {
  if (!screen_) {
    error = "no surface size yet";
    return false;
  }
  return screen_->Draw(world, pixels, strideBytes, order, error);
}

bool EmbeddedView::Render(const engine::World& world, std::string& error) {
  if (!screen_) {
    error = "no surface size yet";
    return false;
  }
  return screen_->Render(world, error);
}

void EmbeddedView::Touch(engine::World& world, engine::TouchAction action, int pointer, float x, float y) {
  if (screen_) screen_->Touch(world, action, pointer, x, y);
}

void EmbeddedView::DropSurface() { screen_.reset(); }

void EmbeddedView::AfterFrame(engine::World& world) {
  // Sound() hands out shared ownership, so the sound survives a concurrent OpenSound and Pump runs
  // without the lock.
  if (auto sound = Sound()) sound->Pump(world);
}

void EmbeddedView::End(engine::World&) {
  screen_.reset();  // its caches point into the scene
  if (auto sound = Sound()) sound->StopAll();
}

void EmbeddedView::OpenSound(int sampleRate) {
  std::shared_ptr<engine::HostSound> sound = engine::MakeHostSound(sampleRate);  // synthesized here, not under the lock
  std::lock_guard lock(mutex_);
  // A sound opened during a pause starts out held; the shared lock keeps a concurrent Hold from
  // being missed.
  sound->Hold(held_);
  sound_ = std::move(sound);
}

std::shared_ptr<engine::HostSound> EmbeddedView::Sound() const {
  std::lock_guard lock(mutex_);
  return sound_;
}

void EmbeddedView::Hold(bool held) {
  std::lock_guard lock(mutex_);
  held_ = held;
  if (sound_) sound_->Hold(held);
}

}  // namespace holdem_jni
