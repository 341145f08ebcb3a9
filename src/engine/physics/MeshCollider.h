#pragma once
// A collider from a triangle mesh (local vertices, three indices per triangle). Convex: the
// convex hull of the vertices, usable on bodies. Not convex: an exact triangle mesh, static
// only; on a body it falls back to the convex hull.
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  void SetMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices);
  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  bool convex() const { return convex_; }
  void setConvex(bool on);
  float Volume(const glm::vec3& scale) const override;

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<uint32_t> indices_;
  bool convex_ = false;
};

}  // namespace engine
