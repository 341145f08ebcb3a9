/*
 * Size changes go out through Changed(); volume multiplies the scaled edges with signs dropped, so
 * mirroring keeps it positive.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace engine {

void BoxCollider::setSize(const glm::vec3& s) {
  size_ = s;
  Changed();
}

float BoxCollider::Volume(const glm::vec3& scale) const {
  const glm::vec3 v = glm::abs(size_ * scale);
  return v.x * v.y * v.z;
}

}  // namespace engine
