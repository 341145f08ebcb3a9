#pragma once
// The autopilot's ground plan of a layout: what stands on the ground (obstacles and parked
// cars), the bay's sensors as the level builds them, and the outline of the car that plays.
#include "game/autopilot/ParkingMap.h"
#include "game/scenes/LevelLayout.h"
#include "game/scenes/LevelObjects.h"
#include "game/vehicle/VehicleTuning.h"

namespace game {

class AutopilotMap {
 public:
  static CarShape ShapeOf(const VehicleTuning& car);
  // The rear axle's turning radius the planner keeps to: the lock the vehicle reaches at
  // walking pace, with steering left over for the follower to correct with.
  static float TurnRadiusOf(const VehicleTuning& car);
  // What the bay's sensors are laid out for: the body, or a truck and its trailer standing
  // straight from the cab's nose to the trailer's tail (width, length).
  static glm::vec2 OutlineOf(const VehicleTuning& car);
  static ParkingMap Of(const LevelLayout& layout, const BaySensorLayout& sensors, const CarShape& car);
  // The map a vehicle plays a layout on: its own outline, the bay's sensors laid out for it
  // and, for the yards of the bus and truck levels, a fence where the scenery round the yard
  // begins (x, z from `yardMin` to `yardMax`).
  static ParkingMap ForVehicle(const LevelLayout& layout, const VehicleTuning& vehicle, bool fenced);
  static constexpr glm::vec2 kYardMin{-24.f, -16.f};
  static constexpr glm::vec2 kYardMax{24.f, 42.f};
  // A pose of the layout; a trailer stands straight behind.
  static CarPose PoseOf(const LayoutPose& p);
};

}  // namespace game
