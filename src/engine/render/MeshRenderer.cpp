/*
 * Keeps a mesh's world box cached against its transform and local box, and picks the near or far
 * mesh for a view.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : mesh_(std::move(mesh)) {
  if (material) setSharedMaterial(std::move(material));
}

Bounds MeshRenderer::bounds() const {
  const Transform* t = transform();
  // vertexCount still answers after a gpu-only mesh gave its data back, so such a mesh keeps its
  // real box.
  if (!mesh_ || mesh_->vertexCount() == 0) return {t->position(), glm::vec3(0.f)};
  const Bounds& local = mesh_->bounds();
  BoundsCache& c = bounds_;
  // The mesh pointer and local box are part of the key, so setMesh need not reset the cache.
  if (!c.valid || c.transformVersion != t->version() || c.mesh != mesh_.get() || c.local.center != local.center ||
      c.local.extents != local.extents) {
    c.valid = true;
    c.transformVersion = t->version();
    c.mesh = mesh_.get();
    c.local = local;
    c.world = local.Transformed(t->localToWorldMatrix());
  }
  return c.world;
}

const Mesh* MeshRenderer::ViewedMesh(const glm::vec3& eye, const Bounds& box) const {
  if (!farMesh_) return mesh_.get();
  // Per-axis gap between eye and box, zero inside it. An eye 10 from the centre along x with
  // extent 4 gives 6; at farDistance_ 5, 36 > 25 picks the far mesh.
  const glm::vec3 out = glm::max(glm::abs(eye - box.center) - box.extents, glm::vec3(0.f));
  return glm::dot(out, out) > farDistance_ * farDistance_ ? farMesh_.get() : mesh_.get();
}

}  // namespace engine
