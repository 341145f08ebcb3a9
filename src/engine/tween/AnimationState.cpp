/*
 * Samples key-framed tracks, holding the end values outside the keyed range, and takes a state's
 * length from its longest track.
 */
#include "engine/tween/AnimationState.h"

#include <algorithm>

namespace engine {

glm::vec4 AnimationTrack::Sample(float t) const {
  if (keys.empty()) return glm::vec4(0.f);
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The returns above leave t strictly between two keys, so next is neither the first key nor
  // end(). Keys at 0 and 2 with t = 0.5 give f = 0.25.
  auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimationKey& k) { return v < k.time; });
  auto prev = next - 1;
  const float span = next->time - prev->time;
  const float f = span > 0.f ? (t - prev->time) / span : 1.f;
  return glm::mix(prev->value, next->value, f);
}

float AnimationState::length() const {
  float len = 0.f;
  for (const auto& track : tracks) len = std::max(len, track.length());
  return len;
}

}  // namespace engine
