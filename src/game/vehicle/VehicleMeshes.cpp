// Low-poly vehicle bodies. Proportions are chosen so the three classes read at a glance: a
// car with a glass cabin on a low body, a long box bus with a window band, a tall cab truck.
// Vertex alpha 0 marks parts the paint colour leaves alone (glass, lights, rubber).
#include "game/vehicle/VehicleMeshes.h"

#include <algorithm>
#include <array>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/MeshBuilder.h"
#include "engine/render/Meshes.h"

namespace game {

using engine::Axis;
using engine::Mesh;
using engine::MeshBuilder;
using engine::Meshes;

namespace {
using Faces = std::array<glm::vec4, 6>;
const glm::vec4 kPaint(1.f, 1.f, 1.f, 1.f);
const glm::vec4 kGlass(0.10f, 0.13f, 0.17f, 0.f);
const glm::vec4 kTrim(0.12f, 0.12f, 0.13f, 0.f);
const glm::vec4 kHeadlight(1.f, 0.97f, 0.85f, 0.f);
const glm::vec4 kTaillight(0.85f, 0.06f, 0.05f, 0.f);
const glm::vec4 kIndicator(1.f, 0.55f, 0.05f, 0.f);
const glm::vec4 kSteel(0.62f, 0.63f, 0.66f, 0.f);

Faces All(const glm::vec4& c) { return {c, c, c, c, c, c}; }

// Lamps and trim on the front (+Z) or back (-Z) face, proud of it by a few millimetres.
void EndPart(MeshBuilder& b, float zFace, bool front, float x0, float x1, float y0, float y1, const glm::vec4& c,
             float depth = 0.03f) {
  const float z0 = front ? zFace - 0.01f : zFace - depth;
  const float z1 = front ? zFace + depth : zFace + 0.01f;
  b.Box({x0, y0, z0}, {x1, y1, z1}, c);
}

// A part on the left (-X) and right (+X) sides, mirrored.
void SideParts(MeshBuilder& b, float halfWidth, float z0, float z1, float y0, float y1, const glm::vec4& c) {
  b.Box({-halfWidth - 0.02f, y0, z0}, {-halfWidth + 0.01f, y1, z1}, c);
  b.Box({halfWidth - 0.01f, y0, z0}, {halfWidth + 0.02f, y1, z1}, c);
}

void LampPair(MeshBuilder& b, float zFace, bool front, float halfWidth, float inner, float outer, float y0, float y1,
              const glm::vec4& c) {
  EndPart(b, zFace, front, -halfWidth * outer, -halfWidth * inner, y0, y1, c);
  EndPart(b, zFace, front, halfWidth * inner, halfWidth * outer, y0, y1, c);
}
}  // namespace

std::shared_ptr<Mesh> VehicleMeshes::CarBody(const glm::vec3& size) {
  MeshBuilder b;
  const float w = size.x * 0.5f, h = size.y, l = size.z * 0.5f;
  const float belt = h * 0.52f;  // top of the lower body
  // Lower body, its top edges rounded off a little by the taper.
  b.TaperedBox({-w, h * 0.1f, -l}, {w, belt, l}, {w * 0.04f, l * 0.03f, l * 0.02f}, All(kPaint));
  b.TaperedBox({-w * 0.97f, 0.f, -l * 0.97f}, {w * 0.97f, h * 0.1f, l * 0.97f}, glm::vec3(0.f), All(kTrim));
  // Cabin: glass all round, painted roof; windscreen raked more than the rear window.
  const float c0 = -l * 0.62f, c1 = l * 0.28f;
  b.TaperedBox({-w * 0.9f, belt, c0}, {w * 0.9f, h, c1}, {w * 0.14f, l * 0.22f, l * 0.12f},
               {kGlass, kGlass, kPaint, kPaint, kGlass, kGlass});
  // Roof skin slightly above the cabin top so the roof reads as body colour from the side too.
  const float ry = h - 0.001f;
  b.Box({-w * 0.76f, ry, c0 + l * 0.14f}, {w * 0.76f, h + 0.03f, c1 - l * 0.2f}, kPaint);
  // Pillars between windscreen and side windows (B pillar) in paint.
  SideParts(b, w * 0.83f, (c0 + c1) * 0.5f - 0.05f, (c0 + c1) * 0.5f + 0.05f, belt, h * 0.97f, kPaint);
  // Bumpers, grille, lamps.
  EndPart(b, l, true, -w * 0.98f, w * 0.98f, h * 0.12f, h * 0.26f, kTrim, 0.06f);
  EndPart(b, -l, false, -w * 0.98f, w * 0.98f, h * 0.12f, h * 0.26f, kTrim, 0.06f);
  EndPart(b, l, true, -w * 0.35f, w * 0.35f, h * 0.3f, h * 0.42f, kTrim);
  LampPair(b, l, true, w, 0.5f, 0.9f, h * 0.33f, h * 0.45f, kHeadlight);
  LampPair(b, -l, false, w, 0.55f, 0.92f, h * 0.34f, h * 0.46f, kTaillight);
  // Wheel arches as dark patches behind the wheels.
  SideParts(b, w, -l * 0.78f, -l * 0.5f, h * 0.02f, h * 0.36f, kTrim);
  SideParts(b, w, l * 0.5f, l * 0.78f, h * 0.02f, h * 0.36f, kTrim);
  // Mirrors.
  b.Box({-w - 0.12f, belt, c1 - 0.25f}, {-w + 0.02f, belt + 0.12f, c1 - 0.12f}, kPaint);
  b.Box({w - 0.02f, belt, c1 - 0.25f}, {w + 0.12f, belt + 0.12f, c1 - 0.12f}, kPaint);
  return b.Build("CarBody");
}

std::shared_ptr<Mesh> VehicleMeshes::BusBody(const glm::vec3& size) {
  MeshBuilder b;
  const float w = size.x * 0.5f, h = size.y, l = size.z * 0.5f;
  b.TaperedBox({-w, 0.f, -l}, {w, h, l}, {w * 0.03f, l * 0.005f, l * 0.005f}, All(kPaint));
  // Long window band, the bus's signature; the door on the kerb side (+X) near the front.
  SideParts(b, w, -l * 0.9f, l * 0.78f, h * 0.5f, h * 0.86f, kGlass);
  b.Box({w - 0.01f, h * 0.04f, l * 0.8f}, {w + 0.025f, h * 0.86f, l * 0.93f}, kGlass);
  // Windscreen, destination sign, rear window.
  EndPart(b, l, true, -w * 0.9f, w * 0.9f, h * 0.38f, h * 0.84f, kGlass);
  EndPart(b, l, true, -w * 0.7f, w * 0.7f, h * 0.87f, h * 0.95f, kIndicator);
  EndPart(b, -l, false, -w * 0.8f, w * 0.8f, h * 0.6f, h * 0.86f, kGlass);
  // Skirt, bumpers, lamps.
  SideParts(b, w, -l, l, 0.f, h * 0.1f, kTrim);
  EndPart(b, l, true, -w, w, 0.f, h * 0.1f, kTrim, 0.08f);
  EndPart(b, -l, false, -w, w, 0.f, h * 0.1f, kTrim, 0.08f);
  LampPair(b, l, true, w, 0.6f, 0.9f, h * 0.15f, h * 0.22f, kHeadlight);
  LampPair(b, -l, false, w, 0.65f, 0.92f, h * 0.15f, h * 0.3f, kTaillight);
  // Wheel arches.
  SideParts(b, w, l * 0.55f, l * 0.75f, 0.f, h * 0.24f, kTrim);
  SideParts(b, w, -l * 0.75f, -l * 0.52f, 0.f, h * 0.24f, kTrim);
  // Roof unit.
  b.Box({-w * 0.5f, h, -l * 0.4f}, {w * 0.5f, h + 0.18f, -l * 0.1f}, kSteel);
  return b.Build("BusBody");
}

std::shared_ptr<Mesh> VehicleMeshes::TruckCab(const glm::vec3& size) {
  MeshBuilder b;
  const float w = size.x * 0.5f, h = size.y, l = size.z * 0.5f;
  const float waist = h * 0.45f;
  b.Box({-w, 0.f, -l}, {w, waist, l}, All(kPaint));
  b.TaperedBox({-w, waist, -l}, {w, h * 0.92f, l}, {w * 0.03f, l * 0.12f, 0.f}, All(kPaint));
  // Air deflector on the roof, so the cab looks like a tractor unit.
  b.TaperedBox({-w * 0.9f, h * 0.92f, -l}, {w * 0.9f, h, l * 0.4f}, {w * 0.05f, l * 0.6f, 0.f}, All(kPaint));
  // Windscreen follows the slope of the upper cab front.
  {
    const float z0 = l + 0.02f, z1 = l * 0.88f + 0.02f;
    const float y0 = h * 0.55f, y1 = h * 0.88f;
    const float x = w * 0.88f;
    b.Quad({-x, y0, z0}, {-x, y1, z1}, {x, y1, z1}, {x, y0, z0}, {0, 0.3f, 1}, kGlass);
  }
  SideParts(b, w, l * 0.05f, l * 0.85f, h * 0.56f, h * 0.85f, kGlass);
  // Big grille, bumper, lamps, steps.
  EndPart(b, l, true, -w * 0.7f, w * 0.7f, h * 0.16f, h * 0.42f, kTrim);
  EndPart(b, l, true, -w, w, 0.f, h * 0.14f, kTrim, 0.1f);
  LampPair(b, l, true, w, 0.75f, 0.95f, h * 0.18f, h * 0.26f, kHeadlight);
  LampPair(b, l, true, w, 0.75f, 0.95f, h * 0.28f, h * 0.32f, kIndicator);
  SideParts(b, w, l * 0.3f, l * 0.8f, h * 0.05f, h * 0.12f, kSteel);
  LampPair(b, -l, false, w, 0.75f, 0.95f, h * 0.05f, h * 0.15f, kTaillight);
  // Wheel arch in front.
  SideParts(b, w, l * 0.0f, l * 0.85f, 0.f, h * 0.04f, kTrim);
  return b.Build("TruckCab");
}

std::shared_ptr<Mesh> VehicleMeshes::TrailerBody(const glm::vec3& size) {
  MeshBuilder b;
  const float w = size.x * 0.5f, h = size.y, l = size.z * 0.5f;
  const float floorY = h * 0.06f;
  b.Box({-w, floorY, -l}, {w, h, l}, All(kPaint));
  // Ribs along the sides and a frame at each end: a box van, not a bus.
  const glm::vec4 rib(0.82f, 0.82f, 0.84f, 1.f);
  const int ribs = std::max(2, static_cast<int>(size.z / 1.2f));
  for (int i = 0; i <= ribs; ++i) {
    float z = -l + 0.06f + (2.f * l - 0.12f) * static_cast<float>(i) / static_cast<float>(ribs);
    SideParts(b, w, z - 0.05f, z + 0.05f, floorY, h, rib);
  }
  b.Box({-w - 0.02f, h - 0.08f, -l}, {w + 0.02f, h + 0.02f, l}, rib);
  // Rear doors with their seam and handles, lamps, under-run bar.
  EndPart(b, -l, false, -0.02f, 0.02f, floorY, h, kTrim);
  EndPart(b, -l, false, -w * 0.5f, -w * 0.4f, h * 0.3f, h * 0.7f, kSteel, 0.05f);
  EndPart(b, -l, false, w * 0.4f, w * 0.5f, h * 0.3f, h * 0.7f, kSteel, 0.05f);
  LampPair(b, -l, false, w, 0.6f, 0.95f, floorY + 0.02f, floorY + 0.16f, kTaillight);
  b.Box({-w * 0.95f, 0.f, -l - 0.05f}, {w * 0.95f, floorY, -l + 0.2f}, kTrim);
  // Floor frame.
  b.Box({-w * 0.9f, 0.f, -l}, {w * 0.9f, floorY, l}, kTrim);
  return b.Build("TrailerBody");
}

std::shared_ptr<Mesh> VehicleMeshes::Wheel(float radius, float width) {
  auto out = std::make_shared<Mesh>();
  out->setName("Wheel");
  out->Append(*Meshes::Cylinder(radius, width, 20, Axis::X), glm::mat4(1.f), glm::vec4(0.07f, 0.07f, 0.08f, 0.f));
  out->Append(*Meshes::Cylinder(radius * 0.62f, width + 0.012f, 20, Axis::X), glm::mat4(1.f), glm::vec4(0.78f, 0.78f, 0.8f, 1.f));
  out->Append(*Meshes::Cylinder(radius * 0.16f, width + 0.03f, 10, Axis::X), glm::mat4(1.f), glm::vec4(0.2f, 0.2f, 0.22f, 0.f));
  // Five spokes on each face make the wheel's turning visible.
  auto spoke = Meshes::Box({0.012f, radius * 0.9f, radius * 0.12f});
  for (int side = -1; side <= 1; side += 2) {
    for (int i = 0; i < 5; ++i) {
      glm::mat4 m = glm::translate(glm::mat4(1.f), glm::vec3(static_cast<float>(side) * (width * 0.5f + 0.01f), 0, 0));
      m = glm::rotate(m, glm::two_pi<float>() * static_cast<float>(i) / 5.f, glm::vec3(1, 0, 0));
      m = glm::translate(m, glm::vec3(0, radius * 0.3f, 0));
      out->Append(*spoke, m, glm::vec4(0.55f, 0.55f, 0.58f, 1.f));
    }
  }
  return out;
}

}  // namespace game
