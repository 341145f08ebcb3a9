/*
 * Draws icons from point tests: a table maps a name to a function that says whether a point of the
 * -1..1 square lies inside the shape, put together from boxes, discs, rings and triangles. Make
 * looks the name up, limits the size and returns a deferred texture whose painter runs later,
 * counting hits at sixteen points per pixel to get soft edges. The table is built once and kept,
 * which the painter depends on, as it holds a pointer into it.
 */
#include "game/ui/Icons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "engine/render/Texture.h"

namespace game {

namespace {

using Inside = std::function<bool(glm::vec2)>;

bool Box(glm::vec2 p, glm::vec2 lo, glm::vec2 hi) { return p.x >= lo.x && p.y >= lo.y && p.x <= hi.x && p.y <= hi.y; }
// Compares squared distances, which saves the square root; a point exactly on the circle counts as
// inside.
bool Disc(glm::vec2 p, glm::vec2 c, float r) { return glm::dot(p - c, p - c) <= r * r; }
// The inner circle belongs to the hole. With r0 at 0 just the exact centre is left out, so such a
// ring serves as a disc.
bool Ring(glm::vec2 p, glm::vec2 c, float r0, float r1) { return Disc(p, c, r1) && !Disc(p, c, r0); }
// Triangle a, b, c (either winding).
bool Tri(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  // Cross product of the edge u-v with u-w: its sign tells on which side of the edge w lies.
  auto side = [](glm::vec2 u, glm::vec2 v, glm::vec2 w) { return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x); };
  const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
  const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  // Both signs together put the point outside. A zero sets neither flag, so points on an edge
  // count as inside, and two triangles sharing an edge leave no gap.
  return !(neg && pos);
}

const std::map<std::string, Inside>& Table() {
  static const std::map<std::string, Inside> table = {
      {"heart",
       [](glm::vec2 p) {
         return Disc(p, {-0.4f, 0.25f}, 0.42f) || Disc(p, {0.4f, 0.25f}, 0.42f) ||
                Tri(p, {-0.8f, 0.12f}, {0.8f, 0.12f}, {0.f, -0.85f});
       }},
      {"pause", [](glm::vec2 p) { return Box(p, {-0.6f, -0.7f}, {-0.15f, 0.7f}) || Box(p, {0.15f, -0.7f}, {0.6f, 0.7f}); }},
      {"arrow-left", [](glm::vec2 p) { return Tri(p, {-0.75f, 0.f}, {0.45f, 0.75f}, {0.45f, -0.75f}); }},
      {"arrow-right", [](glm::vec2 p) { return Tri(p, {0.75f, 0.f}, {-0.45f, 0.75f}, {-0.45f, -0.75f}); }},
      {"camera",
       [](glm::vec2 p) {
         const bool body = Box(p, {-0.85f, -0.55f}, {0.85f, 0.45f}) || Box(p, {-0.3f, 0.45f}, {0.3f, 0.65f});
         return body && !Ring(p, {0.f, -0.05f}, 0.f, 0.3f);
       }},
      {"gear",
       [](glm::vec2 p) {
         const float a = std::atan2(p.y, p.x);
         const float r = glm::length(p);
         // The cosine peaks eight times in a turn, giving eight teeth; above 0.2 each is about 20
         // degrees wide.
         const bool tooth = std::cos(a * 8.f) > 0.2f;
         return r >= 0.25f && (r <= 0.6f || (tooth && r <= 0.82f));
       }},
      {"cart",
       [](glm::vec2 p) {
         return Tri(p, {-0.7f, 0.5f}, {0.8f, 0.5f}, {0.55f, -0.25f}) || Tri(p, {-0.7f, 0.5f}, {0.55f, -0.25f}, {-0.45f, -0.25f}) ||
                Box(p, {-0.95f, 0.5f}, {-0.6f, 0.65f}) || Disc(p, {-0.35f, -0.55f}, 0.15f) || Disc(p, {0.4f, -0.55f}, 0.15f);
       }},
      {"coin", [](glm::vec2 p) { return Ring(p, {0.f, 0.f}, 0.55f, 0.85f) || Box(p, {-0.12f, -0.35f}, {0.12f, 0.35f}); }},
      {"guide", [](glm::vec2 p) { return Tri(p, {0.f, 0.85f}, {0.7f, -0.75f}, {0.f, -0.35f}) || Tri(p, {0.f, 0.85f}, {-0.7f, -0.75f}, {0.f, -0.35f}); }},
      {"parking",
       [](glm::vec2 p) {
         // A "P": the stem, and a bowl of the same stroke closed on the upper half.
         const bool stem = Box(p, {-0.45f, -0.65f}, {-0.2f, 0.65f});
         // Keeps the right half of the ring. Its stroke spans 0.41 to 0.65 at the top and -0.05 to
         // 0.19 at the bottom, the same heights as the two bars that join it to the stem, so
         // change these numbers together.
         const bool bowl = Ring(p, {0.05f, 0.3f}, 0.11f, 0.35f) && p.x >= 0.05f;
         const bool bars = Box(p, {-0.2f, 0.41f}, {0.05f, 0.65f}) || Box(p, {-0.2f, -0.05f}, {0.05f, 0.19f});
         return stem || bowl || bars;
       }},
      {"speaker",
       [](glm::vec2 p) {
         const bool box = Box(p, {-0.8f, -0.25f}, {-0.45f, 0.25f});
         const bool cone = Tri(p, {-0.5f, 0.f}, {0.f, 0.7f}, {0.f, -0.7f}) && p.x >= -0.5f;
         // Two sound waves to the right of the cone.
         const bool waves = p.x > 0.12f && (Ring(p, {0.f, 0.f}, 0.28f, 0.42f) || Ring(p, {0.f, 0.f}, 0.58f, 0.72f)) &&
                            std::abs(p.y) < p.x * 1.1f;
         return box || cone || waves;
       }},
      {"speaker-off",
       [](glm::vec2 p) {
         const bool box = Box(p, {-0.8f, -0.25f}, {-0.45f, 0.25f});
         const bool cone = Tri(p, {-0.5f, 0.f}, {0.f, 0.7f}, {0.f, -0.7f}) && p.x >= -0.5f;
         // A cross where the waves would be.
         const glm::vec2 q = p - glm::vec2(0.5f, 0.f);
         const bool cross = std::abs(q.x) < 0.35f && std::abs(q.y) < 0.35f &&
                            (std::abs(q.x - q.y) < 0.12f || std::abs(q.x + q.y) < 0.12f);
         return box || cone || cross;
       }},
      {"lock",
       [](glm::vec2 p) {
         const bool body = Box(p, {-0.6f, -0.8f}, {0.6f, 0.1f}) && !Disc(p, {0.f, -0.3f}, 0.14f);
         // The ring is cut off at 0.1, the top of the body; the legs have the ring's stroke, 0.26
         // to 0.44, and carry it down into the body.
         const bool shackle = Ring(p, {0.f, 0.15f}, 0.26f, 0.44f) && p.y >= 0.1f;
         const bool legs = Box(p, {-0.44f, 0.f}, {-0.26f, 0.15f}) || Box(p, {0.26f, 0.f}, {0.44f, 0.15f});
         return body || shackle || legs;
       }},
      {"steering-wheel",
       [](glm::vec2 p) {
         // A thick rim with finger grips on its inside, three spokes and a hub; the gap at the
         // top of the rim holds the straight-ahead mark.
         const float r = glm::length(p);
         const float a = std::atan2(p.y, p.x);
         // Eighteen short bumps a turn just inside the rim, left out near the top.
         const bool grips = r >= 0.66f && r < 0.72f && std::cos(a * 18.f) > 0.3f && p.y < 0.55f;
         const bool rim = Ring(p, {0.f, 0.f}, 0.72f, 0.97f) || grips;
         const bool spokes = (Box(p, {-0.72f, -0.08f}, {0.72f, 0.1f}) && std::abs(p.x) > 0.2f) ||
                             (Box(p, {-0.1f, -0.72f}, {0.1f, 0.f}));
         const bool hub = Ring(p, {0.f, 0.f}, 0.f, 0.27f) && !Ring(p, {0.f, 0.f}, 0.f, 0.12f);
         return rim || spokes || hub;
       }},
      {"pedal-ribs",
       [](glm::vec2 p) {
         // The rubber grips of a pedal: five bars across, with a margin all round.
         if (std::abs(p.x) > 0.68f || std::abs(p.y) > 0.8f) return false;
         return std::cos((p.y + 0.8f) / 1.6f * 5.f * 2.f * 3.14159265f) > 0.1f;
       }},
      {"knob",
       [](glm::vec2 p) {
         // The gear lever's knob seen from above: a ball with a ring round it.
         return Disc(p, {0.f, 0.f}, 0.62f) || Ring(p, {0.f, 0.f}, 0.78f, 0.95f);
       }},
      {"star",
       [](glm::vec2 p) {
         // Five points: inside when the radius is below the outline of the star at that angle.
         const float a = std::atan2(p.x, p.y);  // 0 points up
         const float sector = 2.f * 3.14159265f / 5.f;
         // Distance from the middle of a 72 degree sector, scaled to 0..1: 1 at a point of the
         // star, 0 in the notch between two. Adding ten sectors keeps the fmod input positive for
         // the negative angles atan2 returns.
         const float t = std::abs(std::fmod(a + 10.f * sector, sector) - sector * 0.5f) / (sector * 0.5f);
         const float outer = 0.95f, inner = 0.4f;
         // Squaring t bends the sides inward: 18 degrees off a point t is 0.5, so the outline lies
         // at 0.4 + 0.55 * 0.25, about 0.54.
         return glm::length(p - glm::vec2(0.f, -0.04f)) <= glm::mix(inner, outer, t * t);
       }},
      {"warning",
       [](glm::vec2 p) {
         // A triangle with an exclamation mark cut out of it.
         const bool tri = Tri(p, {0.f, 0.9f}, {-0.95f, -0.75f}, {0.95f, -0.75f});
         const bool bar = Box(p, {-0.09f, -0.2f}, {0.09f, 0.45f});
         const bool dot = Disc(p, {0.f, -0.44f}, 0.11f);
         return tri && !bar && !dot;
       }},
      {"pointer",
       [](glm::vec2 p) {
         // An arrow head pointing up with a notch behind it: drawn turned toward what it shows.
         return Tri(p, {0.f, 0.95f}, {-0.75f, -0.7f}, {0.f, -0.3f}) || Tri(p, {0.f, 0.95f}, {0.75f, -0.7f}, {0.f, -0.3f});
       }},
  };
  return table;
}

}  // namespace

