// The simulator's speed: hands of the whole game scene per second of one core, at 60
// virtual frames per second, for each strategy. items_per_second is hands per second;
// frames_per_hand shows how much virtual time a hand takes (recovery waits included), and
// stepped_per_hand how many of those frames the game ran (the rest had nothing to do).
#include <benchmark/benchmark.h>

#include "engine/hit_test.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/utilities.h"
#include "sim/sim_session.h"

namespace {

void RunHands(benchmark::State& state, sim::SimOptions options) {
  engine::Log::SetQuiet(true);
  sim::Simulator simulator(options);
  constexpr std::int64_t kHandsPerIteration = 100;
  simulator.Play(20);  // past the start-up and the first table
  const sim::SimReport start = simulator.Report();
  for (auto _ : state) {
    simulator.Play(kHandsPerIteration);
    if (simulator.Stopped()) {
      state.SkipWithError(simulator.Report().stoppedEarly.c_str());
      break;
    }
  }
  const sim::SimReport end = simulator.Report();
  const auto hands = end.handsPlayed - start.handsPlayed;
  state.SetItemsProcessed(hands);
  if (hands > 0)
  {
    state.counters["frames_per_hand"] = static_cast<double>(end.virtualFrames - start.virtualFrames) / static_cast<double>(hands);
    state.counters["stepped_per_hand"] = static_cast<double>(end.framesStepped - start.framesStepped) / static_cast<double>(hands);
  }
  state.counters["violations"] = static_cast<double>(end.invariantViolations);
}

void BM_SimHands(benchmark::State& state) {
  sim::SimOptions options;
  options.strategy = static_cast<sim::StrategyKind>(state.range(0));
  options.freeMode = state.range(1) != 0;
  options.seed = 11;
  state.SetLabel(sim::StrategyName(options.strategy) + (options.freeMode ? " free mode" : ""));
  RunHands(state, options);
}
BENCHMARK(BM_SimHands)
    ->ArgsProduct({{static_cast<int>(sim::StrategyKind::CallingStation), static_cast<int>(sim::StrategyKind::Tight),
                    static_cast<int>(sim::StrategyKind::Aggressive), static_cast<int>(sim::StrategyKind::Random)},
                   {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A level the wallet can keep paying, so no recovery waits: table play alone.
void BM_SimHandsRichWallet(benchmark::State& state) {
  sim::SimOptions options;
  options.level = static_cast<int>(state.range(0));
  options.wallet = 1'000'000'000;
  options.seed = 5;
  RunHands(state, options);
}
BENCHMARK(BM_SimHandsRichWallet)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

// What a driver pays to ask whether a finger would reach the middle button: one walk of
// the whole table scene, as the simulator does on each of the player's turns.
void BM_CheckTapAtTheTable(benchmark::State& state) {
  engine::Log::SetQuiet(true);
  sim::SimOptions options;
  options.seed = 3;
  sim::Simulator simulator(options);
  simulator.Play(5);
  engine::World& world = simulator.World();
  engine::GameObject* button = engine::FindControl(world, "callOrCheckButton");
  // The game deals on by itself up to the player's turn, where it waits for the press.
  for (int i = 0; i < 20'000 && button && !engine::CanTap(world, *button); ++i) world.Step(1.0 / 60);
  if (!button || !engine::CanTap(world, *button)) {
    state.SkipWithError("the middle button never came up");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(engine::CheckTap(world, *button));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckTapAtTheTable);

// Chip texts are rebuilt every frame while a count runs: amounts from a few K to millions.
void BM_ChipStringFormat(benchmark::State& state) {
  int amount = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Utilities::GetChipStringFormat(amount));
    amount = amount < 5'000'000 ? amount * 3 + 7 : 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChipStringFormat);

}  // namespace
