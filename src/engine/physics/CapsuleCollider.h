#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along one local axis: 0 = X, 1 = Y, 2 = Z. Height is end to end, caps included.
class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float r);
  float height() const { return height_; }
  void setHeight(float h);
  int direction() const { return direction_; }
  void setDirection(int axis);
  float Volume(const glm::vec3& scale) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.f;
  int direction_ = 1;
};

}  // namespace engine
