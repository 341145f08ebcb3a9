#include "engine/render/Highlights.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// How near the half vector comes to straight up at a point of the plane: 1 where the light's
// mirror image lies in line with the eye, less away from there. toLight(q): the unit vector
// from q to the light.
template <class ToLight>
float Alignment(const ToLight& toLight, const glm::vec3& eye, const glm::vec3& q) {
  const glm::vec3 h = toLight(q) + glm::normalize(eye - q);
  const float len = glm::length(h);
  return len > 0.f ? std::max(h.y / len, 0.f) : 0.f;
}

// The largest alignment along the edge from a to b. Away from the mirror point the alignment
// only falls, so along a line it rises to one peak and falls again: a coarse pass finds the
// stretch holding the peak and a golden-section search closes in on it.
template <class ToLight>
float EdgeBest(const ToLight& light, const glm::vec3& eye, const glm::vec3& a, const glm::vec3& b) {
  constexpr int kCoarse = 8;
  int best = 0;
  float bestValue = -1.f;
  for (int i = 0; i <= kCoarse; ++i) {
    const float v = Alignment(light, eye, a + (b - a) * (static_cast<float>(i) / kCoarse));
    if (v > bestValue) {
      bestValue = v;
      best = i;
    }
  }
  float lo = static_cast<float>(std::max(best - 1, 0)) / kCoarse;
  float hi = static_cast<float>(std::min(best + 1, kCoarse)) / kCoarse;
  constexpr float kGolden = 0.618034f;
  float t1 = hi - (hi - lo) * kGolden, t2 = lo + (hi - lo) * kGolden;
  float v1 = Alignment(light, eye, a + (b - a) * t1), v2 = Alignment(light, eye, a + (b - a) * t2);
  for (int step = 0; step < 16; ++step) {
    if (v1 < v2) {
      lo = t1;
      t1 = t2;
      v1 = v2;
      t2 = lo + (hi - lo) * kGolden;
      v2 = Alignment(light, eye, a + (b - a) * t2);
    } else {
      hi = t2;
      t2 = t1;
      v2 = v1;
      t1 = hi - (hi - lo) * kGolden;
      v1 = Alignment(light, eye, a + (b - a) * t1);
    }
  }
  return std::max({bestValue, v1, v2});
}

// The alignment at its best over the box's level middle face: 1 if the mirror point (x, z)
// falls on the face, else somewhere on its rim (moving from an inner point towards the mirror
// point crosses the rim and only gains).
template <class ToLight>
float FaceBest(const ToLight& light, const glm::vec3& eye, const Bounds& box, const glm::vec2& mirror) {
  const float y = box.center.y;
  const glm::vec2 lo(box.center.x - box.extents.x, box.center.z - box.extents.z);
  const glm::vec2 hi(box.center.x + box.extents.x, box.center.z + box.extents.z);
  if (mirror == glm::clamp(mirror, lo, hi)) return 1.f;
  const glm::vec3 c[4] = {{lo.x, y, lo.y}, {hi.x, y, lo.y}, {hi.x, y, hi.y}, {lo.x, y, hi.y}};
  float align = 0.f;
  for (int i = 0; i < 4; ++i) align = std::max(align, EdgeBest(light, eye, c[i], c[(i + 1) % 4]));
  return align;
}

// The shader's highlight of a light of that colour at that alignment: colour x 0.35 x cos^48.
float Highlight(const glm::vec3& colour, float align) {
  const float a2 = align * align, a4 = a2 * a2, a8 = a4 * a4, a16 = a8 * a8;
  return std::max({colour.r, colour.g, colour.b}) * 0.35f * a16 * a16 * a16;
}

}  // namespace

float HighlightPeak(const LightData& light, const Bounds& box, const glm::vec3& eye) {
  const float y = box.center.y;
  const float eyeUp = eye.y - y, lightUp = light.position.y - y;
  if (eyeUp <= 0.f || lightUp <= 0.f) return std::numeric_limits<float>::infinity();
  const glm::vec2 lo(box.center.x - box.extents.x, box.center.z - box.extents.z);
  const glm::vec2 hi(box.center.x + box.extents.x, box.center.z + box.extents.z);
  const glm::vec2 foot(light.position.x, light.position.z);
  // The fall-off at its strongest: at the face's point nearest the light.
  const glm::vec2 nearest = glm::clamp(foot, lo, hi);
  const float reach = 1.f - glm::length(glm::vec3(nearest.x - foot.x, lightUp, nearest.y - foot.y)) / light.range;
  if (reach <= 0.f) return 0.f;
  const glm::vec2 e(eye.x, eye.z);
  const glm::vec2 mirror = e + (foot - e) * (eyeUp / (eyeUp + lightUp));
  const glm::vec3 at = light.position;
  const float align = FaceBest([&at](const glm::vec3& q) { return glm::normalize(at - q); }, eye, box, mirror);
  return Highlight(light.color, align) * reach * reach;
}

float SunHighlightPeak(const glm::vec3& direction, const glm::vec3& colour, const Bounds& box, const glm::vec3& eye) {
  const glm::vec3 toSun = -glm::normalize(direction);
  const float eyeUp = eye.y - box.center.y;
  if (eyeUp <= 0.f || !(toSun.y > 0.f)) return std::numeric_limits<float>::infinity();
  // Where the eye sees the sun mirrored: the point it looks down at along the sun's height.
  const glm::vec2 mirror = glm::vec2(eye.x, eye.z) + glm::vec2(toSun.x, toSun.z) * (eyeUp / toSun.y);
  const float align = FaceBest([&toSun](const glm::vec3&) { return toSun; }, eye, box, mirror);
  return Highlight(colour, align);
}

}  // namespace engine
