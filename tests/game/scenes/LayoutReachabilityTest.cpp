// Every shipped layout can be driven: the autopilot's planner, a search over the car's pose
// (x, z, heading) with short arcs at full lock, half lock and straight, forwards and
// backwards, finds a way from the spawn into a pose the bay's sensors accept without touching
// anything on the way. Geometry only: no tyres, no physics, everything that stands on the
// ground blocks whatever its height.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <vector>

#include <glm/glm.hpp>

#include "BuildInfo.h"
#include "game/autopilot/PathPlanner.h"
#include "game/scenes/AutopilotMap.h"
#include "game/scenes/LevelLayout.h"
#include "game/scenes/LevelLayoutLoader.h"
#include "game/scenes/LevelObjects.h"

namespace {

using game::AutopilotMap;
using game::LayoutPose;
using game::LevelLayout;
using game::LevelLayoutLoader;
using Pose = game::CarPose;
using game::PlannerOptions;
using game::PlanResult;

constexpr float kPi = 3.14159265358979f;

float Radians(float degrees) { return degrees * kPi / 180.f; }

Pose FromLayout(const LayoutPose& p) { return AutopilotMap::PoseOf(p); }

// The planner with the map of a layout for the shipped car's outline.
class ReachPlanner {
 public:
  static constexpr float kRearAxle = 1.32f;  // behind the body centre, from the wheel positions

  ReachPlanner(const LevelLayout& layout, PlannerOptions options)
      : map_(AutopilotMap::Of(layout, game::BaySensorLayout{}, game::CarShape{})), planner_(map_, options),
        options_(options) {}

  static glm::vec2 ToWorld(const Pose& p, glm::vec2 local) { return p.ToWorld(local); }
  bool Collides(const Pose& p) const { return map_.Collides(p, options_.margin); }
  bool Parked(const Pose& p) const { return map_.Parked(p); }
  static Pose Drive(const Pose& p, float s, float curvature) { return game::PathPlanner::Drive(p, s, curvature, kRearAxle); }
  PlanResult Search(const Pose& start) const { return planner_.Search(start); }

 private:
  game::ParkingMap map_;
  game::PathPlanner planner_;
  PlannerOptions options_;
};

const std::vector<LevelLayout>& ShippedLayouts() {
  static const std::vector<LevelLayout> layouts =
      LevelLayoutLoader::LoadFile(BAYMARK_SOURCE_DATA_DIR "/levels/levels.json");
  return layouts;
}

// A bare lot: no obstacles, a 3 m by 6 m bay at the given pose.
LevelLayout OpenLot(LayoutPose spawn, LayoutPose bay) {
  LevelLayout l;
  l.spawn = spawn;
  l.bay = bay;
  l.baySize = {3.f, 6.f};
  return l;
}

game::LayoutObstacle Wall(float x, float z, float heading, float length) {
  game::LayoutObstacle o;
  o.type = game::ObstacleType::Wall;
  o.pose = {{x, 0.f, z}, heading};
  o.size = {length, 2.2f, 0.5f};
  return o;
}

class LayoutReachability : public ::testing::TestWithParam<int> {};

TEST_P(LayoutReachability, SpawnReachesTheBay) {
  const LevelLayout& l = ShippedLayouts().at(static_cast<size_t>(GetParam()));
  const PlannerOptions options;
  const ReachPlanner planner(l, options);
  const PlanResult r = planner.Search(FromLayout(l.spawn));
  ASSERT_TRUE(r.found) << "level " << l.level << ": no way into the bay within " << r.expansions << " expansions";
  EXPECT_TRUE(planner.Parked(r.end));
  EXPECT_FALSE(planner.Collides(r.end));
  RecordProperty("pathMetres", std::to_string(r.length));
  RecordProperty("directionChanges", r.directionChanges);
  std::cout << "level " << l.level << ": " << r.length << " m, " << r.directionChanges << " direction changes, "
            << r.reverseMoves << " moves backwards, " << r.expansions << " expansions\n";
}

INSTANTIATE_TEST_SUITE_P(, LayoutReachability, ::testing::Range(0, LevelLayoutLoader::kLevelCount));

// The planner's idea of "parked" against the bay's sensors: centred and facing the bay's way
// counts, so does a shift inside the bay's slack; backed in the wrong way round, shifted past
// the slack or skewed does not.
TEST(LayoutReachabilityPlanner, ParkedFollowsTheBaySensors) {
  LevelLayout l = OpenLot({{0.f, 0.f, 0.f}, 0.f}, {{10.f, 0.f, 20.f}, 90.f});
  l.baySize = {2.6f, 5.3f};  // slack 0.4 m each side, 0.5 m at each end
  const ReachPlanner planner(l, PlannerOptions{});
  struct Case {
    float across, along, turn;
    bool parked;
  } cases[] = {
      {0.f, 0.f, 0.f, true},   {0.3f, 0.f, 0.f, true},    {-0.3f, 0.4f, 0.f, true}, {0.f, 0.f, 2.f, true},
      {0.f, 0.f, 180.f, false}, {0.5f, 0.f, 0.f, false},  {0.f, 0.6f, 0.f, false},  {0.f, -0.6f, 0.f, false},
      {0.f, 0.f, 20.f, false}, {0.f, 3.f, 0.f, false},
  };
  const Pose bay = FromLayout(l.bay);
  for (const Case& c : cases) {
    const glm::vec2 at = ReachPlanner::ToWorld(bay, {c.across, c.along});
    EXPECT_EQ(planner.Parked({at.x, at.y, bay.heading + Radians(c.turn)}), c.parked)
        << "across " << c.across << " along " << c.along << " turned " << c.turn;
  }
}

// A move at full lock really turns on the radius asked for: a quarter circle forwards, then
// the same backwards, brings the car back where it started.
TEST(LayoutReachabilityPlanner, ArcsFollowTheTurningRadius) {
  const float r = 5.3f;
  const Pose start{1.f, 2.f, 0.f};
  const Pose quarter = ReachPlanner::Drive(start, r * kPi / 2.f, 1.f / r);
  EXPECT_NEAR(quarter.heading, kPi / 2.f, 1e-4f);
  // The rear axle ends a radius ahead and a radius to the side; the body centre sits 1.32 m
  // further on along the new heading (+x).
  EXPECT_NEAR(quarter.x, 1.f + r + ReachPlanner::kRearAxle, 1e-3f);
  EXPECT_NEAR(quarter.z, 2.f - ReachPlanner::kRearAxle + r, 1e-3f);
  const Pose back = ReachPlanner::Drive(quarter, -r * kPi / 2.f, 1.f / r);
  EXPECT_NEAR(back.x, start.x, 1e-3f);
  EXPECT_NEAR(back.z, start.z, 1e-3f);
  EXPECT_NEAR(back.heading, start.heading, 1e-4f);
}

TEST(LayoutReachabilityPlanner, OpenLotIsReachedDrivingForwardsOnly) {
  const LevelLayout l = OpenLot({{0.f, 0.f, 0.f}, 0.f}, {{6.f, 0.f, 18.f}, 30.f});
  PlannerOptions forwardOnly;
  forwardOnly.allowReverse = false;
  const ReachPlanner planner(l, forwardOnly);
  const PlanResult r = planner.Search(FromLayout(l.spawn));
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.reverseMoves, 0);
  EXPECT_EQ(r.directionChanges, 0);
  EXPECT_TRUE(planner.Parked(r.end));
  EXPECT_GT(r.length, glm::distance(glm::vec2(0.f), glm::vec2(6.f, 18.f)) - 1.f);
}

