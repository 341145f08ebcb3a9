/*
 * Takes over the mesh data it is given and reports changes through Changed().
 */
#include "engine/physics/MeshCollider.h"

#include <cmath>

namespace engine {

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  Changed();
}

void MeshCollider::setConvex(bool on) {
  if (convex_ == on) return;
  convex_ = on;
  Changed();
}

// This is the volume of the box around the scaled vertices, not of the mesh itself; a flat mesh
// gives 0, which RebuildBody handles when weighting.
float MeshCollider::Volume(const glm::vec3& scale) const {
  if (vertices_.empty()) return 0.f;
  glm::vec3 lo = vertices_.front() * scale, hi = lo;
  for (auto& v : vertices_) {
    lo = glm::min(lo, v * scale);
    hi = glm::max(hi, v * scale);
  }
  const glm::vec3 e = hi - lo;
  return std::fabs(e.x * e.y * e.z);
}

}  // namespace engine
