#pragma once
// Base of everything drawn in the 3D scene: materials, shadows and visibility. The render
// system decides visibility each frame and sends OnBecameVisible / OnBecameInvisible to the
// components of the renderer's object when it enters the view of any enabled camera or
// leaves the view of all of them.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"

namespace engine {

class Mesh;

class Renderer : public Component {
 public:
  std::shared_ptr<Material> sharedMaterial() const { return shared_; }
  void setSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own material: copied from the shared one on first access, so changes
  // stay on this renderer. Never null (an empty renderer gets a default "Standard").
  std::shared_ptr<Material> material();
  void setMaterial(std::shared_ptr<Material> m);  // becomes both shared and own
  // What is drawn: the own instance when one was made, else the shared material.
  const Material* drawMaterial() const;

  bool castShadows() const { return castShadows_; }
  void setCastShadows(bool on) { castShadows_ = on; }
  bool receiveShadows() const { return receiveShadows_; }
  void setReceiveShadows(bool on) { receiveShadows_ = on; }

  // A static renderer never moves and keeps its mesh (the ground, merged scenery): the light of
  // static lamps on it may be kept at its vertices (see Light::isStatic). One moved anyway has
  // that light worked out again.
  bool isStatic() const { return static_; }
  void setStatic(bool on) { static_ = on; }

  bool isVisible() const { return visible_; }
  // Grows whenever any renderer's mesh or drawn material is swapped: the render system's
  // cache of what each renderer draws compares it.
  static uint64_t setupChanges() { return setupChanges_; }
  // World-space box used for culling.
  virtual Bounds bounds() const = 0;
  // Trails and particles: geometry in world space, rebuilt for the eye position; nullptr
  // (the default) for renderers drawn from a mesh at their transform.
  virtual const Mesh* BuildWorldMesh(const glm::vec3& eye) {
    (void)eye;
    return nullptr;
  }

 private:
  friend class RenderSystem;
  friend class MeshRenderer;
  static inline uint64_t setupChanges_ = 0;
  std::shared_ptr<Material> shared_;
  std::shared_ptr<Material> instance_;
  bool castShadows_ = true;
  bool receiveShadows_ = true;
  bool visible_ = false;
  bool static_ = false;
};

}  // namespace engine
