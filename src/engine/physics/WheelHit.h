#pragma once
#include <glm/glm.hpp>

namespace engine {

class Collider;

// A wheel's contact with the ground, as of the latest physics step.
struct WheelHit {
  glm::vec3 point{0.f};        // contact point, world
  glm::vec3 normal{0.f};       // ground normal; zero when the wheel is in the air
  glm::vec3 forwardDir{0.f};   // rolling direction in the ground plane (steer included)
  glm::vec3 sidewaysDir{0.f};  // to the wheel's right in the ground plane
  float force = 0.f;           // suspension force [N]
  // Forward slip: positive while the wheel spins faster than the ground passes (drive),
  // negative while it turns slower (braking); a locked wheel on a moving car reads about -1.
  float forwardSlip = 0.f;
  // Sideways slip angle [rad], positive when the contact slides towards sidewaysDir.
  float sidewaysSlip = 0.f;
  Collider* collider = nullptr;  // the ground
};

}  // namespace engine