// The bay is boxed in by walls on all four sides: there is no way in, and the search has to
// say so rather than report a path.
TEST(LayoutReachabilityPlanner, WalledInBayIsUnreachable) {
  LevelLayout l = OpenLot({{0.f, 0.f, 0.f}, 0.f}, {{0.f, 0.f, 15.f}, 0.f});
  l.obstacles = {Wall(0.f, 11.5f, 0.f, 5.f), Wall(0.f, 18.5f, 0.f, 5.f), Wall(-2.f, 15.f, 90.f, 7.5f),
                 Wall(2.f, 15.f, 90.f, 7.5f)};
  PlannerOptions options;
  options.maxExpansions = 40000;
  EXPECT_FALSE(ReachPlanner(l, options).Search(FromLayout(l.spawn)).found);
  // Take away the wall on the near side and the same bay is a straight drive in.
  l.obstacles.erase(l.obstacles.begin());
  EXPECT_TRUE(ReachPlanner(l, options).Search(FromLayout(l.spawn)).found);
}

// Facing away down a lane too narrow to turn in, the bay behind the car is only reached by
// backing into it: with reversing forbidden the search fails, with it the path goes backwards.
TEST(LayoutReachabilityPlanner, NarrowLaneNeedsReversing) {
  LevelLayout l = OpenLot({{0.f, 0.f, 0.f}, 0.f}, {{0.f, 0.f, -10.f}, 0.f});
  l.obstacles = {Wall(-2.f, -5.f, 90.f, 40.f), Wall(2.f, -5.f, 90.f, 40.f), Wall(0.f, -14.f, 0.f, 4.5f)};
  PlannerOptions forwardOnly;
  forwardOnly.allowReverse = false;
  forwardOnly.maxExpansions = 40000;
  EXPECT_FALSE(ReachPlanner(l, forwardOnly).Search(FromLayout(l.spawn)).found);
  const PlanResult r = ReachPlanner(l, PlannerOptions{}).Search(FromLayout(l.spawn));
  ASSERT_TRUE(r.found);
  EXPECT_GT(r.reverseMoves, 0);
  EXPECT_EQ(r.directionChanges, 0);
}

}  // namespace
