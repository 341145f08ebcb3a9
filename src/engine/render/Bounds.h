#pragma once
// Axis-aligned box, as centre and half extents.
#include <glm/glm.hpp>

namespace engine {

struct Bounds {
  glm::vec3 center{0.f};
  glm::vec3 extents{0.f};  // half the size

  static Bounds FromMinMax(const glm::vec3& mn, const glm::vec3& mx) {
    return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
  }
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  glm::vec3 size() const { return extents * 2.f; }
  bool Contains(const glm::vec3& p) const {
    glm::vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  void Encapsulate(const glm::vec3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
  // The box around this one after the affine transform m.
  Bounds Transformed(const glm::mat4& m) const {
    glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.f));
    glm::mat3 a = glm::mat3(m);
    glm::vec3 e{0.f};
    for (int i = 0; i < 3; ++i) e += glm::abs(a[i]) * extents[i];
    return {c, e};
  }
};

}  // namespace engine
