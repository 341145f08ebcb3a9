/*
 * Builds the static props of the car park out of boxes, cylinders, cones, spheres and flat strips.
 * Each builder starts an empty mesh, appends its parts with a position and a colour, and returns
 * it named, so one mesh carries several colours. The ground is y = 0 in the props' own space.
 * Variation comes from hashing a seed, with no stored state, so equal arguments give equal meshes.
 * Some builders have to agree on dimensions: LampHead hangs where LampPost's arm ends, and
 * LitWindows repeats the window grid of Building.
 */
#include "game/scenery/PropMeshes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/Meshes.h"

namespace game {

namespace {

using engine::Mesh;
using engine::Meshes;

constexpr glm::vec4 kConcrete{0.68f, 0.67f, 0.64f, 1.f};
constexpr glm::vec4 kSteel{0.55f, 0.57f, 0.6f, 1.f};
constexpr glm::vec4 kDarkSteel{0.25f, 0.26f, 0.28f, 1.f};
constexpr glm::vec4 kGlass{0.16f, 0.22f, 0.3f, 1.f};
constexpr glm::vec4 kRed{0.8f, 0.08f, 0.06f, 1.f};
constexpr glm::vec4 kWhite{0.95f, 0.95f, 0.93f, 1.f};
constexpr glm::vec4 kOrange{0.95f, 0.38f, 0.05f, 1.f};
constexpr glm::vec4 kPaint{0.93f, 0.93f, 0.9f, 1.f};

// A small deterministic generator, so a seed always gives the same prop.
float Hash01(uint32_t seed, uint32_t salt) {
  // Unsigned arithmetic wraps, so any seed and salt are valid. Use a different salt for each
  // property of a prop, or the properties vary together.
  uint32_t h = seed * 747796405u + salt * 2891336453u + 1u;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  // The low 24 bits fit a float exactly, and the result can reach 1 as well as 0, which matters
  // when it is scaled to an index.
  return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

glm::mat4 At(const glm::vec3& p) { return glm::translate(glm::mat4(1.f), p); }

// The position is the box's centre, so a box standing on the ground needs y at half its height.
void AddBox(Mesh& m, const glm::vec3& centre, const glm::vec3& size, const glm::vec4& colour) {
  m.Append(*Meshes::Box(size), At(centre), colour);
}

// A horizontal strip of paint, centred at (x, z), lying just above the ground.
void AddStrip(Mesh& m, float x, float z, float sizeX, float sizeZ, const glm::vec4& colour) {
  m.Append(*Meshes::Plane(sizeX, sizeZ), At({x, 0.012f, z}), colour);
}

std::shared_ptr<Mesh> Named(std::shared_ptr<Mesh> m, const char* name) {
  m->setName(name);
  return m;
}

}  // namespace

// The 1.3 is also the arm's length in LampPost, so change both together. A lamp of height 8 has
// its head at (0, 7.9, 1.3).
glm::vec3 PropMeshes::LampHeadOffset(float height) { return {0.f, height - 0.1f, 1.3f}; }

std::shared_ptr<Mesh> PropMeshes::LampPost(float height) {
  auto m = std::make_shared<Mesh>();
  m->Append(*Meshes::Cylinder(0.28f, 0.4f, 12), At({0.f, 0.2f, 0.f}), kConcrete);  // footing
  m->Append(*Meshes::Cylinder(0.17f, 0.06f, 10), At({0.f, 0.43f, 0.f}), kDarkSteel);  // flange
  // A pole that steps in once, as the tall ones do, then the arm out to the head.
  const float lower = height * 0.45f;
  // The two pole sections meet at 0.4 + lower. For height 8, lower is 3.6: this one runs from 0.4
  // to 4.0 and the next from 4.0 to 8.0. The height has to exceed about 0.73, or the upper section
  // has no length left.
  m->Append(*Meshes::Cylinder(0.11f, lower, 10), At({0.f, 0.4f + lower * 0.5f, 0.f}), kSteel);
  m->Append(*Meshes::Cylinder(0.075f, height - lower - 0.4f, 10), At({0.f, 0.4f + lower + (height - lower - 0.4f) * 0.5f, 0.f}),
            kSteel);
  m->Append(*Meshes::Cylinder(0.095f, 0.12f, 10), At({0.f, 0.4f + lower, 0.f}), kSteel);  // the step
  AddBox(*m, {0.f, height - 0.05f, 0.65f}, {0.07f, 0.07f, 1.3f}, kSteel);
  AddBox(*m, {0.f, height - 0.2f, 0.25f}, {0.05f, 0.3f, 0.05f}, kSteel);  // brace under the arm
  return Named(m, "LampPost");
}

std::shared_ptr<Mesh> PropMeshes::LampHead(float height) {
  auto m = std::make_shared<Mesh>();
  const glm::vec3 c = LampHeadOffset(height);
  AddBox(*m, c + glm::vec3(0.f, 0.06f, 0.f), {0.36f, 0.12f, 0.6f}, kDarkSteel);
  // The pale panel reaches 4.5 cm below the offset point while the housing stops at it, so the
  // panel shows from underneath.
  AddBox(*m, c + glm::vec3(0.f, -0.02f, 0.f), {0.3f, 0.05f, 0.5f}, glm::vec4(1.f, 0.92f, 0.7f, 1.f));
  return Named(m, "LampHead");
}

std::shared_ptr<Mesh> PropMeshes::Tree(uint32_t seed) {
  auto m = std::make_shared<Mesh>();
  // Scales every dimension of the tree, from 0.8 to 1.3.
  const float s = 0.8f + 0.5f * Hash01(seed, 1);
  // Muted leaf greens, from olive to deep green, never the bright green of a lawn.
  const glm::vec4 green{0.17f + 0.08f * Hash01(seed, 2), 0.3f + 0.1f * Hash01(seed, 3), 0.12f + 0.04f * Hash01(seed, 5), 1.f};
  const glm::vec4 dark = green * glm::vec4(0.72f, 0.78f, 0.75f, 1.f);
  const glm::vec4 bark{0.33f, 0.24f, 0.16f, 1.f};
  // About three seeds in ten give a conifer, the rest a round crown of three spheres.
  if (Hash01(seed, 4) < 0.3f) {
    // A conifer: three stacked cones on a short trunk.
    m->Append(*Meshes::Cylinder(0.14f * s, 1.2f * s, 7), At({0.f, 0.6f * s, 0.f}), bark);
    for (int i = 0; i < 3; ++i) {
      const float k = static_cast<float>(i);
      // Each cone starts below the tip of the one under it, so the tiers overlap. At s = 1 the
      // first spans 0.9 to 3.1 and the second starts at 2.05; the last ends at 4.8.
      m->Append(*Meshes::Cone((1.5f - 0.38f * k) * s, (2.2f - 0.3f * k) * s, 9), At({0.f, (0.9f + 1.15f * k) * s, 0.f}),
                i % 2 ? green : dark);
    }
    return Named(m, "Tree");
  }
  m->Append(*Meshes::Cylinder(0.16f * s, 2.2f * s, 8), At({0.f, 1.1f * s, 0.f}), bark);
  m->Append(*Meshes::Sphere(1.55f * s, 9, 6), At({0.f, 2.9f * s, 0.f}), dark);
  m->Append(*Meshes::Sphere(1.1f * s, 9, 6), At({0.35f * s, 3.85f * s, -0.2f * s}), green);
  m->Append(*Meshes::Sphere(0.95f * s, 8, 6), At({-0.6f * s, 3.4f * s, 0.4f * s}), green * glm::vec4(0.9f, 0.95f, 0.9f, 1.f));
  return Named(m, "Tree");
}

std::shared_ptr<Mesh> PropMeshes::Building(const glm::vec3& size, uint32_t seed) {
  auto m = std::make_shared<Mesh>();
  const glm::vec4 walls[] = {{0.78f, 0.72f, 0.62f, 1.f}, {0.62f, 0.55f, 0.5f, 1.f}, {0.82f, 0.8f, 0.76f, 1.f},
                             {0.55f, 0.36f, 0.3f, 1.f},  {0.7f, 0.74f, 0.78f, 1.f}};
  // The factor stays just under 5 because the hash can be exactly 1: 4.99 truncates to 4, the last
  // colour.
  const glm::vec4 wall = walls[static_cast<size_t>(Hash01(seed, 7) * 4.99f)];
  AddBox(*m, {0.f, size.y * 0.5f, 0.f}, size, wall);
  // Roof edge and a plant box on the roof.
  AddBox(*m, {0.f, size.y + 0.15f, 0.f}, {size.x + 0.3f, 0.3f, size.z + 0.3f}, wall * glm::vec4(0.7f, 0.7f, 0.7f, 1.f));
  AddBox(*m, {size.x * 0.2f, size.y + 0.6f, -size.z * 0.15f}, {2.f, 0.9f, 1.5f}, kSteel);
  // Window bands on each storey (3 m), slightly proud of the wall so they read at a distance.
  const int storeys = std::max(1, static_cast<int>(size.y / 3.f));
  for (int i = 0; i < storeys; ++i) {
    const float y = 1.7f + 3.f * static_cast<float>(i);
    // From 3 m up the top band always fits, since it ends 0.7 m below the storey line. This stops
    // the one forced storey of a building lower than 2.3 m from rising above its walls.
    if (y + 0.6f > size.y) break;
    AddBox(*m, {0.f, y, size.z * 0.5f + 0.02f}, {size.x * 0.86f, 1.2f, 0.05f}, kGlass);
    AddBox(*m, {0.f, y, -size.z * 0.5f - 0.02f}, {size.x * 0.86f, 1.2f, 0.05f}, kGlass);
    AddBox(*m, {size.x * 0.5f + 0.02f, y, 0.f}, {0.05f, 1.2f, size.z * 0.86f}, kGlass);
    AddBox(*m, {-size.x * 0.5f - 0.02f, y, 0.f}, {0.05f, 1.2f, size.z * 0.86f}, kGlass);
    // Mullions break the bands into windows.
    for (float x = -size.x * 0.43f + 1.6f; x < size.x * 0.43f; x += 1.6f) {
      // The mullions stand out to 7 cm from the wall and the glass to 4.5 cm. The lit panes of
      // LitWindows lie between the two.
      AddBox(*m, {x, y, size.z * 0.5f + 0.05f}, {0.12f, 1.2f, 0.04f}, wall);
      AddBox(*m, {x, y, -size.z * 0.5f - 0.05f}, {0.12f, 1.2f, 0.04f}, wall);
    }
  }
  // The door's face is 6 cm out, ahead of the glass and the lit panes, so it covers those behind
  // it.
  AddBox(*m, {size.x * 0.25f, 1.1f, size.z * 0.5f + 0.03f}, {1.6f, 2.2f, 0.06f}, kDarkSteel);  // door
  return Named(m, "Building");
}

// Pass the same size as to Building and place both at the same origin, or the panes miss the
// windows. Only the two z faces get lit panes, as only they have mullions.
std::shared_ptr<Mesh> PropMeshes::LitWindows(const glm::vec3& size, uint32_t seed) {
  auto m = std::make_shared<Mesh>();
  // The window cells of Building: storeys 3 m apart, mullions every 1.6 m along the bands.
  const int storeys = std::max(1, static_cast<int>(size.y / 3.f));
  const float x0 = -size.x * 0.43f, x1 = size.x * 0.43f;
  uint32_t salt = 100;
  for (int i = 0; i < storeys; ++i) {
    const float y = 1.7f + 3.f * static_cast<float>(i);
    if (y + 0.6f > size.y) break;
    // Stopping 0.3 short of the end skips slivers, since a pane is 0.2 narrower than its cell. For
    // size.x = 10 the band runs from -4.3 to 4.3; the last cell starts at 3.7 and gets a pane 0.4
    // wide.
    for (float a = x0; a < x1 - 0.3f; a += 1.6f) {
      const float b = std::min(a + 1.6f, x1);
      for (float side : {1.f, -1.f}) {
        // About a third of the cells are lit. A dark cell uses one salt and a lit one two, so
        // changing this threshold reshuffles the cells after it too.
        if (Hash01(seed, salt++) > 0.34f) continue;
        const float warm = 0.8f + 0.2f * Hash01(seed, salt++);
        // The pane's face is 5.8 cm from the wall, in front of the glass, so the two do not
        // flicker.
        AddBox(*m, {(a + b) * 0.5f, y - 0.05f, side * (size.z * 0.5f + 0.048f)}, {b - a - 0.2f, 0.95f, 0.02f},
               glm::vec4(warm, warm, warm, 1.f));
      }
    }
  }
  return Named(m, "LitWindows");
}

std::shared_ptr<Mesh> PropMeshes::Kerb(float length) {
  auto m = std::make_shared<Mesh>();
  // The length runs along z here, but along x in the barriers and the wall.
  AddBox(*m, {0.f, 0.075f, 0.f}, {0.3f, 0.15f, length}, kConcrete);
  return Named(m, "Kerb");
}

std::shared_ptr<Mesh> PropMeshes::JerseyBarrier(float length) {
  auto m = std::make_shared<Mesh>();
  AddBox(*m, {0.f, 0.2f, 0.f}, {length, 0.4f, 0.6f}, kConcrete);
  AddBox(*m, {0.f, 0.6f, 0.f}, {length, 0.4f, 0.3f}, kConcrete);
  // Red and white reflective stripes on the long faces.
  for (float x = -length * 0.5f + 0.25f; x < length * 0.5f; x += 0.5f) {
    // Adding length keeps the value positive, so truncation goes the same way on both sides of the
    // centre. For length 4, x = -1.75 gives 4 (white) and x = -1.25 gives 5 (red).
    const glm::vec4& c = static_cast<int>((x + length) * 2.f) % 2 ? kRed : kWhite;
    AddBox(*m, {x, 0.62f, 0.16f}, {0.25f, 0.15f, 0.02f}, c);
    AddBox(*m, {x, 0.62f, -0.16f}, {0.25f, 0.15f, 0.02f}, c);
  }
  return Named(m, "JerseyBarrier");
}

std::shared_ptr<Mesh> PropMeshes::BoomGate(float armLength) {
  auto m = std::make_shared<Mesh>();
  AddBox(*m, {0.f, 0.55f, 0.f}, {0.5f, 1.1f, 0.5f}, glm::vec4(0.9f, 0.75f, 0.1f, 1.f));  // housing
  const int stripes = static_cast<int>(armLength / 0.5f);
  for (int i = 0; i < stripes; ++i) {
    const float x = 0.35f + 0.5f * static_cast<float>(i);
    AddBox(*m, {x, 1.f, 0.f}, {0.5f, 0.1f, 0.08f}, i % 2 ? kWhite : kRed);
  }
  // For a 3 m arm the six stripes run from 0.1 to 3.1, and the post stands at 3.1, under the tip.
  AddBox(*m, {0.35f + armLength - 0.25f, 0.5f, 0.f}, {0.06f, 1.f, 0.06f}, kDarkSteel);  // rest post
  return Named(m, "BoomGate");
}

std::shared_ptr<Mesh> PropMeshes::Cone(float height) {
  auto m = std::make_shared<Mesh>();
  AddBox(*m, {0.f, 0.02f, 0.f}, {height * 0.55f, 0.04f, height * 0.55f}, kOrange);
  m->Append(*Meshes::Cone(height * 0.22f, height, 12), At({0.f, 0.f, 0.f}), kOrange);
  // The cone's radius at this height is 0.099 of the height, so the band at 0.135 stands clear of
  // it.
  m->Append(*Meshes::Cylinder(height * 0.135f, height * 0.12f, 12), At({0.f, height * 0.55f, 0.f}), kWhite);
  return Named(m, "Cone");
}

std::shared_ptr<Mesh> PropMeshes::UnitCone() {
  auto m = std::make_shared<Mesh>();
  constexpr glm::vec4 kRubber{0.12f, 0.12f, 0.13f, 1.f};
  AddBox(*m, {0.f, 0.03f, 0.f}, {0.95f, 0.06f, 0.95f}, kRubber);
  m->Append(*Meshes::Cylinder(0.4f, 0.05f, 16), At({0.f, 0.085f, 0.f}), kOrange);
  // The cone rests on the 0.06 base and is 0.94 high, which puts the tip at exactly 1.
  m->Append(*Meshes::Cone(0.36f, 0.94f, 16), At({0.f, 0.06f, 0.f}), kOrange);
  // Bands a hair proud of the cone where its radius is that of the band.
  for (float y : {0.42f, 0.64f}) {
    // The cone's radius at the band's middle plus 0.012: about 0.234 for the lower band and 0.150
    // for the upper. The 0.06 and 0.94 must match the cone above.
    const float r = 0.36f * (1.f - (y - 0.06f) / 0.94f) + 0.012f;
    m->Append(*Meshes::Cylinder(r, 0.1f, 16), At({0.f, y, 0.f}), kWhite);
  }
  return Named(m, "Cone");
}

std::shared_ptr<Mesh> PropMeshes::RoadBarrier(const glm::vec3& size) {
  auto m = std::make_shared<Mesh>();
  const float half = size.x * 0.5f, railY = size.y * 0.92f;
  // Panels are stretched or squeezed to fill the width exactly: 4 m gives 3 panels of 1.33 m.
  // Below 1.2 m there is still one, so the division is valid.
  const int panels = std::max(1, static_cast<int>(std::round(size.x / 1.2f)));
  const float panel = size.x / static_cast<float>(panels);
  for (int i = 0; i < panels; ++i) {
    const float x = -half + panel * (static_cast<float>(i) + 0.5f);
    // Panel on two feet, red and white in turn.
    AddBox(*m, {x, size.y * 0.5f, 0.f}, {panel - 0.06f, size.y * 0.62f, size.z * 0.3f}, i % 2 ? kWhite : kRed);
    for (float fx : {-0.35f, 0.35f}) {
      AddBox(*m, {x + fx * panel, 0.04f, 0.f}, {0.14f, 0.08f, size.z}, kDarkSteel);
      // The leg ends at 0.22 of the height and the panel starts at 0.19, so they overlap without a
      // gap.
      AddBox(*m, {x + fx * panel, size.y * 0.12f, 0.f}, {0.06f, size.y * 0.2f, 0.06f}, kDarkSteel);
    }
  }
  AddBox(*m, {0.f, railY, 0.f}, {size.x, size.y * 0.08f, size.z * 0.4f}, kWhite);
  return Named(m, "RoadBarrier");
}

std::shared_ptr<Mesh> PropMeshes::Wall(const glm::vec3& size) {
  auto m = std::make_shared<Mesh>();
  constexpr glm::vec4 kJoint{0.42f, 0.42f, 0.4f, 1.f};
  const float coping = 0.1f, plinth = 0.15f;
  AddBox(*m, {0.f, plinth * 0.5f, 0.f}, {size.x, plinth, size.z + 0.08f}, kJoint);
  // The body fills what plinth and coping leave: 1.75 m of a 2 m wall. The wall must be higher
  // than 0.25 m.
  AddBox(*m, {0.f, plinth + (size.y - plinth - coping) * 0.5f, 0.f}, {size.x, size.y - plinth - coping, size.z},
         glm::vec4(1.f));
  AddBox(*m, {0.f, size.y - coping * 0.5f, 0.f}, {size.x + 0.04f, coping, size.z + 0.1f}, kConcrete);
  // A joint every three metres on both faces.
  const int panels = std::max(1, static_cast<int>(std::round(size.x / 3.f)));
  // Starting at 1 leaves out the ends: 9 m gives three panels with joints at -1.5 and 1.5, and a 3
  // m wall has none.
  for (int i = 1; i < panels; ++i) {
    const float x = -size.x * 0.5f + size.x * static_cast<float>(i) / static_cast<float>(panels);
    // Half a centimetre proud of each face; both ends run into the wider plinth and coping, which
    // hide them.
    AddBox(*m, {x, size.y * 0.5f, 0.f}, {0.04f, size.y - coping, size.z + 0.01f}, kJoint);
  }
  return Named(m, "Wall");
}

std::shared_ptr<Mesh> PropMeshes::GroundArrow(float length, float width) {
  auto m = std::make_shared<Mesh>();
  const float shaft = length * 0.6f;
  AddStrip(*m, 0.f, -length * 0.5f + shaft * 0.5f, width * 0.3f, shaft, kPaint);
  // The head as a fan of strips narrowing toward the tip.
  const int steps = 8;
  const float head = length - shaft;
  for (int i = 0; i < steps; ++i) {
    const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(steps);
    const float z = -length * 0.5f + shaft + head * t;
    // The arrow points toward +z. Each strip takes its width at its own middle, from 0.94 of the
    // full width down to 0.06, and the extra centimetre overlaps its neighbours so no ground shows
    // between.
    AddStrip(*m, 0.f, z, width * (1.f - t), head / static_cast<float>(steps) + 0.01f, kPaint);
  }
  return Named(m, "GroundArrow");
}

std::shared_ptr<Mesh> PropMeshes::BayLines(float width, float length, float lineWidth) {
  auto m = std::make_shared<Mesh>();
  AddStrip(*m, -width * 0.5f, 0.f, lineWidth, length, kPaint);
  AddStrip(*m, width * 0.5f, 0.f, lineWidth, length, kPaint);
  // This closes the +z end; the bay is entered from -z. The added line width fills the corners: a
  // 2.5 m bay with 0.1 m lines needs 2.6 m here.
  AddStrip(*m, 0.f, length * 0.5f, width + lineWidth, lineWidth, kPaint);
  return Named(m, "BayLines");
}

}  // namespace game
