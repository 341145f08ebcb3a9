/*
 * Extracts six inward-facing planes from a matrix, then rejects a box or sphere as soon as one
 * plane excludes it.
 */
#include "engine/render/Frustum.h"

namespace engine {

Frustum::Frustum(const glm::mat4& m) {
  const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  // Clip space keeps -w <= x, so r3 + r0 gives non-negative values inside.
  planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (auto& p : planes_) {
    const float len = glm::length(glm::vec3(p));
    if (len > 0.f) p /= len;
  }
}

bool Frustum::Intersects(const Bounds& b) const {
  for (const auto& p : planes_) {
    const glm::vec3 n(p);
    // The box's half-size along n: normal (0.6, -0.8, 0) with extents (1, 2, 0) reaches 2.2.
    const float reach = glm::dot(glm::abs(n), b.extents);
    if (glm::dot(n, b.center) + p.w + reach < 0.f) return false;
  }
  return true;
}

bool Frustum::IntersectsSphere(const glm::vec3& c, float r) const {
  for (const auto& p : planes_) {
    // Adding r as a distance relies on the constructor's unit normals.
    if (glm::dot(glm::vec3(p), c) + p.w + r < 0.f) return false;
  }
  return true;
}

}  // namespace engine
