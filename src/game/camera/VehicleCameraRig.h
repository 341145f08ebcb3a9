#pragma once
// Mounts the four vehicle cameras on a spawned vehicle: "Camera1" dashboard, "Camera2" top
// view, "Camera3" front (bumper) view and "Camera4" orbit with its CameraMove. They are made
// switched off; the level's CameraManager decides which one shows.
#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace game {

struct BodyTuning;

struct VehicleCameraPlacement {
  glm::vec3 dashboard{0.f};       // local position of the driver's eyes
  glm::vec3 topView{0.f};
  glm::vec3 frontView{0.f};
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

  // Adds the cameras as children of vehicle (the object tagged "Player").
  static void Mount(engine::GameObject& vehicle, const VehicleCameraPlacement& placement);
};

}  // namespace game
