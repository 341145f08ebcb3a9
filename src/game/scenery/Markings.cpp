/*
 * Paints road markings pixel by pixel: each shape is a test on u and v, and Worn turns the result
 * into colour and alpha, with a fixed noise seed per shape.
 */
#include "game/scenery/Markings.h"

#include <cmath>

#include "engine/render/Textures.h"

namespace game {

namespace {

// Paint with a little wear, on a transparent background.
glm::vec4 Worn(const glm::vec4& paint, bool on, float u, float v, uint32_t seed) {
  // The paint's colour stays under zero alpha, so filtering at an edge does not blend in a dark
  // fringe.
  if (!on) return {paint.r, paint.g, paint.b, 0.f};
  const float wear = engine::Textures::Noise(u, v, 8, 3, seed);
  return {paint.r, paint.g, paint.b, glm::smoothstep(0.15f, 0.4f, wear) * paint.a};
}

}  // namespace

std::shared_ptr<engine::Texture> Markings::Bay(int size, const glm::vec4& paint) {
  return engine::Textures::Painted(size, size, "MarkingsBay", [paint](float u, float v) {
    const float line = 0.06f;
    return Worn(paint, u < line || u > 1.f - line || v < line, u, v, 11u);
  });
}

std::shared_ptr<engine::Texture> Markings::Line(int size, const glm::vec4& paint) {
  return engine::Textures::Painted(size, size, "MarkingsLine", [paint](float u, float v) {
    return Worn(paint, std::abs(u - 0.5f) < 0.12f, u, v, 12u);
  });
}

std::shared_ptr<engine::Texture> Markings::Dashed(int size, const glm::vec4& paint) {
  return engine::Textures::Painted(size, size, "MarkingsDashed", [paint](float u, float v) {
    // The dash fills the middle half of v, so repeated tiles give dashes and gaps of equal length.
    return Worn(paint, std::abs(u - 0.5f) < 0.12f && v > 0.25f && v < 0.75f, u, v, 13u);
  });
}

}  // namespace game
