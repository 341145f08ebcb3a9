#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : mesh_(std::move(mesh)) {
  if (material) setSharedMaterial(std::move(material));
}

Bounds MeshRenderer::bounds() const {
  const Transform* t = transform();
  if (!mesh_ || mesh_->vertexCount() == 0) return {t->position(), glm::vec3(0.f)};
  return mesh_->bounds().Transformed(t->localToWorldMatrix());
}

}  // namespace engine
