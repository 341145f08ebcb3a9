#include "game/camera/VehicleCameraRig.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "game/camera/CameraMove.h"
#include "game/camera/CameraShake.h"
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

}  // namespace

VehicleCameraPlacement VehicleCameraRig::PlacementFor(const glm::vec3& size, float clearance, float overallLength) {
  const float length = std::max(size.z, overallLength);
  VehicleCameraPlacement p;
  // The driver sits on the left, a little behind the middle of a car and at the front of a
  // bus or truck cab; the eyes are near the roof line.
  const bool car = size.y < 2.f;
  p.dashboard = {-size.x * 0.2f, clearance + size.y * (car ? 0.74f : 0.78f),
                 car ? size.z * 0.08f : size.z * 0.5f - std::min(1.2f, size.z * 0.2f)};
  // High enough that the whole vehicle and a bay length round it fit in a 60 degree view.
  p.topView = {0.f, clearance + size.y + std::max(15.f, length * 2.f), 0.f};
  p.frontView = {0.f, clearance + size.y * (car ? 0.55f : 0.4f), size.z * 0.5f + 0.15f};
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
  // A dark dash top under the windscreen, so the driver's view has a car round it.
  engine::GameObject* dash = vehicle.world().CreateGameObject("Dashboard", vehicle.transform());
  dash->transform()->setLocalPosition(p.dashboard + glm::vec3(p.dashboard.x * -0.9f, -0.32f, 0.75f));
  auto* dashMesh = dash->AddComponent<engine::MeshRenderer>(
      engine::Meshes::Box({1.5f, 0.12f, 0.5f}),
      engine::Material::Create("Standard", glm::vec4(0.08f, 0.08f, 0.09f, 1.f)));
  dashMesh->setCastShadows(false);

  // Straight down, the vehicle's nose at the top of the screen.
  MakeCamera(vehicle, "TopViewCamera", "Camera2", p.topView, {90.f, 0.f, 0.f}, 60.f);
  MakeCamera(vehicle, "FrontViewCamera", "Camera3", p.frontView, {9.f, 0.f, 0.f}, 75.f);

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
