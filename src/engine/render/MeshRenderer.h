#pragma once
// Draws one mesh with one material at its object's transform.
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material = nullptr);

  std::shared_ptr<Mesh> mesh() const { return mesh_; }
  void setMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); }

  Bounds bounds() const override;  // empty box at the object when there is no mesh

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
