// The autopilot playing each car level headless from its spawn until the level completes:
// simulated seconds per wall second ("sim_s_per_s"), with the level's simulated length.
#include <benchmark/benchmark.h>

#include "engine/store/Prefs.h"
#include "game/autopilot/Autopilot.h"
#include "game/scenes/SceneFixture.h"

namespace {

void BM_AutopilotLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  double simulated = 0.0;
  bool won = true;
  for (auto _ : state) {
    engine::Prefs::DeleteAll();
    engine::Prefs::SetInt("currentLevel", level);
    scenetest::SceneWorld w;
    w.Load(scenetest::Shipped());
    w.world.FindObjectOfType<game::Autopilot>()->SetOn(true);
    const double start = w.world.time().time;
    won = w.StepUntil([&] { return w.parking() && w.parking()->FinisheD; }, 300.0) && won;
    simulated += w.world.time().time - start;
  }
  if (!won) state.SkipWithError("the autopilot did not park");
  state.counters["sim_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["sim_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AutopilotLevel)->DenseRange(0, 50)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
