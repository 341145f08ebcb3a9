/*
 * Holds a box's full local edge lengths, which BuildShape scales and halves for Bullet.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  glm::vec3 size() const { return size_; }  // full edge lengths, local
  void setSize(const glm::vec3& s);
  float Volume(const glm::vec3& scale) const override;

 private:
  glm::vec3 size_{1.f};
};

}  // namespace engine
