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

  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  void setMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    ++setupChanges_;
  }

  // What the shadow pass draws in the mesh's place (none: the mesh itself), such as a relief
  // of it with a tenth of its triangles (Meshes::Relief). It must lie within the mesh's box,
  // which is the one culled for both.
  const std::shared_ptr<Mesh>& shadowMesh() const { return shadowMesh_; }
  void setShadowMesh(std::shared_ptr<Mesh> m) { shadowMesh_ = std::move(m); }

  // What a view whose eye is farther than `distance` from the box draws in the mesh's place
  // (none: the mesh from anywhere), such as the same things with fewer triangles where the
  // detail left out is smaller than a pixel. It must lie within the mesh's box, the one culled
  // and lit for both; the shadow pass keeps to the shadow mesh (or the mesh).
  const std::shared_ptr<Mesh>& farMesh() const { return farMesh_; }
  float farDistance() const { return farDistance_; }
  void setFarMesh(std::shared_ptr<Mesh> m, float distance) {
    farMesh_ = std::move(m);
    farDistance_ = distance;
    ++setupChanges_;
  }
  // The mesh a view from `eye` draws, given the renderer's box.
  const Mesh* ViewedMesh(const glm::vec3& eye, const Bounds& box) const;
  // The same surface with fewer vertices (none: the mesh itself), drawn in the mesh's place
  // while no point or spot light reaches it: a mesh finer than its shape, such as a ground
  // tile whose grid only gives the lamps' light vertices to land on, costs the rasteriser at
  // every triangle edge it crosses. It must draw what the mesh draws under the sun and the
  // ambient light alone (the same plane, its texture coordinates and colours the same
  // there), within the mesh's box.
  const std::shared_ptr<Mesh>& plainMesh() const { return plainMesh_; }
  void setPlainMesh(std::shared_ptr<Mesh> m) { plainMesh_ = std::move(m); }

  // Empty box at the object when there is no mesh. Kept while neither the transform nor the
  // mesh's box changes: most renderers stand still, and every frame asks for every box.
  Bounds bounds() const override;

 private:
  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Mesh> shadowMesh_;
  std::shared_ptr<Mesh> farMesh_;
  float farDistance_ = 0.f;
  std::shared_ptr<Mesh> plainMesh_;
  struct BoundsCache {
    bool valid = false;
    uint64_t transformVersion = 0;
    const Mesh* mesh = nullptr;
    Bounds local;
    Bounds world;
  };
  mutable BoundsCache bounds_;
};

}  // namespace engine
