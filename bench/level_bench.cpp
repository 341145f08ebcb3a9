// Cost of a real level: "GameScene" at level 25 (a countdown level with walls and barriers
// round the bay) in the car park, 1280 x 720. Rendered frames through SDL's offscreen driver
// with the main follow camera and with the orbit camera, by day and by night; and the same
// level headless (no window, the None renderer), which is what a scripted run costs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "BuildInfo.h"
#include "SceneRig.h"
#include "engine/core/World.h"
#include "engine/platform/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Prefs.h"
#include "game/camera/CameraManager.h"
#include "game/scenes/Scenes.h"

namespace {

using benchrig::kDt;
using benchrig::Rig;

std::unique_ptr<Rig> MakeRig(engine::RenderBackend backend, bool orbit, bool night) {
  auto rig = benchrig::MakeRig(backend);
  if (!rig) return nullptr;
  engine::Prefs::SetInt("currentLevel", 25);
  engine::Prefs::SetInt("Loaded", 3);  // the copy that plays, not the one that reloads
  engine::Prefs::SetInt("NightMode", night ? 3 : 0);
  game::RegisterScenes(rig->world, BAYMARK_SOURCE_DATA_DIR);
  rig->world.LoadSceneNow("GameScene");
  // Past the start-up: the car has settled and every camera slot is filled.
  for (int i = 0; i < 60; ++i) rig->world.Step(kDt);
  if (orbit) {
    auto* cams = rig->world.FindObjectOfType<game::CameraManager>();
    if (!cams) return nullptr;
    for (int i = 0; i < 4; ++i) cams->NextCam();
    rig->world.Step(kDt);
  }
  return rig;
}

void Teardown(Rig& rig) {
  rig.world.RemoveSystem(rig.render.get());
  engine::QualitySettings::ClearListener();
  engine::Prefs::DeleteAll();
}

void RenderedFrame(benchmark::State& state) {
  const bool orbit = state.range(0) != 0;
  const bool night = state.range(1) != 0;
  auto rig = MakeRig(engine::RenderBackend::OpenGL, orbit, night);
  if (!rig) {
    state.SkipWithError("no OpenGL 3.3 context (SDL offscreen driver)");
    return;
  }
  engine::QualitySettings::SetQualityLevel(static_cast<int>(state.range(2)));
  for (auto _ : state) rig->world.Step(kDt);
  const auto& s = rig->render->lastFrameStats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["triangles"] = s.triangles;
  state.counters["lights"] = s.lights;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  Teardown(*rig);
}

void HeadlessFrame(benchmark::State& state) {
  auto rig = MakeRig(engine::RenderBackend::None, false, false);
  if (!rig) {
    state.SkipWithError("level scene did not build");
    return;
  }
  for (auto _ : state) rig->world.Step(kDt);
  state.counters["draw_calls"] = rig->render->lastFrameStats().drawCalls;  // what GL would issue
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  Teardown(*rig);
}

}  // namespace

BENCHMARK(RenderedFrame)->ArgNames({"orbit", "night", "quality"})
    ->Args({0, 0, 0})->Args({1, 0, 0})->Args({0, 1, 0})->Args({0, 0, 3})->Args({1, 0, 3})->Args({0, 1, 3})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HeadlessFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
