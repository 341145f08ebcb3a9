#pragma once
// An infinite static plane through the object's position (plus center), facing its up axis.
// Always static, even under a body.
#include "engine/physics/Collider.h"

namespace engine {

class PlaneCollider : public Collider {
 public:
  float Volume(const glm::vec3&) const override { return 0.f; }
};

}  // namespace engine
