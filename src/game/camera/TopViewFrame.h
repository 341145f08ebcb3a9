#pragma once
// The top view's framing: straight down over the vehicle with its nose up the screen, high
// enough that the vehicle and the bay (the object tagged "ParkPlace") both fit with a margin,
// and lower as the two come together. Without a bay it frames the vehicle alone. Height and
// centre ease toward their aim, so the view never jumps.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class TopViewFrame : public engine::Component {
 public:
  glm::vec2 vehicleSize{2.f, 4.5f};  // width and length (a trailer counted) [m]
  float minHeight = 12.f;            // above the vehicle's origin [m]
  float margin = 3.f;                // round what is framed [m]
  float bayRadius = 3.5f;            // how much of the bay's surroundings to show [m]
  float ease = 4.f;                  // per second

  // Where the camera aims to be for a vehicle at `car` heading `yaw` degrees, a bay at `bay`
  // (or none), a vertical field of view and an aspect: the point straight under it and the height.
  glm::vec4 Aim(const glm::vec3& car, float yaw, const glm::vec3* bay, float fovDegrees, float aspect) const;

  void LateUpdate() override;

 private:
  engine::Ref<engine::GameObject> bay_;
  bool looked_ = false;
  bool placed_ = false;
  glm::vec3 offset_{0.f};
  float height_ = 0.f;
};

}  // namespace game
