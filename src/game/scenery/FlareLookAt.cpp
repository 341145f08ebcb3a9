#include "game/scenery/FlareLookAt.h"

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "game/scenery/EffectCamera.h"

namespace game {

namespace {
// An interval of zero or less would test in a loop that never waits.
constexpr float kShortestInterval = 0.02f;
}

void FlareLookAt::Start() {
  EnsureCamera(world(), cam);
  renderM = GetComponent<engine::MeshRenderer>();
  StartTests();
}

// Switching the object off ends its routines; switched on again, the tests resume.
void FlareLookAt::OnEnable() {
  if (started()) StartTests();
}

void FlareLookAt::OnDisable() {
  if (!tests_.done()) StopCoroutine(tests_);
}

void FlareLookAt::StartTests() {
  if (Raycast && tests_.done()) tests_ = StartCoroutine(RayCast());
}

void FlareLookAt::Update() {
  if (!canCompute || !EnsureCamera(world(), cam)) return;
  transform()->LookAt(cam->transform()->position());
}

void FlareLookAt::OnBecameVisible() { canCompute = true; }

void FlareLookAt::OnBecameInvisible() { OnBecameInVisible(); }

engine::Routine FlareLookAt::RayCast() {
  for (;;) {
    co_await engine::WaitForSeconds{std::max(updateInterval, kShortestInterval)};
    TestLine();
  }
}

void FlareLookAt::TestLine() {
  engine::MeshRenderer* r = renderM.get();
  if (!r || !EnsureCamera(world(), cam)) return;
  const engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world());
  const bool blocked = physics && physics->Linecast(transform()->position(), cam->transform()->position());
  r->setEnabled(!blocked);
}

}  // namespace game
