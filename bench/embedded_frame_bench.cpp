// Frames drawn into a host's memory by the embedded screen, as a host at 60 Hz asks for
// them: the game scene stepped one frame, then drawn into an int[]-like buffer (ARGB) and
// a stride-padded RGBA buffer. Prints the median, the 95th and 99th percentiles and the
// slowest of the draw's CPU time over a lobby and a hand at the table.
//   build/release/bench/holdem_embedded_bench [frames] [WIDTHxHEIGHT] [hash] [ahead]
// With "hash" it also prints a hash of every frame's pixels: a change meant to keep the
// picture as it was must keep the hash. With "ahead" the screen paints pictures ahead for
// up to 3 ms between frames, as the browser page does in its idle time (timed apart from
// the frames); the hash must be the same either way.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/world.h"
#include "frontend/embedded_screen.h"
#include "scene/game_scene.h"
#include "engine/hit_test.h"

namespace {

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct Figures {
  double median = 0, p95 = 0, p99 = 0, max = 0;
};

Figures Of(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return {};
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))]; };
  return {at(0.5), at(0.95), at(0.99), ms.back()};
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 1200;
  int w = 540, h = 960;
  if (argc > 2 && std::sscanf(argv[2], "%dx%d", &w, &h) != 2) {
    std::fprintf(stderr, "size: WIDTHxHEIGHT\n");
    return 2;
  }
  bool hashFrames = false, ahead = false;
  for (int k = 3; k < argc; ++k) {
    hashFrames = hashFrames || std::string(argv[k]) == "hash";
    ahead = ahead || std::string(argv[k]) == "ahead";
  }
  std::uint64_t hash = 1469598103934665603ull;
  auto mix = [&](const void* data, std::size_t bytes) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t k = 0; k < bytes; ++k) hash = (hash ^ b[k]) * 1099511628211ull;
  };
  engine::LogCapture quiet;
  const auto t0 = std::chrono::steady_clock::now();
  engine::World world;
  world.clock().UseVirtualTime(engine::DateTime{2026, 3, 14, 10, 0, 0});
  scene::GameOptions game;
  game.seed = 7;
  game.country = "US";
  scene::BuildGameScene(world, game);
  frontend::EmbeddedScreen screen({});
  std::string error;
  if (!screen.Resize(w, h, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(w) * h);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * 4 + 64) * h);
  world.Step(1.0 / 60);
  const double c0 = ThreadCpuMs();
  screen.Draw(world, argb.data(), w * 4, frontend::PixelOrder::Argb32, error);
  const double firstFrameCpu = ThreadCpuMs() - c0;
  const double firstFrameWall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

  // A lobby, then hands at the table: Play, and check or call whenever the game lets us.
  std::vector<double> argbMs, rgbaMs, stepMs, wallMs, aheadMs;
  for (int i = 0; i < frames; ++i) {
    if (i == frames / 4) engine::TapControl(world, "playButton");
    if (i > frames / 4 && i % 30 == 0)
      for (const char* c : {"btBuyIn", "closeResultButton", "callOrCheckButton"})
        if (engine::TapControl(world, c)) break;
    double t = ThreadCpuMs();
    world.Step(1.0 / 60);
    stepMs.push_back(ThreadCpuMs() - t);
    t = ThreadCpuMs();
    const auto wall = std::chrono::steady_clock::now();
    if (i % 2 == 0) {
      screen.Draw(world, argb.data(), w * 4, frontend::PixelOrder::Argb32, error);
      argbMs.push_back(ThreadCpuMs() - t);
    } else {
      screen.Draw(world, rgba.data(), w * 4 + 64, frontend::PixelOrder::Rgba8, error);
      rgbaMs.push_back(ThreadCpuMs() - t);
    }
    wallMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count());
    if (hashFrames) {
      if (i % 2 == 0) mix(argb.data(), argb.size() * 4);
      else mix(rgba.data(), rgba.size());
    }
    if (ahead) {
      t = ThreadCpuMs();
      if (screen.PaintAhead(world, 0.003) || ThreadCpuMs() - t > 0.05) aheadMs.push_back(ThreadCpuMs() - t);
    }
  }
  const Figures a = Of(argbMs), r = Of(rgbaMs), s = Of(stepMs), all = Of(wallMs);
  std::printf("embedded frame at %dx%d, %d frames (lobby, then hands at the table), CPU ms per frame:\n", w, h, frames);
  auto row = [](const char* what, const Figures& f) {
    std::printf("  %-24s median %.3f  p95 %.3f  p99 %.3f  max %.3f\n", what, f.median, f.p95, f.p99, f.max);
  };
  row("draw into ARGB int[]", a);
  row("draw into RGBA, stride", r);
  row("draw, either, wall time", all);
  row("game step (for scale)", s);
  if (ahead) {
    double sum = 0;
    for (double ms : aheadMs) sum += ms;
    row("painting ahead, a gap", Of(aheadMs));
    std::printf("  painted ahead in %zu gaps, %.1f ms in all\n", aheadMs.size(), sum);
  }
  std::printf("  first frame: %.1f ms after the world was made (%.1f ms CPU drawing it)\n", firstFrameWall,
              firstFrameCpu);
  if (hashFrames) std::printf("  frames' hash: %016llx\n", static_cast<unsigned long long>(hash));
  return 0;
}
