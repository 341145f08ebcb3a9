#pragma once
// The camera the scenery effects turn to and measure from: the scene's main camera, looked up
// again while there is none (a scene may make or switch its camera after the effect starts),
// so an effect in a scene without one waits instead of failing.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace game {

inline engine::GameObject* MainCameraObject(engine::World& world) {
  engine::Camera* c = engine::Camera::main(world);
  return c ? c->gameObject() : nullptr;
}

// Fills `cam` from the main camera when it is empty; true when there is a camera to use.
inline bool EnsureCamera(engine::World& world, engine::Ref<engine::GameObject>& cam) {
  if (!cam) cam = MainCameraObject(world);
  return static_cast<bool>(cam);
}

}  // namespace game
