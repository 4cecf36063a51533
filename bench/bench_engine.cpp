/*
 * Measures what the engine charges per world step: once with many idle objects and eight sleeping
 * routines, once with a routine started and stopped around each step. Both build their scene
 * outside the timed loop, so only the loop bodies count.
 */
#include <benchmark/benchmark.h>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/widgets.h"
#include "engine/world.h"

namespace {

struct Ticker : engine::Component {
  int ticks = 0;
  engine::Routine Loop(double every) {
    for (;;) {
      co_await engine::Seconds(every);
      ++ticks;
    }
  }
};

// A frame of a mostly idle scene: what the simulator pays between the game's events.
void BM_IdleFrame(benchmark::State& state) {
  engine::World world;
  const int objects = static_cast<int>(state.range(0));
  Ticker* ticker = nullptr;
  world.Instantiate([&](engine::GameObject& root) {
    for (int i = 0; i < objects; ++i) {
      auto& o = root.AddChild("o" + std::to_string(i));
      o.AddComponent<engine::SpriteRenderer>();
      o.AddComponent<engine::Animator>();
      if (i % 4 == 0) o.AddComponent<engine::CanvasGroup>();
    }
    ticker = &root.AddComponent<Ticker>();
  });
  // Periods run from 0.5 s to 2.25 s, so at 1/60 s a step most frames wake no routine.
  for (int i = 0; i < 8; ++i) ticker->StartRoutine(ticker->Loop(0.5 + i * 0.25));
  for (auto _ : state) world.Step(1.0 / 60);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IdleFrame)->Arg(100)->Arg(500);

void BM_StartAndFinishRoutine(benchmark::State& state) {
  engine::World world;
  auto* t = world.Instantiate([](engine::GameObject& o) { o.AddComponent<Ticker>(); })->GetComponent<Ticker>();
  for (auto _ : state) {
    auto h = t->StartRoutine(t->Loop(0));
    world.Step(1.0 / 60);
    // Loop never returns, so without this stop each iteration would leave one more live routine
    // behind.
    h.Stop();
  }
}
BENCHMARK(BM_StartAndFinishRoutine);

}  // namespace
