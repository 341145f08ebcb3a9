#pragma once
// The ground plan of one level as the autopilot sees it: rectangles on the ground that the car
// must keep clear of, the bay's sensor volumes, the edge of the lot and the car's own outline.
// Headings are radians about the vertical axis, 0 facing +z and a quarter turn facing +x.
#include <array>
#include <vector>

#include <glm/glm.hpp>

namespace game {

// A car's pose on the ground: the centre of its body and its heading; a truck's also holds
// the heading of the trailer it tows (unused without one).
struct CarPose {
  float x = 0.f;
  float z = 0.f;
  float heading = 0.f;
  float trailer = 0.f;

  glm::vec2 position() const { return {x, z}; }
  glm::vec2 forward() const;
  glm::vec2 right() const;
  // A point given across (x) and along (y) the car, on the ground.
  glm::vec2 ToWorld(glm::vec2 local) const;
};

float WrapAngle(float radians);

// An oriented rectangle on the ground: centre, unit axes across and along, half sizes.
struct GroundBox {
  glm::vec2 centre{0.f};
  glm::vec2 across{1.f, 0.f};
  glm::vec2 along{0.f, 1.f};
  glm::vec2 half{0.f};

  static GroundBox Make(glm::vec2 centre, float heading, glm::vec2 size);
  float radius() const { return glm::length(half); }
  float Extent(glm::vec2 axis) const;
};

// How deep two rectangles reach into each other along their least axis; <= 0 when apart.
float Penetration(const GroundBox& a, const GroundBox& b);

// The car's outline and the points the drive model turns about.
struct CarShape {
  glm::vec2 size{1.8f, 4.3f};  // width, length
  float rearAxle = 1.32f;      // behind the body centre
  float wheelBase = 2.65f;
  // The end colliders the bay's end sensors look for: share of the width, depth, inset.
  float endWidthShare = 0.8f;
  float endDepth = 0.2f;
  float endInset = 0.1f;

  // A towed trailer: the hitch (ahead of the rear axle, negative behind it), and behind the
  // hitch the trailer's axle and the centre of its body. Its tail carries the back collider.
  bool hasTrailer = false;
  float hitchAhead = 0.f;
  float trailerAxle = 8.f;
  float trailerCentre = 4.4f;
  glm::vec2 trailerSize{2.5f, 10.f};
  // The sharpest angle between truck and trailer a path may take.
  float maxHitchAngle = 1.f;  // [rad]

  glm::vec2 Hitch(const CarPose& p) const;
  // The trailer's outline at a pose (meaningless without a trailer).
  glm::vec2 TrailerCentre(const CarPose& p) const;
};

class ParkingMap {
 public:
  // Sensors must be reached by a clear overlap, not a graze the physics could miss.
  static constexpr float kSensorBite = 0.03f;

  float groundHalfSize = 60.f;
  std::vector<GroundBox> blockers;
  std::array<GroundBox, 4> cornerSensors{};
  GroundBox frontSensor, backSensor;
  CarPose bay;
  CarShape car;

  // Whether the car's outline (and its trailer's) grown by `margin` touches a blocker or
  // leaves the ground, or the trailer folds past its limit.
  bool Collides(const CarPose& p, float margin) const;
  // The nearest a car outline at p comes to a blocker (negative inside), capped at `cap`.
  float Clearance(const CarPose& p, float cap) const;
  // What the bay would accept: the body over all four corner sensors, the front collider in
  // the front sensor and the back collider in the back one. Only the car's own front opens
  // the front sensor, so a car backed in the wrong way round is not parked.
  bool Parked(const CarPose& p, float bite = kSensorBite) const;
  // Parked, and still parked when moved `tolerance` either way across or along: a pose the
  // car can stop near and still be accepted.
  bool ParkedWithin(const CarPose& p, float tolerance) const;
};

}  // namespace game
