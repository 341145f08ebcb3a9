/*
 * Finds the tagged vehicle once at start, then each late update moves toward a point fixed in its
 * frame and turns to look at its origin.
 */
#include "game/camera/SmoothFollow2.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"

namespace game {

namespace {

// The rotation whose forward (+Z) points along dir with the given up; identity for a zero dir.
glm::quat LookRotation(const glm::vec3& dir, const glm::vec3& up) {
  if (glm::length(dir) < 1e-6f) return glm::quat(1.f, 0.f, 0.f, 0.f);
  const glm::vec3 f = glm::normalize(dir);
  glm::vec3 u = glm::length(up) < 1e-6f ? glm::vec3(0.f, 1.f, 0.f) : glm::normalize(up);
  // With f and u nearly parallel their cross product is close to zero and cannot be normalized, so
  // another world axis stands in, X when f itself lies near Z.
  if (std::abs(glm::dot(f, u)) > 0.9999f) u = std::abs(f.z) < 0.9f ? glm::vec3(0.f, 0.f, 1.f) : glm::vec3(1.f, 0.f, 0.f);
  const glm::vec3 r = glm::normalize(glm::cross(u, f));
  return glm::quat_cast(glm::mat3(r, glm::cross(f, r), f));
}

}  // namespace

void SmoothFollow2::Start() { target = world().FindWithTag("Player"); }

void SmoothFollow2::LateUpdate() {
  engine::GameObject* vehicle = target.get();
  if (!vehicle) return;
  const engine::Transform* car = vehicle->transform();
  const float dt = world().time().deltaTime;

  const glm::vec3 wanted = car->TransformPoint({0.f, height, followBehind ? -distance : distance});
  const glm::vec3 pos = transform()->position();
  // At damping 5 a 0.02 s frame closes a tenth of the gap; from 0.2 s up the clamp lands on the
  // point instead of overshooting.
  transform()->setPosition(pos + (wanted - pos) * std::clamp(dt * damping, 0.f, 1.f));

  const glm::quat look = LookRotation(car->position() - transform()->position(), car->up());
  if (smoothRotation) {
    const float t = std::min(dt * rotationDamping, 1.f);
    transform()->setRotation(glm::slerp(transform()->rotation(), look, t));
  } else {
    transform()->setRotation(look);
  }
}

}  // namespace game
