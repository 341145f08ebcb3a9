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
#include "game/camera/ShownWithCamera.h"
#include "game/camera/TopViewFrame.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/VehicleMeshes.h"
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

// A flat disc facing -Z (toward the driver) at `centre`, as a fan.
void Disc(engine::MeshBuilder& b, glm::vec3 centre, float radius, const glm::vec4& colour, int segments = 14) {
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2.f * glm::pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = 2.f * glm::pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
    b.Triangle(centre, centre + radius * glm::vec3(std::cos(a0), std::sin(a0), 0.f),
               centre + radius * glm::vec3(std::cos(a1), std::sin(a1), 0.f), {0.f, 0.f, -1.f}, colour);
  }
}

std::array<glm::vec4, 6> Shaded(const glm::vec4& c) {
  // Faces: -X, +X, bottom, top, -Z (toward the driver), +Z. Lit from above and behind.
  auto k = [&](float f) { return glm::vec4(glm::vec3(c) * f, c.a); };
  return {k(0.8f), k(0.8f), k(0.5f), k(1.f), k(0.72f), k(0.6f)};
}

}  // namespace

namespace {
// The dashboard's rear edge and its top there, from the placement.
float DashBack(const VehicleCameraPlacement& p) {
  return std::min(p.dashboard.z + 0.55f, p.windscreenFoot.z - 0.03f - 0.2f);
}
float DashLip(const VehicleCameraPlacement& p) { return p.windscreenFoot.y + 0.03f; }

// Turns the cabin's wheel about its column, six times the front wheels' angle (a steering
// ratio), the column leaning toward the dashboard.
class CabinWheelTurn : public engine::Component {
 public:
  static constexpr float kLean = 25.f;  // [deg]
  void LateUpdate() override {
    if (!car_) car_ = gameObject()->GetComponentInParent<CarController>();
    const CarController* car = car_.get();
    const float angle = car ? car->CurrentSteerAngle() : 0.f;
    transform()->setLocalRotation(glm::angleAxis(glm::radians(kLean), glm::vec3(1.f, 0.f, 0.f)) *
                                  glm::angleAxis(glm::radians(-6.f * angle), glm::vec3(0.f, 0.f, 1.f)));
  }

 private:
  engine::Ref<CarController> car_;
};
}  // namespace

glm::vec3 VehicleCameraRig::CabinWheelHub(const VehicleCameraPlacement& p) {
  return {p.dashboard.x, DashLip(p) - 0.2f, DashBack(p) - 0.13f};
}

std::shared_ptr<engine::Mesh> VehicleCameraRig::CabinWheelMesh() {
  engine::MeshBuilder b;
  const glm::vec4 wheel{0.1f, 0.1f, 0.11f, 0.f};
  // Upright, facing the driver: a rim, three spokes and a boss.
  const glm::vec3 up{0.f, 1.f, 0.f}, across{1.f, 0.f, 0.f}, hub{0.f};
  const float radius = 0.18f;
  Rim(b, hub, across, up, radius, 0.02f, 0.f, 2.f * glm::pi<float>(), 20, wheel);
  for (float a : {0.f, glm::pi<float>(), 1.5f * glm::pi<float>()}) {
    const glm::vec3 out = std::cos(a) * across + std::sin(a) * up;
    Pillar(b, hub + out * 0.04f - glm::vec3(0.f, 0.f, 0.012f), hub + out * (radius - 0.01f) - glm::vec3(0.f, 0.f, 0.012f),
           0.012f, 0.012f, wheel);
  }
  b.Box(hub - glm::vec3(0.05f, 0.05f, 0.02f), hub + glm::vec3(0.05f, 0.05f, 0.02f), Shaded(wheel));
  return b.Build("CabinWheel");
}

