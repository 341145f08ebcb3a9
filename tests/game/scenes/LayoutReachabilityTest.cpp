// Every shipped layout can be driven: a search over the car's pose (x, z, heading) with short
// arcs at full lock, half lock and straight, forwards and backwards, finds a way from the spawn
// into a pose the bay's sensors accept without touching anything on the way. Geometry only:
// no tyres, no physics, everything that stands on the ground blocks whatever its height.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <queue>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "BuildInfo.h"
#include "game/scenes/LevelLayout.h"
#include "game/scenes/LevelLayoutLoader.h"
#include "game/scenes/LevelObjects.h"

namespace {

using game::LayoutPose;
using game::LevelLayout;
using game::LevelLayoutLoader;

constexpr float kPi = 3.14159265358979f;

float Radians(float degrees) { return degrees * kPi / 180.f; }

float WrapAngle(float a) {
  a = std::fmod(a + kPi, 2.f * kPi);
  if (a < 0.f) a += 2.f * kPi;
  return a - kPi;
}

// An oriented rectangle on the ground: centre, unit axes across and along, half sizes.
struct Box2 {
  glm::vec2 centre{0.f};
  glm::vec2 across{1.f, 0.f};
  glm::vec2 along{0.f, 1.f};
  glm::vec2 half{0.f};

  // Heading in radians, 0 facing +z and a quarter turn facing +x.
  static Box2 Make(glm::vec2 centre, float heading, glm::vec2 size) {
    const float c = std::cos(heading), s = std::sin(heading);
    return {centre, {c, -s}, {s, c}, size * 0.5f};
  }
  float radius() const { return glm::length(half); }
  float Extent(glm::vec2 axis) const {
    return half.x * std::abs(glm::dot(across, axis)) + half.y * std::abs(glm::dot(along, axis));
  }
};

// How deep two rectangles reach into each other along their least axis; <= 0 when apart.
float Penetration(const Box2& a, const Box2& b) {
  const glm::vec2 d = b.centre - a.centre;
  float least = 1e9f;
  for (const glm::vec2& axis : {a.across, a.along, b.across, b.along}) {
    least = std::min(least, a.Extent(axis) + b.Extent(axis) - std::abs(glm::dot(d, axis)));
  }
  return least;
}

// Centre of the car body on the ground and its heading in radians.
struct Pose {
  float x = 0.f;
  float z = 0.f;
  float heading = 0.f;
};

Pose FromLayout(const LayoutPose& p) { return {p.position.x, p.position.z, Radians(p.heading)}; }

struct PlanOptions {
  // Rear axle centre at full lock; the measured circle of the outer front wheel (11.4 m) puts
  // it near 5.1 m, kept a little wider so a path found here is one a player can steer.
  float turnRadius = 5.3f;
  float margin = 0.15f;  // kept clear round the car's body
  float step = 0.6f;     // length of one move, driven along the rear axle
  int subSteps = 3;      // poses checked along one move
  float cell = 0.25f;
  int headingBins = 72;
  int maxExpansions = 300000;
  bool allowReverse = true;
};

struct PlanResult {
  bool found = false;
  int expansions = 0;
  float length = 0.f;
  int directionChanges = 0;
  int reverseMoves = 0;
  Pose end;
};

class ReachPlanner {
 public:
  static constexpr glm::vec2 kCar = LevelLayoutLoader::kCarFootprint;
  static constexpr float kRearAxle = 1.32f;  // behind the body centre, from the wheel positions
  // The end colliders the bay's end sensors look for: 80% of the width, 0.2 m deep, 0.1 m in.
  static constexpr glm::vec2 kEndCollider{kCar.x * 0.8f, 0.2f};
  // Sensors must be reached by a clear overlap, not a graze the physics could miss.
  static constexpr float kSensorBite = 0.03f;
  // A change of gear costs as much as this many metres of driving, so paths shuffle less.
  static constexpr float kGearChangeCost = 5.f;

