#include "game/scenes/AutopilotMap.h"

#include "game/scenes/LevelLayoutLoader.h"

namespace game {

CarShape AutopilotMap::ShapeOf(const VehicleTuning& car) {
  CarShape s;
  s.size = {car.body.size.x, car.body.size.z};
  const float front = 0.5f * (car.wheelPositions[0].z + car.wheelPositions[1].z);
  const float rear = 0.5f * (car.wheelPositions[2].z + car.wheelPositions[3].z);
  s.rearAxle = -rear;
  s.wheelBase = front - rear;
  return s;
}

CarPose AutopilotMap::PoseOf(const LayoutPose& p) {
  return {p.position.x, p.position.z, glm::radians(p.heading)};
}

ParkingMap AutopilotMap::Of(const LevelLayout& layout, const BaySensorLayout& sensors, const CarShape& car) {
  ParkingMap m;
  m.car = car;
  m.groundHalfSize = LevelLayoutLoader::kGroundHalfSize;
  for (const auto& o : layout.obstacles) {
    m.blockers.push_back(GroundBox::Make({o.pose.position.x, o.pose.position.z}, glm::radians(o.pose.heading),
                                         {o.size.x, o.size.z}));
  }
  for (const auto& c : layout.parkedCars) {
    m.blockers.push_back(GroundBox::Make({c.pose.position.x, c.pose.position.z}, glm::radians(c.pose.heading),
                                         LevelLayoutLoader::kCarFootprint));
  }
  m.bay = PoseOf(layout.bay);
  const auto corners = sensors.CornerSensors(layout.baySize);
  const glm::vec2 cornerSize{BaySensorLayout::kCornerSize.x, BaySensorLayout::kCornerSize.z};
  for (size_t i = 0; i < corners.size(); ++i) {
    m.cornerSensors[i] = GroundBox::Make(m.bay.ToWorld(corners[i]), m.bay.heading, cornerSize);
  }
  const float depth = sensors.EndSensorDepth(layout.baySize);
  const float endZ = layout.baySize.y * 0.5f - depth * 0.5f;
  m.frontSensor = GroundBox::Make(m.bay.ToWorld({0.f, endZ}), m.bay.heading, {layout.baySize.x, depth});
  m.backSensor = GroundBox::Make(m.bay.ToWorld({0.f, -endZ}), m.bay.heading, {layout.baySize.x, depth});
  return m;
}

}  // namespace game
