#pragma once

namespace engine {

// Tyre friction coefficient over slip: (0,0) rising to (extremumSlip, extremumValue), then to
// (asymptoteSlip, asymptoteValue), flat beyond; scaled by stiffness. Multiplied by the tyre load.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.f;

  // Coefficient at the given slip (sign kept: odd in slip).
  float Evaluate(float slip) const;
  // Largest coefficient anywhere on the curve.
  float Peak() const;
};

}  // namespace engine
