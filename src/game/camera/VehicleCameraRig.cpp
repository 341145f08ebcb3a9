#include "game/camera/VehicleCameraRig.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "game/camera/CameraMove.h"
#include "game/camera/CameraShake.h"
#include "game/camera/TopViewFrame.h"
#include "game/vehicle/VehicleTuning.h"

namespace game {

namespace {

engine::Camera* MakeCamera(engine::GameObject& vehicle, const char* name, const char* tag, const glm::vec3& pos,
                           const glm::vec3& euler, float fov) {
  engine::GameObject* go = vehicle.world().CreateGameObject(name, vehicle.transform());
  go->setTag(tag);
  go->transform()->setLocalPosition(pos);
  go->transform()->setLocalEulerAngles(euler);
  auto* cam = go->AddComponent<engine::Camera>();
  cam->setFieldOfView(fov);
  cam->setNearClipPlane(0.1f);
  cam->setFarClipPlane(600.f);
  cam->setEnabled(false);
  return cam;
}

// One bent bar of `segments` pieces along a circle arc, a tube of half-thickness `r`.
void Rim(engine::MeshBuilder& b, glm::vec3 centre, glm::vec3 across, glm::vec3 up, float radius, float r, float from,
         float to, int segments, const glm::vec4& colour) {
  const glm::vec3 normal = glm::normalize(glm::cross(across, up));
  const std::array<glm::vec4, 6> faces{colour, colour, colour, colour, colour, colour};
  for (int i = 0; i < segments; ++i) {
    const float a0 = glm::mix(from, to, static_cast<float>(i) / static_cast<float>(segments));
    const float a1 = glm::mix(from, to, static_cast<float>(i + 1) / static_cast<float>(segments));
    std::array<glm::vec3, 8> c;
    for (int end = 0; end < 2; ++end) {
      const float a = end == 0 ? a0 : a1;
      const glm::vec3 out = std::cos(a) * across + std::sin(a) * up;
      const glm::vec3 at = centre + out * radius;
      const size_t k = static_cast<size_t>(end * 4);
      c[k + 0] = at - out * r - normal * r;
      c[k + 1] = at + out * r - normal * r;
      c[k + 2] = at + out * r + normal * r;
      c[k + 3] = at - out * r + normal * r;
    }
    b.Hexahedron(c, faces);
  }
}

// A slanted bar from `low` to `high`, `w` thick across and `d` deep.
void Pillar(engine::MeshBuilder& b, glm::vec3 low, glm::vec3 high, float w, float d, const glm::vec4& colour) {
  const std::array<glm::vec4, 6> faces{colour, colour, colour, colour, colour, colour};
  std::array<glm::vec3, 8> c;
  const glm::vec3 corner[4] = {{-w, 0.f, -d}, {w, 0.f, -d}, {w, 0.f, d}, {-w, 0.f, d}};
  for (size_t i = 0; i < 4; ++i) {
    c[i] = low + corner[i];
    c[i + 4] = high + corner[i];
  }
  b.Hexahedron(c, faces);
}

}  // namespace

std::shared_ptr<engine::Mesh> VehicleCameraRig::CabinMesh(const glm::vec3& eye, float width) {
  engine::MeshBuilder b;
  // Alpha 0: the vertex keeps its own colour under the white material.
  const glm::vec4 dash{0.09f, 0.09f, 0.1f, 0.f}, pad{0.15f, 0.15f, 0.16f, 0.f}, hood{0.05f, 0.05f, 0.06f, 0.f};
  const glm::vec4 dial{0.78f, 0.83f, 0.88f, 0.f}, needle{0.95f, 0.35f, 0.1f, 0.f}, rim{0.12f, 0.12f, 0.13f, 0.f};
  const glm::vec4 lining{0.52f, 0.52f, 0.5f, 0.f}, pillar{0.1f, 0.1f, 0.11f, 0.f};
  const float half = width * 0.49f;
  const float y = eye.y, z = eye.z, x = eye.x;
  // Down to below the seat, so nothing of the body's inside shows under it.
  b.Box({-half, y - 0.95f, z + 0.5f}, {half, y - 0.27f, z + 1.f}, dash);
  b.Box({-half, y - 0.28f, z + 0.48f}, {half, y - 0.22f, z + 0.95f}, pad);
  // Door cards along both sides, up to the window line.
  for (float side : {-1.f, 1.f}) {
    b.Box({side > 0.f ? half - 0.1f : -half, y - 0.95f, z - 0.8f}, {side > 0.f ? half : -half + 0.1f, y - 0.2f, z + 0.5f}, pad);
  }
  // The instrument hood in front of the driver, two dials with their needles under it.
  b.Box({x - 0.22f, y - 0.23f, z + 0.55f}, {x + 0.22f, y - 0.15f, z + 0.75f}, hood);
  for (float side : {-1.f, 1.f}) {
    const float cx = x + side * 0.1f;
    b.Box({cx - 0.07f, y - 0.235f, z + 0.545f}, {cx + 0.07f, y - 0.165f, z + 0.55f}, dial);
    b.Box({cx - 0.005f, y - 0.205f, z + 0.54f}, {cx + 0.035f, y - 0.195f, z + 0.545f}, needle);
  }
  // The wheel, leaning toward the dashboard: its upper rim shows at the foot of the view.
  const float lean = glm::radians(25.f);
  const glm::vec3 up{0.f, std::cos(lean), std::sin(lean)};
  Rim(b, {x, y - 0.4f, z + 0.42f}, {1.f, 0.f, 0.f}, up, 0.18f, 0.022f, 0.f, 2.f * 3.14159265f, 20, rim);
  // The windscreen's pillars, the roof lining above and the mirror under it.
  for (float side : {-1.f, 1.f}) {
    Pillar(b, {side * width * 0.47f, y - 0.24f, z + 0.95f}, {side * width * 0.45f, y + 0.24f, z + 0.5f}, 0.035f, 0.04f,
           pillar);
  }
  b.Box({-width * 0.47f, y + 0.22f, z - 0.7f}, {width * 0.47f, y + 0.27f, z + 0.45f}, lining);
  b.Box({-0.1f, y + 0.15f, z + 0.45f}, {0.1f, y + 0.2f, z + 0.47f}, hood);
  return b.Build("Cabin");
}

VehicleCameraPlacement VehicleCameraRig::PlacementFor(const glm::vec3& size, float clearance, float overallLength) {
  const float length = std::max(size.z, overallLength);
  VehicleCameraPlacement p;
  // The driver sits on the left, a little behind the middle of a car and at the front of a
  // bus or truck cab; the eyes are near the roof line.
  const bool car = size.y < 2.f;
  p.dashboard = {-size.x * 0.2f, clearance + size.y * (car ? 0.74f : 0.78f),
                 car ? size.z * 0.08f : size.z * 0.5f - std::min(1.2f, size.z * 0.2f)};
  // High enough that the whole vehicle and a bay length round it fit in a 60 degree view;
  // higher still while the bay is further off (TopViewFrame).
  p.topView = {0.f, clearance + size.y + std::max(12.f, length * 2.f), 0.f};
  // Above the roof's front: a car's view takes in the bonnet; a bus or truck front is a wall,
  // so its view starts right over the front edge and looks down more steeply.
  p.frontView = {0.f, clearance + size.y + 0.45f, size.z * 0.5f - (car ? 1.2f : 0.5f)};
  p.frontPitch = car ? 22.f : 30.f;
  p.cabinWidth = size.x;
  p.footprint = {size.x, length};
  p.orbitDistance = 1.4f * length + 3.f;
  p.orbitMinDistance = 0.8f * length + 2.f;
  p.orbitMaxDistance = 2.8f * length + 6.f;
  return p;
}

VehicleCameraPlacement VehicleCameraRig::PlacementFor(const BodyTuning& body, float overallLength) {
  return PlacementFor(body.size, body.clearance, overallLength);
}

void VehicleCameraRig::Mount(engine::GameObject& vehicle, const VehicleCameraPlacement& p) {
  engine::World::BuildScope scope(vehicle.world());

  MakeCamera(vehicle, "DashboardCamera", "Camera1", p.dashboard, {3.f, 0.f, 0.f}, 70.f);
  // The cabin round the driver's eyes: dashboard, instruments, the wheel's rim, the pillars
  // and the roof lining, so the view from the seat reads as one.
  engine::GameObject* cabin = vehicle.world().CreateGameObject("Dashboard", vehicle.transform());
  auto* cabinMesh = cabin->AddComponent<engine::MeshRenderer>(CabinMesh(p.dashboard, p.cabinWidth),
                                                              engine::Material::Create("Unlit", glm::vec4(1.f)));
  cabinMesh->setCastShadows(false);

  // Straight down, the vehicle's nose at the top of the screen; framed with the bay once a
  // level has one.
  engine::Camera* top = MakeCamera(vehicle, "TopViewCamera", "Camera2", p.topView, {90.f, 0.f, 0.f}, 60.f);
  auto* frame = top->gameObject()->AddComponent<TopViewFrame>();
  frame->vehicleSize = p.footprint;
  frame->minHeight = p.topView.y;
  // Over the front of the roof, looking over the bonnet at the nose and the ground ahead.
  MakeCamera(vehicle, "FrontViewCamera", "Camera3", p.frontView, {p.frontPitch, 0.f, 0.f}, 70.f);

  // The orbit starts exactly where its first drag would put it, so pressing does not jump.
  const glm::vec3 orbitEuler{p.orbitPitch, p.orbitYaw, 0.f};
  const glm::vec3 orbitPos = engine::Transform::Euler(orbitEuler) * glm::vec3(0.f, 0.f, -p.orbitDistance);
  engine::Camera* orbit = MakeCamera(vehicle, "OrbitCamera", "Camera4", orbitPos, orbitEuler, 60.f);
  auto* move = orbit->gameObject()->AddComponent<CameraMove>();
  move->distance = p.orbitDistance;
  move->minDistance = p.orbitMinDistance;
  move->maxDistance = p.orbitMaxDistance;
  // Pinch in pixels: a 40 px spread per frame moves about a tenth of the zoom range.
  move->pinchSpeed = (p.orbitMaxDistance - p.orbitMinDistance) * 0.025f;

  // Last on each camera, so that a shake lies over whatever places it.
  for (auto* child : vehicle.transform()->children()) {
    if (child->gameObject()->GetComponent<engine::Camera>()) child->gameObject()->AddComponent<CameraShake>();
  }
}

}  // namespace game
