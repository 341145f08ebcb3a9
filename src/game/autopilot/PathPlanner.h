#pragma once
// Finds a way for the car from a pose into one the bay accepts, round everything on the
// ground: a search over position and heading whose moves are short arcs (full lock, half
// lock, straight, either way) driven forwards or backwards, so a path may back up, turn in
// three moves or slip sideways into a parallel bay. Geometry only: no tyres, no physics.
#include <vector>

#include "game/autopilot/ParkingMap.h"

namespace game {

struct PlannerOptions {
  // Turning radius of the rear axle at full lock, kept a little wider than the car manages
  // at walking pace so that the follower has steering left to correct with.
  float turnRadius = 5.3f;
  float margin = 0.15f;  // kept clear round the car's body
  float step = 0.6f;     // length of one move, driven along the rear axle
  int subSteps = 3;      // poses checked along one move
  float cell = 0.25f;
  int headingBins = 72;
  int maxExpansions = 300000;
  bool allowReverse = true;
  // How far the car may stop off the end of the path and still be accepted by the bay.
  float goalTolerance = 0.f;
  // A change of gear costs as much as this many metres of driving, so paths shuffle less.
  float gearChangeCost = 5.f;
};

// One pose along a path, with the way the car travels there (+1 forwards, -1 backwards) and
// the curvature of its arc (1/m, positive turning towards a growing heading).
struct PathPoint {
  CarPose pose;
  int direction = 1;
  float curvature = 0.f;
};

struct PlanResult {
  bool found = false;
  int expansions = 0;
  float length = 0.f;
  int directionChanges = 0;
  int reverseMoves = 0;
  CarPose end;
  // The path sampled about every 0.1 m, from the start to the end.
  std::vector<PathPoint> path;
};

class PathPlanner {
 public:
  PathPlanner(const ParkingMap& map, PlannerOptions options);

  PlanResult Search(const CarPose& start) const;

  // The body centre after the rear axle drives `s` metres (negative: backwards) along an arc
  // of the given curvature.
  static CarPose Drive(const CarPose& p, float s, float curvature, float rearAxle);
  // The same for a car of this shape; a trailer's heading follows its hitch, which drags
  // its axle along without slipping sideways.
  static CarPose Drive(const CarPose& p, float s, float curvature, const CarShape& shape);

  const ParkingMap& map() const { return map_; }
  const PlannerOptions& options() const { return options_; }

 private:
  bool Goal(const CarPose& p) const;
  void FillDistances();
  int GridIndex(float x, float z) const;
  float Heuristic(const CarPose& p) const;
  unsigned long long Cell(const CarPose& p) const;

  const ParkingMap& map_;
  PlannerOptions options_;
  int gridSide_ = 0;
  std::vector<float> distance_;
};

// Tries a wide margin and a roomy stop first and settles for less only where a layout needs
// it, so the follower has room for its small errors wherever there is room to give. A truck
// with a trailer is planned forwards only: backing a trailer round is beyond the follower.
PlanResult PlanPark(const ParkingMap& map, const CarPose& start, float turnRadius, int maxExpansions = 300000);

}  // namespace game