std::shared_ptr<engine::Mesh> VehicleCameraRig::CabinMesh(const VehicleCameraPlacement& p) {
  engine::MeshBuilder b;
  // Alpha 0: the vertex keeps its own colour under the white material.
  const glm::vec4 dash{0.27f, 0.27f, 0.28f, 0.f}, trim{0.52f, 0.53f, 0.55f, 0.f}, hood{0.1f, 0.1f, 0.11f, 0.f};
  const glm::vec4 dialFace{0.04f, 0.04f, 0.05f, 0.f}, dialRing{0.75f, 0.78f, 0.82f, 0.f}, needle{1.f, 0.4f, 0.1f, 0.f};
  const glm::vec4 door{0.3f, 0.29f, 0.28f, 0.f}, pillar{0.24f, 0.24f, 0.25f, 0.f};
  const glm::vec4 vent{0.05f, 0.05f, 0.06f, 0.f}, glass{0.42f, 0.5f, 0.58f, 0.f};
  const glm::vec3 eye = p.dashboard, foot = p.windscreenFoot, top = p.windscreenTop;
  // Just inside the glass at its foot; the doors a little further in.
  const float half = std::min(foot.x, p.cabinWidth * 0.46f) - 0.03f;
  const float front = foot.z - 0.03f, back = DashBack(p);
  const float dashTop = foot.y - 0.01f, lip = DashLip(p), floor = eye.y - 0.95f;

  // The dashboard: its top slopes down to the glass, its face looks at the driver.
  b.Hexahedron({glm::vec3(-half, floor, back), glm::vec3(half, floor, back), glm::vec3(half, floor, front),
                glm::vec3(-half, floor, front), glm::vec3(-half, lip, back), glm::vec3(half, lip, back),
                glm::vec3(half, dashTop, front), glm::vec3(-half, dashTop, front)},
               Shaded(dash));
  // A bright strip across its face, the vents in the middle, the instrument hood and dials
  // in front of the driver.
  const float faceZ = back - 0.004f;
  b.Box({-half, lip - 0.07f, faceZ - 0.01f}, {half, lip - 0.055f, faceZ}, Shaded(trim));
  for (float vx : {-0.13f, 0.13f}) {
    b.Box({vx - 0.07f, lip - 0.14f, faceZ - 0.006f}, {vx + 0.07f, lip - 0.09f, faceZ}, Shaded(vent));
  }
  const float x = eye.x;
  b.TaperedBox({x - 0.2f, lip - 0.01f, back - 0.02f}, {x + 0.2f, lip + 0.06f, back + 0.16f}, {0.02f, 0.f, 0.05f},
               Shaded(hood));
  for (float side : {-1.f, 1.f}) {
    const glm::vec3 c{x + side * 0.085f, lip - 0.045f, faceZ - 0.012f};
    Disc(b, c, 0.062f, dialRing);
    Disc(b, c - glm::vec3(0.f, 0.f, 0.002f), 0.052f, dialFace);
    const float a = glm::radians(side > 0.f ? 140.f : 60.f);
    const glm::vec3 dir{std::cos(a), std::sin(a), 0.f}, across{-dir.y, dir.x, 0.f};
    const glm::vec3 n0 = c - glm::vec3(0.f, 0.f, 0.004f), n1 = n0 + dir * 0.045f;
    b.Quad(n0 - across * 0.004f, n1 - across * 0.002f, n1 + across * 0.002f, n0 + across * 0.004f, {0.f, 0.f, -1.f}, needle);
  }

  // The wheel is its own object (CabinWheelMesh), turned with the steering.

  // Door cards up to the window line, from behind the seat to the dashboard.
  for (float side : {-1.f, 1.f}) {
    const float outer = side * half, inner = side * (half - 0.07f);
    b.Box({std::min(outer, inner), floor, eye.z - 0.9f}, {std::max(outer, inner), lip, back}, Shaded(door));
  }
  // The windscreen's pillars, inside the glass from its foot to the roof.
  for (float side : {-1.f, 1.f}) {
    const glm::vec3 low{side * (foot.x - 0.06f), foot.y, foot.z - 0.04f};
    const glm::vec3 high{side * (top.x - 0.06f), top.y - 0.04f, top.z - 0.02f};
    Pillar(b, low, high, 0.03f, 0.03f, pillar);
  }
  // The mirror, hung under the glass in the middle; its glass faces the driver.
  const float mz = std::clamp(eye.z + 0.6f, top.z + 0.05f, foot.z - 0.1f);
  const float glassY = glm::mix(top.y, foot.y, (mz - top.z) / std::max(foot.z - top.z, 1e-3f));
  b.Box({-0.08f, glassY - 0.085f, mz}, {0.08f, glassY - 0.04f, mz + 0.02f}, Shaded(hood));
  b.Box({-0.072f, glassY - 0.079f, mz - 0.002f}, {0.072f, glassY - 0.046f, mz}, Shaded(glass));
  b.Box({-0.008f, glassY - 0.045f, mz + 0.004f}, {0.008f, glassY + 0.01f, mz + 0.016f}, Shaded(hood));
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
  // A box front: the glass upright over the nose, from a little below the eyes to the roof.
  p.windscreenFoot = {size.x * 0.46f, p.dashboard.y - 0.45f, size.z * 0.5f - 0.2f};
  p.windscreenTop = {size.x * 0.44f, clearance + size.y - 0.25f, size.z * 0.5f - 0.15f};
  p.bonnetFront = {p.windscreenFoot.y, p.windscreenFoot.z};
  p.footprint = {size.x, length};
  p.orbitDistance = 1.4f * length + 3.f;
  p.orbitMinDistance = 0.8f * length + 2.f;
  p.orbitMaxDistance = 2.8f * length + 6.f;
  return p;
}

