#pragma once
// Procedural textures, made by code so the repository carries no images, and painted when
// first drawn or read. Deterministic: the same arguments give the same pixels.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>

#include "engine/render/Texture.h"

namespace engine {

class Textures {
 public:
  static std::shared_ptr<Texture> Solid(const glm::vec4& colour, int size = 4);
  static std::shared_ptr<Texture> Checker(int size = 64, int cells = 8, const glm::vec4& a = glm::vec4(1.f),
                                          const glm::vec4& b = glm::vec4(0.2f, 0.2f, 0.2f, 1.f));
  // Grey grainy road surface with faint cracks; tiles seamlessly.
  static std::shared_ptr<Texture> Asphalt(int size = 256, uint32_t seed = 1);
  static std::shared_ptr<Texture> Concrete(int size = 128, uint32_t seed = 2);
  static std::shared_ptr<Texture> Grass(int size = 128, uint32_t seed = 3);
  // Vertical gradient (v = 1 top), horizon at v = 0.5.
  static std::shared_ptr<Texture> SkyGradient(const glm::vec4& top, const glm::vec4& horizon, const glm::vec4& ground,
                                              int height = 128);
  // White disc fading to transparent: flares, glows, particles.
  static std::shared_ptr<Texture> RadialGlow(int size = 64);
  // A rounded rectangle for nine-slice drawing: `radius` pixels of corner on each side of a
  // two-pixel centre, a `borderWidth` ring in `border` (none when 0) round `fill`, and a lip of
  // `lip` pixels along the bottom edge in `lipColour` (a pressed-in look for buttons).
  // Anti-aliased edges; slice it with a border of (width - 2) / 2 on every side.
  struct RoundedRectStyle {
    int radius = 12;
    int borderWidth = 0;
    glm::vec4 fill{1.f};
    glm::vec4 border{1.f};
    int lip = 0;
    glm::vec4 lipColour{0.f, 0.f, 0.f, 1.f};
  };
  static std::shared_ptr<Texture> RoundedRect(const RoundedRectStyle& style);
  // Blue ripples that tile; for scrolling water.
  static std::shared_ptr<Texture> Water(int size = 128, uint32_t seed = 4);

  // A texture of width x height painted by colourAt(u, v), u and v the pixel centre in 0..1.
  // Every texture here is painted when its pixels are first needed (Texture::Deferred), so
  // colourAt is kept till then and must own what it reads: capture by value.
  static std::shared_ptr<Texture> Painted(int width, int height, const char* name,
                                          std::function<glm::vec4(float u, float v)> colourAt);
  // Value noise in 0..1 that tiles over u, v in 0..1: `octaves` layers from `cells` cells
  // across, each twice as fine and half as strong as the one before.
  static float Noise(float u, float v, int cells, int octaves, uint32_t seed);
};

}  // namespace engine
