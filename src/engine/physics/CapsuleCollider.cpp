/*
 * Stores the capsule's dimensions, with the axis clamped to 0..2 because it indexes the scale
 * vector, and computes volume as a cylinder plus one full sphere.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {

void CapsuleCollider::setRadius(float r) {
  radius_ = r;
  Changed();
}

void CapsuleCollider::setHeight(float h) {
  height_ = h;
  Changed();
}

void CapsuleCollider::setDirection(int axis) {
  direction_ = std::clamp(axis, 0, 2);
  Changed();
}

float CapsuleCollider::Volume(const glm::vec3& scale) const {
  const glm::vec3 s = glm::abs(scale);
  const int a = direction_;
  const float across = a == 0 ? std::max(s.y, s.z) : a == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
  const float r = std::fabs(radius_) * across;
  // Radius 0.5 and height 2 at scale 1 leave 1 straight, so 0.785 + 0.524 = 1.309; a height below
  // the diameter leaves just the sphere.
  const float straight = std::max(0.f, std::fabs(height_) * s[a] - 2.f * r);
  const float pi = glm::pi<float>();
  return pi * r * r * straight + 4.f / 3.f * pi * r * r * r;
}

}  // namespace engine
