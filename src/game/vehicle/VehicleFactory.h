#pragma once
// Builds complete drivable vehicles from their data: the body tagged "Player" with its rigid
// body, colliders, "Front" and "Back" end colliders, four physics wheels (0,1 front, 2,3 rear)
// with visible wheels and skid marks, head, rear and brake lights, CarController, CarAudio and
// EasySuspension; a truck also gets its trailer (tag "Trailer") on a hinge at the hitch.
#include <memory>

#include "engine/core/Prefab.h"
#include "game/vehicle/VehicleTuning.h"

namespace engine {
class GameObject;
class Material;
}

namespace game {

struct BuiltVehicle {
  engine::GameObject* body = nullptr;
  engine::GameObject* trailer = nullptr;  // a scene root of its own, or nullptr
  // The body's paint: made for this copy alone and shared by its painted parts (a truck's cab,
  // a car's shell), so recolouring it touches no other vehicle.
  std::shared_ptr<engine::Material> paint;
};

// A vehicle's two number plates, each an object of its own with its own plain material.
struct PlateObjects {
  engine::GameObject* front = nullptr;
  engine::GameObject* back = nullptr;
};

class VehicleFactory {
 public:
  // Fills root (already placed in the world) with the vehicle; the trailer, if any, is made
  // as a separate root behind it, since a body under another body would fight its transform.
  static BuiltVehicle Build(engine::GameObject& root, const VehicleTuning& tuning);
  // Adds "PlateFront" and "PlateBack" under `body`, the object that draws a car body of the
  // tuning's shape built without its own plates (as the menu's display cars are).
  static PlateObjects AddCarPlates(engine::GameObject& body, const VehicleTuning& tuning);
  // The plates of a built vehicle: both under its "Body", except a truck's back one, which is
  // on its trailer. Either may be missing.
  static PlateObjects FindPlates(engine::GameObject& root);
  // A template of the vehicle for spawners.
  static engine::Prefab MakePrefab(const VehicleTuning& tuning);

  // A dark trail that stays where it was laid and removes itself 30 s after the skid ended.
  static engine::Prefab SkidMarkTemplate();
  // Dust thrown up by a wheel skidding on the road; removes itself after a few seconds.
  static engine::Prefab RoadDustTemplate();
};

}  // namespace game
