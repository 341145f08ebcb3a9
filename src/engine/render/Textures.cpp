/*
 * Builds textures from per-pixel colour functions. Each maker wraps its formula in a lambda and
 * hands it to Paint, which defers the work; when pixels are wanted, the painter walks the rows
 * from v = 0 up and rounds each colour to bytes through ToPixel. Hash feeds Rand, TileNoise blends
 * Rand values over a wrapped lattice, and Fractal stacks TileNoise layers for the surface
 * patterns. Because painting comes later, the lambdas hold copies of their inputs.
 */
#include "engine/render/Textures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

namespace {
Texture::Pixel ToPixel(const glm::vec4& c) {
  // Adding 0.5 makes the truncating cast round to nearest: 0.5 gives 128.0 and so 128, while 1
  // gives 255.5 and stays at 255.
  glm::vec4 k = glm::clamp(c, 0.f, 1.f) * 255.f + 0.5f;
  return Texture::Pixel(static_cast<uint8_t>(k.r), static_cast<uint8_t>(k.g), static_cast<uint8_t>(k.b),
                        static_cast<uint8_t>(k.a));
}

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// Keeps the low 24 bits, which a float holds exactly, so the result spans 0 to 1 with both ends
// possible.
float Rand(uint32_t x, uint32_t y, uint32_t seed) { return static_cast<float>(Hash(x, y, seed) & 0xffffff) / 16777215.f; }

// Value noise that repeats every `period` cells, so textures tile without seams.
float TileNoise(float x, float y, int period, uint32_t seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto at = [&](int i, int j) {
    // C++ remainders keep the sign, hence the second step: with period 4, cell -1 becomes 3 and
    // cell 4 becomes 0. The period must not be zero.
    uint32_t a = static_cast<uint32_t>(((i % period) + period) % period);
    uint32_t b = static_cast<uint32_t>(((j % period) + period) % period);
    return Rand(a, b, seed);
  };
  // Smoothstep weights have zero slope at cell borders, which hides the lattice lines that plain
  // linear blending would show.
  const float sx = fx * fx * (3.f - 2.f * fx), sy = fy * fy * (3.f - 2.f * fy);
  return glm::mix(glm::mix(at(x0, y0), at(x0 + 1, y0), sx), glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx), sy);
}

// Sum of octaves; u, v in 0..1 over the texture.
float Fractal(float u, float v, int baseCells, int octaves, uint32_t seed) {
  float sum = 0.f, amp = 0.5f, norm = 0.f;
  int cells = baseCells;
  for (int o = 0; o < octaves; ++o) {
    // The scale and the period are the same whole number, so u = 1 meets u = 0 in each octave; the
    // seed shift gives each octave its own lattice values.
    sum += amp * TileNoise(u * static_cast<float>(cells), v * static_cast<float>(cells), cells, seed + static_cast<uint32_t>(o) * 31u);
    norm += amp;
    amp *= 0.5f;
    cells *= 2;
  }
  // Dividing by the summed weights keeps the result in 0..1: four octaves weigh 0.5 + 0.25 + 0.125
  // + 0.0625 = 0.9375. At least one octave is needed, or this is 0 / 0.
  return sum / norm;
}

// Painted when first needed (Texture::Deferred): `colourAt` is kept till then, so it owns what
// it reads.
template <class F>
std::shared_ptr<Texture> Paint(int w, int h, const char* name, F colourAt) {
  w = std::max(1, w);
  h = std::max(1, h);
  return Texture::Deferred(w, h, name, [w, h, colourAt = std::move(colourAt)] {
    std::vector<Texture::Pixel> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
        px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = ToPixel(colourAt(u, v, x, y));
      }
    }
    return px;
  });
}

}  // namespace

std::shared_ptr<Texture> Textures::Painted(int width, int height, const char* name,
                                           std::function<glm::vec4(float u, float v)> colourAt) {
  return Paint(width, height, name, [colourAt = std::move(colourAt)](float u, float v, int, int) { return colourAt(u, v); });
}

float Textures::Noise(float u, float v, int cells, int octaves, uint32_t seed) {
  return Fractal(u, v, cells, octaves, seed);
}

std::shared_ptr<Texture> Textures::Solid(const glm::vec4& colour, int size) {
  return Paint(size, size, "Solid", [=](float, float, int, int) { return colour; });
}

