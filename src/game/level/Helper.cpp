/*
 * Keeps a pointer turned towards the parking bay. Start launches StartUp, which waits briefly,
 * then looks up the bay and lets Update begin; until then Update does nothing.
 */
#include "game/level/Helper.h"

#include <glm/glm.hpp>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace game {

namespace {
constexpr float kFindDelay = 0.02f;
}

void Helper::Start() {
  if (world().activeSceneName() == "Garage") {
    world().Destroy(gameObject());
    return;
  }
  StartCoroutine(StartUp());
}

engine::Routine Helper::StartUp() {
  co_await engine::WaitForSeconds{kFindDelay};
  Started = true;
  Target = world().FindWithTag("ParkPlace");
}

void Helper::Update() {
  if (!Started) return;
  glm::vec3 e = transform()->eulerAngles();
  // Drops pitch and roll but keeps the heading, even when there is no bay to face.
  transform()->setEulerAngles({0.f, e.y, 0.f});
  auto* target = Target.get();
  if (!target) return;
  const glm::vec3 to = target->transform()->position();
  // Measured in full 3D, height included, unlike the turning below.
  if (glm::distance(transform()->position(), to) <= DistanceToHide) {
    if (auto* r = gameObject()->GetComponentInChildren<engine::MeshRenderer>()) r->setEnabled(false);
  } else {
    // Level with itself: the pointer (and the arrow it carries on the ground) only turns.
    const glm::vec3 level{to.x, transform()->position().y, to.z};
    // Directly above or below the bay there is no level direction to look along.
    if (glm::distance(level, transform()->position()) > 1e-4f) transform()->LookAt(level, {0.f, 1.f, 0.f});
  }
}

}  // namespace game
