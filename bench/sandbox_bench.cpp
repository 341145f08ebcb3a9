// Cost of the "Sandbox" scene at 1280 x 720: rendered through SDL's offscreen driver at
// quality 3, with and without 500 extra props (how cost grows with what is drawn), and the
// same scene on the None renderer (a headless frame).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "BuildInfo.h"
#include "SceneRig.h"
#include "engine/core/World.h"
#include "engine/platform/QualitySettings.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Prefs.h"
#include "game/scenes/Scenes.h"

namespace {

using benchrig::kDt;
using benchrig::Rig;

// Crates in rows beside the yard, each its own renderer (one draw call each).
void AddProps(engine::World& world, int count) {
  auto mesh = engine::Meshes::Box({0.8f, 0.8f, 0.8f});
  auto material = engine::Material::Create("Standard", {0.7f, 0.5f, 0.3f, 1.f});
  for (int i = 0; i < count; ++i) {
    auto* go = world.CreateGameObject("Prop");
    go->transform()->setPosition({-20.f + static_cast<float>(i % 25) * 1.6f, 0.4f, 12.f + static_cast<float>(i / 25) * 1.6f});
    go->AddComponent<engine::MeshRenderer>(mesh, material);
  }
}

std::unique_ptr<Rig> MakeRig(engine::RenderBackend backend, int props) {
  auto rig = benchrig::MakeRig(backend);
  if (!rig) return nullptr;
  engine::QualitySettings::SetQualityLevel(3);
  game::RegisterScenes(rig->world, BAYMARK_SOURCE_DATA_DIR);
  rig->world.LoadSceneNow("Sandbox");
  AddProps(rig->world, props);
  for (int i = 0; i < 120; ++i) rig->world.Step(kDt);  // the page has tweened in
  return rig;
}

void Run(benchmark::State& state, engine::RenderBackend backend) {
  auto rig = MakeRig(backend, static_cast<int>(state.range(0)));
  if (!rig) {
    state.SkipWithError("no renderer for this back-end (SDL offscreen driver)");
    return;
  }
  for (auto _ : state) rig->world.Step(kDt);
  const auto& s = rig->render->lastFrameStats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["triangles"] = s.triangles;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  rig->world.RemoveSystem(rig->render.get());
  engine::QualitySettings::ClearListener();
  engine::Prefs::DeleteAll();
}

void SandboxRendered(benchmark::State& state) { Run(state, engine::RenderBackend::OpenGL); }
void SandboxHeadless(benchmark::State& state) { Run(state, engine::RenderBackend::None); }

}  // namespace

BENCHMARK(SandboxRendered)->ArgName("props")->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SandboxHeadless)->ArgName("props")->Arg(0)->Arg(500)->Unit(benchmark::kMicrosecond)->UseRealTime();
