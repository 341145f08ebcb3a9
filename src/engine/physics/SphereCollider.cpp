/*
 * Computes a sphere's volume under object scale and reports radius changes through Changed().
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {

void SphereCollider::setRadius(float r) {
  radius_ = r;
  Changed();
}

float SphereCollider::Volume(const glm::vec3& scale) const {
  const glm::vec3 s = glm::abs(scale);
  // The largest axis scale wins, keeping it a sphere: radius 0.5 at scale (1, 2, 1) gives 1.
  const float r = std::fabs(radius_) * std::max({s.x, s.y, s.z});
  return 4.f / 3.f * glm::pi<float>() * r * r * r;
}

}  // namespace engine
