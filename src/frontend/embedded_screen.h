#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/host_screen.h"
#include "engine/world.h"

// The desktop renderer, pointer input and mixer as the engine's host screen and sound, for
// a program that embeds the game: frames drawn into memory the program owns, its touches,
// its sound. No window, no video or audio device; nothing here names SDL.
namespace frontend {

using PixelOrder = engine::PixelOrder;
using TouchAction = engine::TouchAction;
using ScreenFonts = engine::ScreenFonts;

class EmbeddedScreen final : public engine::HostScreen {
 public:
  explicit EmbeddedScreen(const ScreenFonts& fonts);
  ~EmbeddedScreen() override;
  EmbeddedScreen(const EmbeddedScreen&) = delete;
  EmbeddedScreen& operator=(const EmbeddedScreen&) = delete;

  bool Resize(int width, int height, std::string& error) override;
  int width() const override;
  int height() const override;
  bool Draw(const engine::World& world, void* pixels, int strideBytes, PixelOrder order, std::string& error) override;
  bool Render(const engine::World& world, std::string& error) override;
  const std::uint32_t* Picture(int& pitchBytes) const override;
  void ChangedRows(int& top, int& bottom) const override;
  bool PaintAhead(const engine::World& world, double seconds) override;
  void Touch(engine::World& world, TouchAction action, int pointer, float x, float y) override;
  std::vector<std::string> FontProblems() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class EmbeddedSound final : public engine::HostSound {
 public:
  explicit EmbeddedSound(int sampleRate);
  ~EmbeddedSound() override;
  EmbeddedSound(const EmbeddedSound&) = delete;
  EmbeddedSound& operator=(const EmbeddedSound&) = delete;

  int sampleRate() const override;
  void Pump(engine::World& world) override;
  void Read(std::int16_t* out, int frames) override;
  void Hold(bool held) override;
  void StopAll() override;
  bool MakeAhead() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace frontend