  ReachPlanner(const LevelLayout& layout, PlanOptions options) : options_(options) {
    for (const auto& o : layout.obstacles) {
      blockers_.push_back(Box2::Make({o.pose.position.x, o.pose.position.z}, Radians(o.pose.heading),
                                     {o.size.x, o.size.z}));
    }
    for (const auto& c : layout.parkedCars) {
      blockers_.push_back(Box2::Make({c.pose.position.x, c.pose.position.z}, Radians(c.pose.heading), kCar));
    }
    bay_ = FromLayout(layout.bay);
    baySize_ = layout.baySize;
    const game::BaySensorLayout sensors;
    for (const glm::vec2& c : sensors.CornerSensors(baySize_)) {
      const glm::vec2 size{game::BaySensorLayout::kCornerSize.x, game::BaySensorLayout::kCornerSize.z};
      corners_.push_back(Box2::Make(ToWorld(bay_, c), bay_.heading, size));
    }
    const float depth = sensors.EndSensorDepth(baySize_);
    const float endZ = baySize_.y * 0.5f - depth * 0.5f;
    frontSensor_ = Box2::Make(ToWorld(bay_, {0.f, endZ}), bay_.heading, {baySize_.x, depth});
    backSensor_ = Box2::Make(ToWorld(bay_, {0.f, -endZ}), bay_.heading, {baySize_.x, depth});
    FillDistances();
  }

  static glm::vec2 ToWorld(const Pose& p, glm::vec2 local) {
    const float c = std::cos(p.heading), s = std::sin(p.heading);
    return {p.x + local.x * c + local.y * s, p.z - local.x * s + local.y * c};
  }

  bool Collides(const Pose& p) const {
    const float limit = LevelLayoutLoader::kGroundHalfSize;
    const Box2 car = Box2::Make({p.x, p.z}, p.heading, kCar + 2.f * options_.margin);
    for (const glm::vec2& corner : {glm::vec2(-1, -1), glm::vec2(-1, 1), glm::vec2(1, 1), glm::vec2(1, -1)}) {
      const glm::vec2 q = car.centre + corner.x * car.half.x * car.across + corner.y * car.half.y * car.along;
      if (std::abs(q.x) > limit || std::abs(q.y) > limit) return true;
    }
    const float reach = car.radius();
    for (const Box2& b : blockers_) {
      if (glm::distance(car.centre, b.centre) >= reach + b.radius()) continue;
      if (Penetration(car, b) > 0.f) return true;
    }
    return false;
  }

  // What the bay would accept: the body over all four corner sensors, the front collider in
  // the front sensor and the back collider in the back one. Only the car's own front opens
  // the front sensor, so a car backed in the wrong way round is not parked.
  bool Parked(const Pose& p) const {
    const Box2 body = Box2::Make({p.x, p.z}, p.heading, kCar);
    for (const Box2& s : corners_) {
      if (Penetration(body, s) < kSensorBite) return false;
    }
    const float endZ = kCar.y * 0.5f - 0.1f;
    const Box2 front = Box2::Make(ToWorld(p, {0.f, endZ}), p.heading, kEndCollider);
    const Box2 back = Box2::Make(ToWorld(p, {0.f, -endZ}), p.heading, kEndCollider);
    return Penetration(front, frontSensor_) >= kSensorBite && Penetration(back, backSensor_) >= kSensorBite;
  }

  // The body centre after the rear axle drives `s` metres (negative: backwards) along an arc
  // of the given curvature (1/m, positive turning towards +heading).
  static Pose Drive(const Pose& p, float s, float curvature) {
    const glm::vec2 fwd0{std::sin(p.heading), std::cos(p.heading)};
    glm::vec2 rear = glm::vec2(p.x, p.z) - kRearAxle * fwd0;
    const float heading = p.heading + curvature * s;
    if (std::abs(curvature) < 1e-6f) {
      rear += s * fwd0;
    } else {
      rear += glm::vec2(std::cos(p.heading) - std::cos(heading), std::sin(heading) - std::sin(p.heading)) / curvature;
    }
    const glm::vec2 fwd{std::sin(heading), std::cos(heading)};
    const glm::vec2 centre = rear + kRearAxle * fwd;
    return {centre.x, centre.y, WrapAngle(heading)};
  }

