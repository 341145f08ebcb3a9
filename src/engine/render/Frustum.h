#pragma once
// Six planes of a view-projection, for box tests. Internal to the renderer.
#include <array>
#include <glm/glm.hpp>

#include "engine/render/Bounds.h"

namespace engine {

class Frustum {
 public:
  explicit Frustum(const glm::mat4& viewProjection);
  // True unless the box lies wholly outside one plane.
  bool Intersects(const Bounds& b) const;
  bool IntersectsSphere(const glm::vec3& centre, float radius) const;
  bool operator==(const Frustum&) const = default;

 private:
  std::array<glm::vec4, 6> planes_;
};

}  // namespace engine
