#pragma once

namespace engine {

// A wheel's suspension spring.
struct JointSpring {
  float spring = 35000.f;       // [N/m]
  float damper = 4500.f;        // [N·s/m]
  // Rest point as a fraction of the suspension distance: 0 fully extended, 1 fully compressed.
  float targetPosition = 0.5f;
};

}  // namespace engine
