#pragma once
// How bright a point light's highlight can get on a flat, level item (the ground's tiles),
// worked out once per item and light on the processor, so that the item's pixels skip the
// lights whose reflection cannot show on it from the eye. Internal to the renderer.
#include <glm/glm.hpp>

#include "engine/render/Bounds.h"
#include "engine/render/FrameData.h"

namespace engine {

// The scene shader's highlight of a light, in colour levels of the brightest channel at most:
// colour x 0.35 x cos^48 of the half vector's angle to the up normal x (1 - distance / range)^2.
// The result is never below the brightest value the shader can give anywhere on the item's top
// face (the box's level middle); it may be above. An eye or a light at or below that face is
// not judged (infinity).
float HighlightPeak(const LightData& light, const Bounds& box, const glm::vec3& eye);

// Below this a highlight changes no pixel: half a step of an 8-bit colour, before the fog and
// the tone curve, which only ever make it fainter.
constexpr float kFaintestHighlight = 0.5f / 255.f;

// The same for the sun (light travelling along `direction`, of that colour) over a level item:
// colour x 0.35 x cos^48 of the half vector's angle to the up normal, never below the brightest
// the shader gives on the box's level middle face. An eye at or below that face, or a sun at
// or below the horizon, is not judged (infinity).
float SunHighlightPeak(const glm::vec3& direction, const glm::vec3& colour, const Bounds& box, const glm::vec3& eye);

inline bool HighlightMayShow(const LightData& light, const Bounds& box, const glm::vec3& eye) {
  return HighlightPeak(light, box, eye) > kFaintestHighlight;
}

}  // namespace engine
