/*
 * Turns a level layout and a vehicle's tuning into the flat map the autopilot plans on, with world
 * x and z as its two axes and headings in radians. ForVehicle runs the whole path: the vehicle's
 * outline sizes the bay's sensors, its shape becomes the map's car, Of gathers blockers and
 * sensors, and the fence comes last. TurnRadiusOf builds on the same shape, so both follow one set
 * of wheel positions.
 */
#include "game/scenes/AutopilotMap.h"

#include <algorithm>
#include <cmath>

#include "game/scenes/LevelLayoutLoader.h"

namespace game {

namespace {
// How much wider than the geometric full lock the planner turns: what the drive model's lock
// gives at walking pace, and room for the follower's corrections.
constexpr float kTurnSlack = 1.4f;

float Average(const std::vector<glm::vec3>& points) {
  float sum = 0.f;
  for (const auto& p : points) sum += p.z;
  return points.empty() ? 0.f : sum / static_cast<float>(points.size());
}
}  // namespace

CarShape AutopilotMap::ShapeOf(const VehicleTuning& car) {
  CarShape s;
  s.size = {car.body.size.x, car.body.size.z};
  // Wheels 0 and 1 are the front pair, 2 and 3 the rear. With front at 1.3 and rear at -1.2,
  // rearAxle is 1.2 and wheelBase 2.5.
  const float front = 0.5f * (car.wheelPositions[0].z + car.wheelPositions[1].z);
  const float rear = 0.5f * (car.wheelPositions[2].z + car.wheelPositions[3].z);
  s.rearAxle = -rear;
  s.wheelBase = front - rear;
  if (car.trailer) {
    const TrailerTuning& t = *car.trailer;
    s.hasTrailer = true;
    // Measured from the rear axle, so a hitch behind that axle gives a negative value.
    s.hitchAhead = t.hitchOnTruck.z - rear;
    // The trailer's wheels act as one axle midway between them.
    s.trailerAxle = t.hitchOnTrailer.z - Average(t.wheelPositions);
    s.trailerCentre = t.hitchOnTrailer.z;
    s.trailerSize = {t.body.size.x, t.body.size.z};
    // Short of the joint's stop, where the physics would fold no further.
    s.maxHitchAngle = glm::radians(std::min(t.jointLimit * 0.75f, 60.f));
  }
  return s;
}

float AutopilotMap::TurnRadiusOf(const VehicleTuning& car) {
  const CarShape s = ShapeOf(car);
  // The clamp keeps the tangent clear of zero and of 90 degrees. A wheelbase of 2.5 and a lock of
  // 35 degrees give a radius of about 5.
  const float lock = glm::radians(std::clamp(car.maxSteerInput, 5.f, 60.f));
  return kTurnSlack * s.wheelBase / std::tan(lock);
}

glm::vec2 AutopilotMap::OutlineOf(const VehicleTuning& car) {
  if (!car.trailer) return {car.body.size.x, car.body.size.z};
  const TrailerTuning& t = *car.trailer;
  const float nose = car.body.size.z * 0.5f;
  // The trailer's tail in the truck's frame: with hitches at -1 on the truck and 4 on the trailer,
  // and a trailer 10 long, it is -10. A cab 6 long then makes the outline 13.
  const float tail = t.hitchOnTruck.z - t.hitchOnTrailer.z - t.body.size.z * 0.5f;
  return {std::max(car.body.size.x, t.body.size.x), nose - tail};
}

CarPose AutopilotMap::PoseOf(const LayoutPose& p) {
  return {p.position.x, p.position.z, glm::radians(p.heading), glm::radians(p.heading)};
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
    // The corners come in the bay's own frame, so they are turned and moved with it.
    m.cornerSensors[i] = GroundBox::Make(m.bay.ToWorld(corners[i]), m.bay.heading, cornerSize);
  }
  const float depth = sensors.EndSensorDepth(layout.baySize);
  // Puts the sensor's outer edge flush with the bay's end: length 6 and depth 1 give 2.5.
  const float endZ = layout.baySize.y * 0.5f - depth * 0.5f;
  m.frontSensor = GroundBox::Make(m.bay.ToWorld({0.f, endZ}), m.bay.heading, {layout.baySize.x, depth});
  m.backSensor = GroundBox::Make(m.bay.ToWorld({0.f, -endZ}), m.bay.heading, {layout.baySize.x, depth});
  return m;
}

}  // namespace game

namespace game {

ParkingMap AutopilotMap::ForVehicle(const LevelLayout& layout, const VehicleTuning& vehicle, bool fenced) {
  BaySensorLayout sensors;
  // Must be set before Of, which asks the sensors for their corners and depth.
  sensors.vehicle = OutlineOf(vehicle);
  ParkingMap m = Of(layout, sensors, ShapeOf(vehicle));
  if (fenced) {
    constexpr float kThick = 1.f;
    const glm::vec2 mid = 0.5f * (kYardMin + kYardMax), size = kYardMax - kYardMin;
    // Each strip is centred half its thickness outside the yard, here at x = -24.5, so its inner
    // face lies on the boundary and takes no room from the yard.
    m.blockers.push_back(GroundBox::Make({kYardMin.x - kThick * 0.5f, mid.y}, 0.f, {kThick, size.y}));
    m.blockers.push_back(GroundBox::Make({kYardMax.x + kThick * 0.5f, mid.y}, 0.f, {kThick, size.y}));
    m.blockers.push_back(GroundBox::Make({mid.x, kYardMin.y - kThick * 0.5f}, 0.f, {size.x, kThick}));
    m.blockers.push_back(GroundBox::Make({mid.x, kYardMax.y + kThick * 0.5f}, 0.f, {size.x, kThick}));
  }
  return m;
}

}  // namespace game
