// The bound on a lamp's highlight over a level tile, against the highlight the scene shader
// draws, sampled finely over the tile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/render/Highlights.h"

using namespace engine;

namespace {

// The brightest of highlightAt(q) over a fine grid of an upward face.
template <class HighlightAt>
float Sampled(const Bounds& tile, const HighlightAt& highlightAt) {
  // Both ends are included, so each axis has 97 samples and the tile's edges and corners are among
  // them. A grid can miss the true peak but not exceed it, so the result is a floor that a correct
  // bound has to reach.
  constexpr int kSteps = 96;
  float best = 0.f;
  for (int i = 0; i <= kSteps; ++i) {
    for (int j = 0; j <= kSteps; ++j) {
      // Maps 0..96 onto -1..1 of the half size: 0 is the low edge, 48 the centre, 96 the high
      // edge. The height is the centre's, so extents.y plays no part.
      const glm::vec3 q(tile.center.x + tile.extents.x * (2.f * static_cast<float>(i) / kSteps - 1.f), tile.center.y,
                        tile.center.z + tile.extents.z * (2.f * static_cast<float>(j) / kSteps - 1.f));
      best = std::max(best, highlightAt(q));
    }
  }
  return best;
}

// The scene shader's highlight on an upward face, with the light's direction from q.
float ShaderHighlight(const glm::vec3& colour, const glm::vec3& toLight, const glm::vec3& eye, const glm::vec3& q) {
  // toLight has to be unit length, or the half vector leans wrongly. The normal is straight up, so
  // h.y is the cosine between normal and half vector; at 0.95 the power of 48 leaves only about
  // 0.085.
  const glm::vec3 h = glm::normalize(toLight + glm::normalize(eye - q));
  return std::max({colour.r, colour.g, colour.b}) * 0.35f * std::pow(std::max(h.y, 0.f), 48.f);
}

float SampledPeak(const LightData& l, const Bounds& tile, const glm::vec3& eye) {
  return Sampled(tile, [&](const glm::vec3& q) {
    const glm::vec3 d = l.position - q;
    // Falls linearly to zero at the range and is applied squared: 16 units from a lamp of range 32
    // gives 0.5, so a quarter of the highlight.
    const float att = std::max(1.f - glm::length(d) / l.range, 0.f);
    return ShaderHighlight(l.color, glm::normalize(d), eye, q) * att * att;
  });
}

float SampledSunPeak(const glm::vec3& direction, const glm::vec3& colour, const Bounds& tile, const glm::vec3& eye) {
  // direction is the way the light travels, so it is negated to point at the sun; one vector
  // serves every q and nothing fades with distance.
  return Sampled(tile, [&](const glm::vec3& q) { return ShaderHighlight(colour, -glm::normalize(direction), eye, q); });
}

LightData Lamp(glm::vec3 at, float range) {
  LightData l;
  l.type = 1;
  l.position = at;
  l.color = glm::vec3(5.f, 4.25f, 3.f);
  l.range = range;
  return l;
}

Bounds Tile(float x, float z) { return {{x, 0.f, z}, {10.f, 0.f, 10.f}}; }

TEST(Highlights, NeverBelowTheBrightestTheShaderDrawsOnTheTile) {
  // Lamps round a car park, eyes from a driver's to a high camera's, tiles all over it.
  std::mt19937 rng(7);
  // Lamp and eye heights start above zero, so no case falls below the face, where the peak is
  // infinite and the comparison would prove nothing.
  std::uniform_real_distribution<float> across(-60.f, 60.f), lampUp(3.f, 9.f), eyeUp(0.8f, 12.f);
  int judged = 0, shown = 0;
  for (int n = 0; n < 400; ++n) {
    const LightData l = Lamp({across(rng), lampUp(rng), across(rng)}, n % 2 ? 24.f : 32.f);
    const glm::vec3 eye(across(rng), eyeUp(rng), across(rng));
    const Bounds tile = Tile(std::round(across(rng) / 20.f) * 20.f, std::round(across(rng) / 20.f) * 20.f);
    const float sampled = SampledPeak(l, tile, eye), bound = HighlightPeak(l, tile, eye);
    SCOPED_TRACE(::testing::Message() << "case " << n << ": sampled " << sampled << ", bound " << bound);
    EXPECT_GE(bound, sampled * 0.999f - 1e-6f);
    // Checked one way only: the bound may be generous, so a tile sampled as faint can still be
    // reported as showing.
    if (sampled > kFaintestHighlight) {
      ++shown;
      EXPECT_TRUE(HighlightMayShow(l, tile, eye));
    }
    ++judged;
  }
  EXPECT_GT(shown, 20) << "the cases include tiles the highlights show on";
  EXPECT_EQ(judged, 400);
}

TEST(Highlights, TilesTheReflectionCannotReachAreSkipped) {
  const LightData lamp = Lamp({0.f, 7.f, 20.f}, 32.f);
  const glm::vec3 eye(0.f, 2.5f, -10.f);
  // The mirror point lies a quarter of the way from the eye to the lamp's foot: (0, 0, -2.5).
  const struct {
    Bounds tile;
    bool shows;
    const char* what;
  } cases[] = {
      {Tile(0.f, 0.f), true, "under the mirror point"},
      {Tile(0.f, 20.f), true, "under the lamp, the streak running towards the eye"},
      {Tile(-20.f, 20.f), false, "beside the lamp, away from the line to the eye"},
      {Tile(20.f, -20.f), false, "behind the eye and to the side"},
      {Tile(0.f, 60.f), false, "beyond the lamp's reach"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Equality both ways, unlike the random cases. The tile beside the lamp comes within 12.2
    // units of it, where the squared falloff still leaves about 0.38, so the angle and not the
    // range has to rule it out.
    EXPECT_EQ(HighlightMayShow(lamp, c.tile, eye), c.shows);
    EXPECT_EQ(SampledPeak(lamp, c.tile, eye) > kFaintestHighlight, c.shows) << "the shader agrees";
  }
}

TEST(Highlights, SunPeakNeverBelowTheBrightestTheShaderDrawsOnTheTile) {
  // Suns from low to high all round, eyes from a driver's to a high camera's, tiles all over.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> across(-60.f, 60.f), eyeUp(0.8f, 12.f), height(0.1f, 1.5f),
      turn(0.f, 6.2831853f);
  const glm::vec3 colour(1.1f, 1.05f, 0.99f);
  int shown = 0, hidden = 0;
  for (int n = 0; n < 400; ++n) {
    const float a = turn(rng);
    // The horizontal part has length one, so height is the tangent of the sun's elevation, from
    // about 6 to 56 degrees.
    const glm::vec3 direction = -glm::normalize(glm::vec3(std::cos(a), height(rng), std::sin(a)));
    const glm::vec3 eye(across(rng), eyeUp(rng), across(rng));
    const Bounds tile = Tile(std::round(across(rng) / 20.f) * 20.f, std::round(across(rng) / 20.f) * 20.f);
    const float sampled = SampledSunPeak(direction, colour, tile, eye), bound = SunHighlightPeak(direction, colour, tile, eye);
    SCOPED_TRACE(::testing::Message() << "case " << n << ": sampled " << sampled << ", bound " << bound);
    EXPECT_GE(bound, sampled * 0.999f - 1e-6f);
    (sampled > kFaintestHighlight ? shown : hidden) += 1;
    // Dropping a tile on the strength of the bound must lose nothing visible; the slack above
    // would let a value just over the threshold through.
    if (bound <= kFaintestHighlight) {
      EXPECT_LE(sampled, kFaintestHighlight);
    }
  }
  EXPECT_GT(shown, 20) << "the cases include tiles the sun's highlight shows on";
  EXPECT_GT(hidden, 20) << "... and tiles it does not";
}

TEST(Highlights, AnEyeOrLampBelowTheFaceIsNotJudged) {
  const Bounds tile = Tile(0.f, 0.f);
  // Infinity exceeds any finite threshold, so a comparison against one keeps the tile. Here the
  // eye is below the face, next the lamp.
  EXPECT_TRUE(std::isinf(HighlightPeak(Lamp({0.f, 7.f, 0.f}, 32.f), tile, {0.f, -1.f, -5.f})));
  EXPECT_TRUE(std::isinf(HighlightPeak(Lamp({0.f, -2.f, 0.f}, 32.f), tile, {0.f, 2.f, -5.f})));
  const glm::vec3 white(1.f);
  EXPECT_TRUE(std::isinf(SunHighlightPeak({0.f, -1.f, 1.f}, white, tile, {0.f, -1.f, -5.f})));
  // An upward direction means light arriving from under the face.
  EXPECT_TRUE(std::isinf(SunHighlightPeak({0.f, 0.2f, 1.f}, white, tile, {0.f, 2.f, -5.f})));
}

}  // namespace
