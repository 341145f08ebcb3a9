#pragma once
// Tunes every physics wheel of the vehicle on each fixed step from a natural frequency and a
// damping ratio, so the suspension follows load changes (a coupled trailer) at once.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class WheelCollider;
}

namespace game {

class EasySuspension : public engine::Component {
 public:
  float naturalFrequency = 10.f;  // [rad/s]
  float dampingRatio = 0.8f;
  float forceShift = 0.03f;  // [m]
  bool setSuspensionDistance = true;

  // One wheel, given the mass it carries and the height of the body's centre of mass in the
  // vehicle's frame; gravity is the magnitude [m/s²].
  void Tune(engine::WheelCollider& wheel, float sprungMass, float centreOfMassHeight, float gravity) const;

  void FixedUpdate() override;

 private:
  // The wheels below this object, gathered again when wheels or the hierarchy change.
  std::vector<engine::WheelCollider*> wheels_;
  uint64_t wheelsGathered_ = 0;
  bool gathered_ = false;
};

}  // namespace game
