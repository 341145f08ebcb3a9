#pragma once
// A vehicle standing on show in a garage: a copy of one of the class's templates (the same
// vehicle a level drives, with its paint, rims and plates) set on the garage's display point and
// turning with it. Nothing of it drives, sounds or falls: its bodies are held still, its drive,
// engine sound, springs, skid marks and guide are off, and a truck's trailer stands hitched behind.
#include <glm/glm.hpp>

#include "engine/core/Prefab.h"
#include "game/vehicle/VehicleTuning.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class DisplayVehicle {
 public:
  // The copy of `prefab` (built from `tuning`) standing on `point` with its wheels on the point's
  // plane, the whole rig (a truck with its trailer) centred over it; a child of the point, so it
  // turns with it. nullptr for an empty template.
  static engine::GameObject* Place(const engine::Prefab& prefab, const VehicleTuning& tuning, engine::Transform& point);
  // Where the vehicle's root stands over the point, in the point's frame.
  static glm::vec3 StandOffset(const VehicleTuning& tuning);
  // The rig's length, front bumper to tail (a truck's trailer included), and its height.
  static glm::vec2 RigSize(const VehicleTuning& tuning);
  // Holds a built vehicle (and its trailer) still for showing.
  static void Freeze(engine::GameObject& vehicle);
};

}  // namespace game