  PlanResult Search(const Pose& start) const {
    PlanResult result;
    if (Collides(start)) return result;
    struct Node {
      Pose pose;
      float g;
      int parent;
      int direction;  // +1 forwards, -1 backwards, 0 the start
    };
    std::vector<Node> nodes{{start, 0.f, -1, 0}};
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    open.push({Heuristic(start), 0});
    std::unordered_set<uint64_t> closed;

    const float k = 1.f / options_.turnRadius;
    const std::array<float, 5> curvatures{-k, -0.5f * k, 0.f, 0.5f * k, k};
    while (!open.empty() && result.expansions < options_.maxExpansions) {
      const int at = open.top().second;
      open.pop();
      const uint64_t key = Cell(nodes[static_cast<size_t>(at)].pose);
      if (!closed.insert(key).second) continue;
      ++result.expansions;
      for (int direction : {1, -1}) {
        if (direction < 0 && !options_.allowReverse) continue;
        for (float curvature : curvatures) {
          const Node from = nodes[static_cast<size_t>(at)];
          Pose p = from.pose;
          bool blocked = false;
          const float sub = direction * options_.step / static_cast<float>(options_.subSteps);
          for (int i = 1; i <= options_.subSteps && !blocked; ++i) {
            p = Drive(from.pose, sub * static_cast<float>(i), curvature);
            if (Collides(p)) {
              blocked = true;
              break;
            }
            if (Parked(p)) {
              nodes.push_back({p, from.g, at, direction});
              return Finish(nodes, result, std::abs(sub) * static_cast<float>(i));
            }
          }
          if (blocked) continue;
          const uint64_t next = Cell(p);
          if (closed.count(next)) continue;
          float cost = options_.step * (direction < 0 ? 1.2f : 1.f);
          if (from.direction != 0 && from.direction != direction) cost += kGearChangeCost;
          nodes.push_back({p, from.g + cost, at, direction});
          const float g = from.g + cost;
          open.push({g + 1.5f * Heuristic(p), static_cast<int>(nodes.size()) - 1});
        }
      }
    }
    return result;
  }

 private:
  static constexpr float kGrid = 0.5f;
  static constexpr int kGridSide = static_cast<int>(2.f * LevelLayoutLoader::kGroundHalfSize / kGrid);

  int GridIndex(float x, float z) const {
    const int ix = static_cast<int>(std::floor((x + LevelLayoutLoader::kGroundHalfSize) / kGrid));
    const int iz = static_cast<int>(std::floor((z + LevelLayoutLoader::kGroundHalfSize) / kGrid));
    if (ix < 0 || iz < 0 || ix >= kGridSide || iz >= kGridSide) return -1;
    return iz * kGridSide + ix;
  }

