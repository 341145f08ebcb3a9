// Cost of the frame loop itself: many components with empty frame steps, many pending routines.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Times World::Step while the components and routines in it do next to nothing, so what remains is
// the loop's own cost. Each benchmark fills a fresh world before its timed loop, then advances it
// by 1/60 s per iteration.
class Empty : public Component {
 public:
  void Update() override {}
};

class Waiter : public Component {
 public:
  Routine Wait() {
    // At 1/60 s a step one wait spans about 60000 steps, and the endless loop then waits again, so
    // the routine never finishes.
    for (;;) co_await WaitForSeconds{1000.f};
  }
};

void BM_FrameWithComponents(benchmark::State& state) {
  World world;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) world.CreateGameObject("o")->AddComponent<Empty>();
  world.Step(1.f / 60.f);
  for (auto _ : state) world.Step(1.f / 60.f);
  state.counters["components"] = n;
}
BENCHMARK(BM_FrameWithComponents)->Arg(1000);

void BM_FrameWithPendingRoutines(benchmark::State& state) {
  World world;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto* w = world.CreateGameObject("w")->AddComponent<Waiter>();
    w->StartCoroutine(w->Wait());
  }
  for (auto _ : state) world.Step(1.f / 60.f);
  state.counters["routines"] = static_cast<double>(world.pendingRoutineCount());
}
BENCHMARK(BM_FrameWithPendingRoutines)->Arg(100);

}  // namespace
