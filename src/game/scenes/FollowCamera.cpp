/*
 * Eases the camera towards a point behind and above the tagged vehicle, then aims it slightly
 * above the vehicle's position.
 */
#include "game/scenes/FollowCamera.h"

#include <cmath>

#include "engine/core/World.h"

namespace game {

glm::vec3 FollowCamera::DesiredPosition(const glm::vec3& pos, const glm::vec3& forward) const {
  const View& v = kViews[view];
  glm::vec3 flat(forward.x, 0.f, forward.z);
  // A vehicle pointing straight up or down has no level heading to normalize, so +z is used.
  flat = glm::length(flat) > 1e-4f ? glm::normalize(flat) : glm::vec3(0.f, 0.f, 1.f);
  return pos - flat * v.distance + glm::vec3(0.f, v.height, 0.f);
}

void FollowCamera::LateUpdate() {
  if (!target_) {
    target_ = world().FindWithTag("Player");
    placed_ = false;
  }
  engine::GameObject* target = target_.get();
  if (!target) return;
  const glm::vec3 pos = target->transform()->position();
  const glm::vec3 want = DesiredPosition(pos, target->transform()->forward());
  // Unscaled time: the view still settles while the game is paused.
  const float dt = world().time().unscaledDeltaTime;
  // Keeps the easing independent of frame rate: smoothing 6 at 1/60 s gives about 0.095. A new
  // target gives 1, a direct jump.
  const float k = placed_ ? 1.f - std::exp(-smoothing * dt) : 1.f;
  placed_ = true;
  transform()->setPosition(transform()->position() + (want - transform()->position()) * k);
  transform()->LookAt(pos + glm::vec3(0.f, 0.8f, 0.f));
}

}  // namespace game