std::shared_ptr<Texture> Textures::RoundedRect(const RoundedRectStyle& st) {
  const int r = std::clamp(st.radius, 0, 128);
  // The lip is added on all sides so the slice border stays even: radius 12 and lip 3 give 32
  // pixels, a border of 15 and a centre of 2.
  const int n = 2 * r + 2 + 2 * std::max(0, st.lip);
  const float half = static_cast<float>(n) * 0.5f;
  const float rf = static_cast<float>(r);
  auto tex = Paint(n, n, "RoundedRect", [=](float, float, int x, int y) {
    const glm::vec2 p{static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half};
    // Signed distance to the rounded outline: negative inside.
    const glm::vec2 q = glm::abs(p) - glm::vec2(half - rf);
    const float d = glm::length(glm::max(q, glm::vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - rf;
    // A one-pixel ramp centred on the outline: d = -0.5 is fully covered, 0 half and 0.5 not at
    // all.
    const float coverage = std::clamp(0.5f - d, 0.f, 1.f);
    glm::vec4 c = st.fill;
    if (st.lip > 0) {
      // The lip follows the outline's curve: what lies within `lip` of the bottom edge.
      const float above = p.y + half - static_cast<float>(st.lip);
      const float k = std::clamp(0.5f - above, 0.f, 1.f);
      c = glm::mix(c, st.lipColour, k);
    }
    if (st.borderWidth > 0) {
      // With a border of 2, d = -0.5 and -1.5 give the full border colour and -2.5 gives none;
      // mixed in after the lip, it covers that as well.
      const float k = std::clamp(d + static_cast<float>(st.borderWidth) + 0.5f, 0.f, 1.f);
      c = glm::mix(c, st.border, k);
    }
    c.a *= coverage;  // transparent pixels keep the edge's colour, so filtering adds no dark fringe
    return c;
  });
  tex->setFilterMode(FilterMode::Bilinear);
  tex->setWrapMode(TextureWrapMode::Clamp);
  return tex;
}

std::shared_ptr<Texture> Textures::Checker(int size, int cells, const glm::vec4& a, const glm::vec4& b) {
  cells = std::max(1, cells);
  return Paint(size, size, "Checker", [=](float u, float v, int, int) {
    int i = static_cast<int>(u * static_cast<float>(cells)), j = static_cast<int>(v * static_cast<float>(cells));
    // An even cell count is needed for a seamless repeat: with 3, cells 2 and 0 would meet in the
    // same colour.
    return ((i + j) % 2 == 0) ? a : b;
  });
}

std::shared_ptr<Texture> Textures::Asphalt(int size, uint32_t seed) {
  return Paint(size, size, "Asphalt", [=](float u, float v, int x, int y) {
    float base = Fractal(u, v, 4, 4, seed);
    float grain = Rand(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 7u);
    float g = 0.25f + 0.1f * base + 0.08f * (grain - 0.5f);
    // Light chips of aggregate, and a few hairline cracks only where a second noise says so,
    // so the tiling does not show a pattern of loops.
    if (grain > 0.985f) g += 0.1f;
    // Cracks follow the line where this noise crosses 0.5, so ridge is near 0 only in thin bands.
    float ridge = std::abs(Fractal(u, v, 8, 2, seed + 101u) - 0.5f);
    float patch = Fractal(u, v, 2, 2, seed + 202u);
    if (ridge < 0.006f && patch > 0.62f) g *= 0.78f;
    return glm::vec4(g, g, g * 1.03f, 1.f);
  });
}

std::shared_ptr<Texture> Textures::Concrete(int size, uint32_t seed) {
  return Paint(size, size, "Concrete", [=](float u, float v, int x, int y) {
    float base = Fractal(u, v, 4, 4, seed);
    float grain = Rand(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 3u);
    float g = 0.58f + 0.12f * base + 0.05f * (grain - 0.5f);
    // Expansion joints along the edges so a tiled floor shows slabs.
    if (x == 0 || y == 0) g *= 0.7f;
    return glm::vec4(g, g * 0.99f, g * 0.96f, 1.f);
  });
}

std::shared_ptr<Texture> Textures::Grass(int size, uint32_t seed) {
  return Paint(size, size, "Grass", [=](float u, float v, int x, int y) {
    float base = Fractal(u, v, 4, 4, seed);
    float blade = Rand(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 5u);
    float k = 0.75f + 0.35f * base + 0.15f * (blade - 0.5f);
    return glm::vec4(0.24f * k, 0.45f * k, 0.16f * k, 1.f);
  });
}

std::shared_ptr<Texture> Textures::SkyGradient(const glm::vec4& top, const glm::vec4& horizon, const glm::vec4& ground,
                                               int height) {
  auto t = Paint(4, height, "SkyGradient", [=](float, float v, int, int) {
    if (v >= 0.5f) return glm::mix(horizon, top, std::pow((v - 0.5f) * 2.f, 0.6f));
    // The ground colour is reached a sixth below the horizon, at v = 1/3, and min holds it from
    // there down.
    return glm::mix(horizon, ground, std::min(1.f, (0.5f - v) * 6.f));
  });
  t->setWrapMode(TextureWrapMode::Clamp);
  return t;
}

std::shared_ptr<Texture> Textures::RadialGlow(int size) {
  auto t = Paint(size, size, "RadialGlow", [=](float u, float v, int, int) {
    float d = glm::length(glm::vec2(u, v) - 0.5f) * 2.f;
    // Corners lie near d = 1.41; without the max their negative value would square to a faint
    // glow.
    float a = std::pow(std::max(0.f, 1.f - d), 2.f);
    return glm::vec4(1.f, 1.f, 1.f, a);
  });
  t->setWrapMode(TextureWrapMode::Clamp);
  return t;
}

std::shared_ptr<Texture> Textures::Water(int size, uint32_t seed) {
  return Paint(size, size, "Water", [=](float u, float v, int, int) {
    float n = Fractal(u, v, 4, 4, seed);
    // Six whole waves fit in v, so the top and bottom rows join; the noise, itself tiling, bends
    // them.
    float ripple = 0.5f + 0.5f * std::sin((v + n * 0.35f) * 6.2831853f * 6.f);
    float k = 0.7f + 0.25f * n + 0.12f * ripple;
    return glm::vec4(0.08f * k, 0.33f * k, 0.5f * k, 1.f);
  });
}

}  // namespace engine