VehicleCameraPlacement VehicleCameraRig::PlacementFor(const BodyTuning& body, float overallLength) {
  VehicleCameraPlacement p = PlacementFor(body.size, body.clearance, overallLength);
  if (body.mesh != "CarBody") return p;
  // A car's own windscreen; the eyes behind its top, high enough to see the bonnet.
  const CarWindscreen w = VehicleMeshes::Windscreen(CarShape::Typical(body.size, body.style));
  const glm::vec3 up{0.f, body.clearance, 0.f};
  p.windscreenFoot = w.foot + up;
  p.windscreenTop = w.top + up;
  p.bonnetFront = {w.bonnetFront.x + body.clearance, w.bonnetFront.y};
  p.dashboard.y = body.clearance + std::min(body.size.y * 0.78f, w.top.y - 0.22f);
  p.dashboard.z = std::min(p.dashboard.z, w.top.z - 0.1f);
  p.dashboard.x = -std::min(body.size.x * 0.2f, w.top.x - 0.3f);
  return p;
}

void VehicleCameraRig::Mount(engine::GameObject& vehicle, const VehicleCameraPlacement& p) {
  engine::World::BuildScope scope(vehicle.world());

  engine::Camera* dashboard = MakeCamera(vehicle, "DashboardCamera", "Camera1", p.dashboard, {6.f, 0.f, 0.f}, 70.f);
  // The cabin round the driver's eyes: dashboard, instruments, the wheel's rim, the pillars
  // and the roof lining, so the view from the seat reads as one; drawn for that view only.
  engine::GameObject* cabin = vehicle.world().CreateGameObject("Dashboard", vehicle.transform());
  auto* cabinMesh = cabin->AddComponent<engine::MeshRenderer>(CabinMesh(p),
                                                              engine::Material::Create("Unlit", glm::vec4(1.f)));
  cabinMesh->setCastShadows(false);
  cabinMesh->setEnabled(false);
  cabin->AddComponent<ShownWithCamera>()->camera = dashboard;
  // The wheel in front of the driver, turning as the front wheels steer.
  engine::GameObject* wheel = vehicle.world().CreateGameObject("CabinWheel", cabin->transform());
  wheel->transform()->setLocalPosition(CabinWheelHub(p));
  auto* wheelMesh = wheel->AddComponent<engine::MeshRenderer>(CabinWheelMesh(), cabinMesh->sharedMaterial());
  wheelMesh->setCastShadows(false);
  wheelMesh->setEnabled(false);
  wheel->AddComponent<ShownWithCamera>()->camera = dashboard;
  wheel->AddComponent<CabinWheelTurn>()->LateUpdate();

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
