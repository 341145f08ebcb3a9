// Frame cost of a sandbox-like lot (ground, three vehicles, lamp posts, ~50 props) at
// 1280 x 720: OpenGL through SDL's offscreen driver at quality 0, 3 and 5, the same with 500
// more props, and the None back-end, which still culls, sorts and sends visibility callbacks.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "BenchWindow.h"
#include "engine/core/World.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SampleScene.h"

using namespace engine;

namespace {

struct Rig {
  std::unique_ptr<Window> window;
  std::unique_ptr<RenderSystem> renderer;
  World world;
};

std::unique_ptr<Rig> MakeRig(RenderBackend backend, int extraProps, int quality) {
  auto rig = std::make_unique<Rig>();
  Screen::SetResolution(1280, 720, false);
  if (backend == RenderBackend::OpenGL) {
    rig->window = benchrig::BenchWindow();
    if (!rig->window) return nullptr;
  }
  rig->renderer = std::make_unique<RenderSystem>(backend, rig->window.get());
  if (rig->renderer->backend() != backend) return nullptr;
  rig->renderer->setQuality(quality);
  rig->world.AddSystem(rig->renderer.get());
  samplescene::Options opts;
  opts.extraProps = extraProps;
  samplescene::Build(rig->world, opts);
  rig->world.Step(1.f / 60.f);  // uploads happen in the first frame, not in the timing
  return rig;
}

void Report(benchmark::State& state, const RenderSystem& r) {
  const auto& s = r.lastFrameStats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["triangles"] = s.triangles;
  state.counters["visible"] = s.visibleRenderers;
  state.counters["shadow_casters"] = s.shadowCasters;
  state.counters["frame_w"] = s.width;
}

void Frame(benchmark::State& state, RenderBackend backend) {
  const int extra = static_cast<int>(state.range(0));
  const int quality = static_cast<int>(state.range(1));
  auto rig = MakeRig(backend, extra, quality);
  if (!rig) {
    state.SkipWithError("no OpenGL 3.3 context (SDL offscreen driver)");
    return;
  }
  for (auto _ : state) rig->world.Step(1.f / 60.f);
  Report(state, *rig->renderer);
  rig->world.RemoveSystem(rig->renderer.get());
  QualitySettings::ClearListener();
}

void BM_GlFrame(benchmark::State& state) { Frame(state, RenderBackend::OpenGL); }
void BM_NoneFrame(benchmark::State& state) { Frame(state, RenderBackend::None); }

}  // namespace

BENCHMARK(BM_GlFrame)->ArgNames({"extra_props", "quality"})->Args({0, 0})->Args({0, 3})->Args({0, 5})->Args({500, 3})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NoneFrame)->ArgNames({"extra_props", "quality"})->Args({0, 3})->Args({500, 3})->Unit(benchmark::kMicrosecond);
