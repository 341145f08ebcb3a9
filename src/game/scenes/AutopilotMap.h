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
  static ParkingMap Of(const LevelLayout& layout, const BaySensorLayout& sensors, const CarShape& car);
  static CarPose PoseOf(const LayoutPose& p);
};

}  // namespace game
