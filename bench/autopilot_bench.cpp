// The autopilot playing each car, bus and truck level headless from its spawn until the level
// completes: simulated seconds per wall second ("sim_s_per_s"), with the level's simulated
// length; and the plan from the spawn alone for each bus and truck level, which the game makes
// in one step when the autopilot is switched on.
#include <benchmark/benchmark.h>

#include "engine/store/Prefs.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/PathPlanner.h"
#include "game/scenes/AutopilotMap.h"
#include "game/scenes/SceneFixture.h"
#include "game/state/Keys.h"

namespace {

const game::LevelSceneKind& KindOf(int64_t cls) {
  return cls == 1 ? game::GameSceneBuilder::kBusLevel
         : cls == 2 ? game::GameSceneBuilder::kTruckLevel
                    : game::GameSceneBuilder::kGameScene;
}

// Arguments: the class (0 car, 1 bus, 2 truck) and the level.
void BM_AutopilotLevel(benchmark::State& state) {
  const game::LevelSceneKind& kind = KindOf(state.range(0));
  const int level = static_cast<int>(state.range(1));
  double simulated = 0.0;
  bool won = true;
  for (auto _ : state) {
    engine::Prefs::DeleteAll();
    engine::Prefs::SetInt(kind.garageFlow ? game::Keys::LevelID(kind.type) : "currentLevel", level);
    scenetest::SceneWorld w;
    w.Load(scenetest::Shipped(), kind);
    w.world.FindObjectOfType<game::Autopilot>()->SetOn(true);
    const double start = w.world.time().time;
    won = w.StepUntil([&] { return w.parking() && w.parking()->FinisheD; }, 300.0) && won;
    simulated += w.world.time().time - start;
  }
  if (!won) state.SkipWithError("the autopilot did not park");
  state.counters["sim_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["sim_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AutopilotLevel)
    ->ArgsProduct({{0}, benchmark::CreateDenseRange(0, 50, 1)})
    ->ArgsProduct({{1, 2}, benchmark::CreateDenseRange(0, 20, 1)})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The plan from the spawn of a bus or truck level with the class's first vehicle.
void BM_PlanFromSpawn(benchmark::State& state) {
  const game::LevelSceneKind& kind = KindOf(state.range(0));
  const game::LevelLayout& layout = scenetest::Shipped().Layouts(kind.type).at(static_cast<size_t>(state.range(1)));
  const game::VehicleTuning& vehicle = game::VehicleCatalogue::Get().Entry(kind.type, 0).tuning;
  const game::ParkingMap map = game::AutopilotMap::ForVehicle(layout, vehicle, true);
  const float radius = game::AutopilotMap::TurnRadiusOf(vehicle);
  int expansions = 0;
  for (auto _ : state) {
    const game::PlanResult r = game::PlanPark(map, game::AutopilotMap::PoseOf(layout.spawn), radius);
    if (!r.found) state.SkipWithError("no plan");
    expansions = r.expansions;
  }
  state.counters["expansions"] = expansions;
}
BENCHMARK(BM_PlanFromSpawn)
    ->ArgsProduct({{1, 2}, benchmark::CreateDenseRange(0, 20, 1)})
    ->Unit(benchmark::kMillisecond);

}  // namespace
