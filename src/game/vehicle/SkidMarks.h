#pragma once
// One per wheel: lays a skid mark while the wheel slides sideways, with a road effect on
// ground tagged "Road". A mark starts above onSlip and ends at or below offSlip; in between a
// skid in progress keeps its state (hysteresis). Finished marks are left where they lie; the
// template removes itself later.
#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/physics/WheelHit.h"

namespace engine {
class WheelCollider;
}

namespace game {

class SkidMarks : public engine::Component {
 public:
  engine::Ref<engine::WheelCollider> CorrespondingCollider;
  engine::Prefab skidMark;  // leaves a visible mark along the path it is moved over
  float onSlip = 0.07f;
  float offSlip = 0.01f;
  bool debug = false;
  bool skiding = false;
  engine::Ref<engine::GameObject> skid;
  engine::Ref<engine::GameObject> road;
  engine::Prefab roadFX;  // optional

  // One frame's step for a given ground contact; Update feeds it the wheel's contact.
  void Step(const engine::WheelHit& hit);

  void Update() override;

 private:
  void Begin(const engine::WheelHit& hit);
  void Follow();
};

}  // namespace game
