#pragma once
// Plays the level for the player, through the player's own controls: the accelerator, the
// brake pedal, the steering arrows and the reverse toggle of CarInput, nothing else. It plans
// a way from where the car stands into the bay (PathPlanner), follows it reading only what a
// player sees (the car's pose and speed, the trailer's heading, and the layout), stops and
// changes gear where the path turns back, plans again when the car strays, and holds the
// brake once parked.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/autopilot/ParkingMap.h"
#include "game/autopilot/PathPlanner.h"

namespace engine {
class RigidBody;
}

namespace game {

class CarInput;

class Autopilot : public engine::Component {
 public:
  // Set by the program's --autopilot before the level is built: every level starts with it on.
  static bool startOn;

  ParkingMap map;
  float turnRadius = 5.3f;    // [m] rear axle at full lock, at walking pace
  float maxSteerInput = 35.f;  // [deg] the car's steering lock at standstill
  float cruiseSpeed = 2.6f;   // [m/s] forwards
  float reverseSpeed = 1.6f;  // [m/s] backwards
  engine::Ref<CarInput> input;

  bool on() const { return on_; }
  // Switching on plans from wherever the car is; switching off lets go of every control.
  void SetOn(bool on);
  void Toggle() { SetOn(!on_); }

  // What a run took, for the level table.
  int gearChanges() const { return gearChanges_; }
  int plans() const { return plans_; }
  bool stuck() const { return phase_ == Phase::NoWay; }
  bool holding() const { return phase_ == Phase::Holding; }
  const std::vector<PathPoint>& path() const { return path_; }

  void Start() override;
  // Once per fixed step, before the driver input passes the controls on to the car.
  void FixedUpdate() override;

 private:
  enum class Phase { Waiting, Settling, Following, Stopping, Holding, NoWay };

  struct Sensed {
    CarPose pose;
    float speed = 0.f;  // [m/s] along the car's heading, negative backwards
  };
  bool Sense(Sensed& out);
  void Plan(const CarPose& from);
  void Follow(const Sensed& s);
  void BeginStop(bool replan);
  void SetThrottle(bool on);
  void SetBrake(bool on);
  void SetSteer(int way);  // -1 left, 0 straight, 1 right
  void SteerFraction(float u);
  void ReleaseAll();

  bool on_ = false;
  Phase phase_ = Phase::Waiting;
  engine::Ref<engine::RigidBody> body_;
  engine::Ref<engine::RigidBody> trailer_;  // a truck's, when the map has one
  std::vector<PathPoint> path_;
  std::vector<float> along_;  // path length up to each point
  size_t segmentStart_ = 0, segmentEnd_ = 0;  // [start, end) of the piece driven now
  size_t nearest_ = 0;
  bool replanAfterStop_ = false;
  float stillFor_ = 0.f;
  float stalledFor_ = 0.f;
  float heldFor_ = 0.f;
  float steerAccumulator_ = 0.f;
  bool throttle_ = false, brake_ = false;
  int steer_ = 0;
  int gearChanges_ = 0;
  int plans_ = 0;
};

}  // namespace game
