/*
 * Turns tyre slip into a friction coefficient with two cubic pieces and a flat tail, worked out on
 * the slip's absolute value and signed again at the end.
 */
#include "engine/physics/WheelFrictionCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

float WheelFrictionCurve::Evaluate(float slip) const {
  if (!std::isfinite(slip)) return 0.f;
  const float x = std::fabs(slip);
  const float xe = std::max(extremumSlip, 1e-4f);
  // Keeps the falling piece's divisor above zero even when the two slips coincide or are out of
  // order.
  const float xa = std::max(asymptoteSlip, xe + 1e-4f);
  float y;
  if (x <= xe) {
    // Rises with slope 1.5·ye/xe at zero and flattens into the extremum.
    const float t = x / xe;
    y = extremumValue * (1.5f * t - 0.5f * t * t * t);
  } else if (x < xa) {
    const float t = (x - xe) / (xa - xe);
    // Eases between the points with zero slope at both ends: with 0.4/1 and 0.8/0.5, slip 0.6
    // gives t = 0.5 and y = 0.75.
    y = extremumValue + (asymptoteValue - extremumValue) * t * t * (3.f - 2.f * t);
  } else {
    y = asymptoteValue;
  }
  y *= std::max(stiffness, 0.f);
  return slip < 0.f ? -y : y;
}

float WheelFrictionCurve::Peak() const {
  return std::max({extremumValue, asymptoteValue, 0.f}) * std::max(stiffness, 0.f);
}

}  // namespace engine
