/*
 * Works out where a straight-down camera must hang to see the vehicle and the bay, and eases it
 * there. Each late update hands the parent's pose and the camera's lens to Aim, which keeps no
 * state; the eased offset and height live on between frames.
 */
#include "game/camera/TopViewFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace game {

glm::vec4 TopViewFrame::Aim(const glm::vec3& car, float yaw, const glm::vec3* bay, float fovDegrees,
                            float aspect) const {
  // Screen axes on the ground: up the screen is the vehicle's heading.
  const float r = glm::radians(yaw);
  const glm::vec2 up{std::sin(r), std::cos(r)};
  // At yaw 90 up is +X and right is -Z.
  const glm::vec2 right{up.y, -up.x};
  auto onScreen = [&](const glm::vec3& p) { return glm::vec2(glm::dot(glm::vec2(p.x, p.z), right), glm::dot(glm::vec2(p.x, p.z), up)); };
  const glm::vec2 c = onScreen(car);
  glm::vec2 lo = c - glm::vec2(vehicleSize.x, vehicleSize.y) * 0.5f;
  glm::vec2 hi = c + glm::vec2(vehicleSize.x, vehicleSize.y) * 0.5f;
  if (bay) {
    const glm::vec2 b = onScreen(*bay);
    lo = glm::min(lo, b - bayRadius);
    hi = glm::max(hi, b + bayRadius);
  }
  lo -= margin;
  hi += margin;
  const glm::vec2 mid = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
  const float tanV = std::tan(glm::radians(std::clamp(fovDegrees, 10.f, 120.f)) * 0.5f);
  const float tanH = tanV * std::max(aspect, 0.1f);
  // The tighter axis decides: a default vehicle with a bay 10 m straight ahead spans 21.75 m up
  // the screen, so at 60 degrees it needs about 18.8 m.
  const float height = std::max({minHeight, half.y / tanV, half.x / tanH});
  const glm::vec2 ground = right * mid.x + up * mid.y;
  return {ground.x, car.y, ground.y, height};
}

void TopViewFrame::LateUpdate() {
  auto* cam = GetComponent<engine::Camera>();
  engine::Transform* parent = transform()->parent();
  if (!cam || !cam->enabled() || !parent) {
    // Forgetting the placement makes the view snap to its aim when the camera is next enabled, not
    // glide from a stale offset.
    placed_ = false;
    return;
  }
  if (!looked_) {
    looked_ = true;
    bay_ = world().FindWithTag("ParkPlace");
  }
  const glm::vec3 car = parent->position();
  const float yaw = parent->eulerAngles().y;
  glm::vec3 bayAt{0.f};
  const glm::vec3* bay = nullptr;
  if (auto* b = bay_.get()) {
    bayAt = b->transform()->position();
    bay = &bayAt;
  }
  const glm::vec4 aim = Aim(car, yaw, bay, cam->fieldOfView(), cam->aspect());
  // Eased as an offset from the vehicle, so the vehicle itself never slides in the view.
  const glm::vec3 offset = glm::vec3(aim.x, aim.y, aim.z) - car;
  if (!placed_) {
    offset_ = offset;
    height_ = aim.w;
    placed_ = true;
  } else {
    // The exponential makes the easing independent of frame rate: two half-length frames close as
    // much of the gap as one full one.
    const float k = 1.f - std::exp(-ease * world().time().deltaTime);
    offset_ += (offset - offset_) * k;
    height_ += (aim.w - height_) * k;
  }
  transform()->setPosition(car + offset_ + glm::vec3(0.f, height_, 0.f));
  transform()->setRotation(engine::Transform::Euler({90.f, yaw, 0.f}));
}

}  // namespace game
