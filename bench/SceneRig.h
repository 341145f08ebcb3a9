#pragma once
// A world with every system a scene needs, at 1280 x 720: the OpenGL renderer through SDL's
// offscreen driver, or the None renderer of headless runs. Shared by the scene benchmarks.
#include <cstdlib>
#include <initializer_list>
#include <memory>

#include "BenchWindow.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UISystem.h"

namespace benchrig {

constexpr float kDt = 1.f / 60.f;

struct Rig {
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::RenderSystem> render;
  engine::InputSystem input;
  std::unique_ptr<engine::UISystem> ui;
  engine::Tweens tweens;
  engine::PhysicsWorld physics;
  engine::AudioSystem audio{engine::AudioBackend::GameClock};
  engine::World world;
};

// nullptr when the back-end asked for cannot start; the save starts empty.
inline std::unique_ptr<Rig> MakeRig(engine::RenderBackend backend) {
  auto rig = std::make_unique<Rig>();
  engine::Screen::SetResolution(1280, 720, false);
  if (backend == engine::RenderBackend::OpenGL) {
    rig->window = BenchWindow();
    if (!rig->window) return nullptr;
  }
  rig->render = std::make_unique<engine::RenderSystem>(backend, rig->window.get());
  if (rig->render->backend() != backend) return nullptr;
  // As the game does: an overlay only for a back-end that draws it.
  rig->ui = std::make_unique<engine::UISystem>(backend == engine::RenderBackend::OpenGL ? &rig->render->overlay() : nullptr);
  for (engine::System* s : std::initializer_list<engine::System*>{&rig->input, rig->ui.get(), &rig->tweens,
                                                                   &rig->physics, &rig->audio, rig->render.get()}) {
    rig->world.AddSystem(s);
  }
  engine::Prefs::DeleteAll();
  return rig;
}

}  // namespace benchrig