  // Distance on the ground from every cell to the bay going round what stands in the way, for
  // the car's centre, which never comes nearer anything than half the car's width. Without it
  // the search fills the whole dead end behind a wall that stands between spawn and bay.
  void FillDistances() {
    const int cells = kGridSide * kGridSide;
    std::vector<bool> blocked(static_cast<size_t>(cells), false);
    for (int i = 0; i < cells; ++i) {
      const glm::vec2 c{(static_cast<float>(i % kGridSide) + 0.5f) * kGrid - LevelLayoutLoader::kGroundHalfSize,
                        (static_cast<float>(i / kGridSide) + 0.5f) * kGrid - LevelLayoutLoader::kGroundHalfSize};
      const Box2 probe = Box2::Make(c, 0.f, glm::vec2(kCar.x * 0.5f));
      for (const Box2& b : blockers_) {
        if (glm::distance(c, b.centre) < b.radius() + kCar.x && Penetration(probe, b) > 0.f) {
          blocked[static_cast<size_t>(i)] = true;
          break;
        }
      }
    }
    distance_.assign(static_cast<size_t>(cells), 1e9f);
    const int goal = GridIndex(bay_.x, bay_.z);
    if (goal < 0) return;
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    distance_[static_cast<size_t>(goal)] = 0.f;
    open.push({0.f, goal});
    while (!open.empty()) {
      const auto [d, at] = open.top();
      open.pop();
      if (d > distance_[static_cast<size_t>(at)]) continue;
      const int ax = at % kGridSide, az = at / kGridSide;
      for (int dz = -1; dz <= 1; ++dz) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = ax + dx, nz = az + dz;
          if ((dx == 0 && dz == 0) || nx < 0 || nz < 0 || nx >= kGridSide || nz >= kGridSide) continue;
          const auto next = static_cast<size_t>(nz * kGridSide + nx);
          if (blocked[next]) continue;
          const float nd = d + kGrid * ((dx != 0 && dz != 0) ? 1.4142f : 1.f);
          if (nd < distance_[next]) {
            distance_[next] = nd;
            open.push({nd, static_cast<int>(next)});
          }
        }
      }
    }
  }

  float Heuristic(const Pose& p) const {
    float d = glm::distance(glm::vec2(p.x, p.z), glm::vec2(bay_.x, bay_.z));
    const int cell = GridIndex(p.x, p.z);
    if (cell >= 0 && distance_[static_cast<size_t>(cell)] < 1e8f) d = std::max(d, distance_[static_cast<size_t>(cell)]);
    return d + 0.5f * options_.turnRadius * std::abs(WrapAngle(p.heading - bay_.heading));
  }

  uint64_t Cell(const Pose& p) const {
    const auto ix = static_cast<int64_t>(std::lround(p.x / options_.cell)) + 100000;
    const auto iz = static_cast<int64_t>(std::lround(p.z / options_.cell)) + 100000;
    const float turn = (p.heading + kPi) / (2.f * kPi) * static_cast<float>(options_.headingBins);
    const auto ih = static_cast<int64_t>(std::lround(turn)) % options_.headingBins;
    return (static_cast<uint64_t>(ix) << 40) | (static_cast<uint64_t>(iz) << 16) | static_cast<uint64_t>(ih);
  }

  // Walks back from the last node: the path's length and how often the gear changes.
  template <typename Nodes>
  PlanResult Finish(const Nodes& nodes, PlanResult result, float lastMove) const {
    result.found = true;
    result.end = nodes.back().pose;
    result.length = lastMove;
    int previous = 0;
    bool first = true;
    for (int i = static_cast<int>(nodes.size()) - 1; nodes[static_cast<size_t>(i)].parent >= 0;
         i = nodes[static_cast<size_t>(i)].parent) {
      const int direction = nodes[static_cast<size_t>(i)].direction;
      if (!first) result.length += options_.step;
      if (!first && direction != previous) ++result.directionChanges;
      if (direction < 0) ++result.reverseMoves;
      previous = direction;
      first = false;
    }
    return result;
  }

  PlanOptions options_;
  std::vector<Box2> blockers_;
  std::vector<Box2> corners_;
  Box2 frontSensor_, backSensor_;
  Pose bay_;
  glm::vec2 baySize_{0.f};
  std::vector<float> distance_;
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
  const PlanOptions options;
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
  const ReachPlanner planner(l, PlanOptions{});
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
  PlanOptions forwardOnly;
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
  PlanOptions options;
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
  PlanOptions forwardOnly;
  forwardOnly.allowReverse = false;
  forwardOnly.maxExpansions = 40000;
  EXPECT_FALSE(ReachPlanner(l, forwardOnly).Search(FromLayout(l.spawn)).found);
  const PlanResult r = ReachPlanner(l, PlanOptions{}).Search(FromLayout(l.spawn));
  ASSERT_TRUE(r.found);
  EXPECT_GT(r.reverseMoves, 0);
  EXPECT_EQ(r.directionChanges, 0);
}

}  // namespace
