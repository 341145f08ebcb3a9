#pragma once
// Mounts the four vehicle cameras on a spawned vehicle: "Camera1" dashboard (from the driver's
// seat, with a cabin round it), "Camera2" top view (framing the bay too), "Camera3" front view
// (over the bonnet at the nose and the ground ahead) and "Camera4" orbit with its CameraMove.
// They are made switched off; the level's CameraManager decides which one shows.
#include <memory>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class Mesh;
}  // namespace engine

namespace game {

struct BodyTuning;

struct VehicleCameraPlacement {
  glm::vec3 dashboard{0.f};       // local position of the driver's eyes
  glm::vec3 topView{0.f};
  glm::vec3 frontView{0.f};
  float frontPitch = 18.f;        // [deg] down from level
  float cabinWidth = 1.8f;        // inside width for the cabin round the dashboard view [m]
  // The windscreen in vehicle space, each end as (half width, height, z): the dashboard ends
  // at its foot, the pillars run up its sides; and the bonnet's front edge (height, z).
  glm::vec3 windscreenFoot{0.75f, 0.9f, 1.f};
  glm::vec3 windscreenTop{0.6f, 1.5f, 0.05f};
  glm::vec2 bonnetFront{0.77f, 2.f};
  glm::vec2 footprint{2.f, 4.5f}; // width and overall length, for the top view's framing [m]
  float orbitDistance = 0.f;      // start distance of the orbit [m]
  float orbitMinDistance = 0.f;
  float orbitMaxDistance = 0.f;
  float orbitPitch = 25.f;        // [deg]
  float orbitYaw = 35.f;          // from behind the vehicle [deg]
};

class VehicleCameraRig {
 public:
  // Placement for a body of size (width, height, length) standing `clearance` above the
  // ground; `overallLength` counts a trailer too (the top and orbit views take it in).
  static VehicleCameraPlacement PlacementFor(const glm::vec3& bodySize, float clearance, float overallLength = 0.f);
  static VehicleCameraPlacement PlacementFor(const BodyTuning& body, float overallLength = 0.f);

  // The cabin seen from the driver's eyes (the placement's dashboard point, vehicle space):
  // dashboard up to the windscreen's foot, instruments, the wheel, door cards, the windscreen's
  // pillars and the mirror; it stays inside the glass, so the bonnet shows over it.
  static std::shared_ptr<engine::Mesh> CabinMesh(const VehicleCameraPlacement& placement);
  // Its steering wheel, upright about its own centre (the column's lean is the object's), and
  // where that centre is (vehicle space).
  static std::shared_ptr<engine::Mesh> CabinWheelMesh();
  static glm::vec3 CabinWheelHub(const VehicleCameraPlacement& placement);

  // Adds the cameras as children of vehicle (the object tagged "Player").
  static void Mount(engine::GameObject& vehicle, const VehicleCameraPlacement& placement);
};

}  // namespace game