const std::vector<std::string>& Icons::Shapes() {
  // Names come out in the map's sorted order, not in the order the table lists them.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& [k, v] : Table()) n.push_back(k);
    return n;
  }();
  return names;
}

bool Icons::Has(const std::string& shape) { return Table().count(shape) > 0; }

std::shared_ptr<engine::Texture> Icons::Make(const std::string& shape, glm::vec4 colour, glm::vec4 tile, int size) {
  auto it = Table().find(shape);
  if (it == Table().end()) return nullptr;
  // Must come before the capture below, since the painter sizes its buffer by this value; a
  // request for 1000 gives 512.
  size = std::clamp(size, 8, 512);
  // Painted when first drawn: a page never shown never pays for its icons.
  const Inside* inside = &it->second;
  // The captures are copies, because the painter can run after Make has returned.
  auto tex = engine::Texture::Deferred(size, size, "Icon " + shape, [inside, colour, tile, size] {
    constexpr int kSub = 4;  // samples per pixel and axis: smooth edges
    const float tileRadius = 0.22f;
    std::vector<engine::Texture::Pixel> px(static_cast<size_t>(size) * static_cast<size_t>(size));
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        float shapeCover = 0.f, tileCover = 0.f;
        for (int j = 0; j < kSub; ++j) {
          for (int i = 0; i < kSub; ++i) {
            // Maps the sample to -1..1. At size 64 the first sample of pixel 0 is 0.125 / 64 * 2 -
            // 1, about -0.996, and the last of pixel 63 is about 0.996. Row 0 is the bottom of the
            // shape, as y points up.
            glm::vec2 p{(static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / kSub) / static_cast<float>(size) * 2.f - 1.f,
                        (static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / kSub) / static_cast<float>(size) * 2.f - 1.f};
            // On a tile the point is scaled up, which shrinks the shape and leaves a margin: an
            // outline at 0.85 lands at about 0.63.
            if ((*inside)(tile.a > 0.f ? p * 1.35f : p)) shapeCover += 1.f;
            // Rounded square: q is how far the sample lies beyond an inner square of 0.78. At the
            // corner (1, 1) it is (0.22, 0.22), length about 0.31, so the corner is cut away.
            const glm::vec2 q = glm::max(glm::abs(p) - glm::vec2(1.f - tileRadius), glm::vec2(0.f));
            if (glm::length(q) <= tileRadius) tileCover += 1.f;
          }
        }
        shapeCover /= kSub * kSub;
        tileCover /= kSub * kSub;
        glm::vec4 c;
        if (tile.a > 0.f) {
          c = glm::mix(tile, colour, shapeCover);
          // Replaces the alpha mixed above, so that the tile's rounded corners fade out without
          // changing the colour.
          c.a = glm::mix(tile.a, colour.a, shapeCover) * tileCover;
        } else {
          // The full colour stays even where nothing is covered; with just the alpha falling,
          // bilinear filtering brings no dark fringe to the edges.
          c = glm::vec4(glm::vec3(colour), colour.a * shapeCover);
        }
        // The added half turns the truncation below into rounding; full intensity gives 255.5,
        // which still fits as 255.
        const glm::vec4 k = glm::clamp(c, 0.f, 1.f) * 255.f + 0.5f;
        px[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] =
            engine::Texture::Pixel(static_cast<uint8_t>(k.r), static_cast<uint8_t>(k.g), static_cast<uint8_t>(k.b),
                                   static_cast<uint8_t>(k.a));
      }
    }
    return px;
  });
  tex->setFilterMode(engine::FilterMode::Bilinear);
  // Keeps filtering at one edge from mixing in pixels of the opposite edge.
  tex->setWrapMode(engine::TextureWrapMode::Clamp);
  return tex;
}

}  // namespace game
