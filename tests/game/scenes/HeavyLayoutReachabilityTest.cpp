// Every bus and truck yard can be driven by every vehicle of its class: the autopilot's
// planner, with the vehicle's own outline and turning radius (a truck with its trailer
// following its hitch), finds a way from the spawn into a pose the bay's sensors accept,
// inside the yard's fence, without touching anything on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "BuildInfo.h"
#include "game/autopilot/PathPlanner.h"
#include "game/scenes/AutopilotMap.h"
#include "game/scenes/LevelLayoutLoader.h"
#include "game/vehicle/VehicleDataLoader.h"

namespace {

using game::AutopilotMap;
using game::LevelLayoutLoader;
using game::LevelRules;
using game::VehicleType;

struct ClassContent {
  std::vector<game::LevelLayout> layouts;
  std::vector<game::VehicleTuning> vehicles;
};

const ClassContent& Shipped(VehicleType type) {
  static const auto load = [](VehicleType t, const char* file) {
    ClassContent c;
    c.layouts = LevelLayoutLoader::LoadFile(std::string(BAYMARK_SOURCE_DATA_DIR "/levels/") + file, nullptr,
                                            LevelRules::For(t));
    for (auto& v : game::VehicleDataLoader::LoadDirectory(BAYMARK_SOURCE_DATA_DIR "/vehicles")) {
      if (v.vehicleClass == t) c.vehicles.push_back(v);
    }
    return c;
  };
  static const ClassContent bus = load(VehicleType::Bus, "bus.json");
  static const ClassContent truck = load(VehicleType::Truck, "truck.json");
  return type == VehicleType::Bus ? bus : truck;
}

struct Case {
  VehicleType type;
  int level;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << (c.type == VehicleType::Bus ? "bus" : "truck") << " level " << c.level;
}

class HeavyLayoutReachability : public ::testing::TestWithParam<Case> {};

TEST_P(HeavyLayoutReachability, EveryVehicleOfTheClassReachesTheBay) {
  const ClassContent& c = Shipped(GetParam().type);
  const game::LevelLayout& l = c.layouts.at(static_cast<size_t>(GetParam().level));
  ASSERT_GE(c.vehicles.size(), 3u) << "the class has three vehicles";
  for (const auto& v : c.vehicles) {
    const game::ParkingMap map = AutopilotMap::ForVehicle(l, v, true);
    const game::PlanResult r = game::PlanPark(map, AutopilotMap::PoseOf(l.spawn), AutopilotMap::TurnRadiusOf(v));
    ASSERT_TRUE(r.found) << v.name << ", level " << l.level << ": no way into the bay within " << r.expansions
                         << " expansions";
    EXPECT_TRUE(map.Parked(r.end)) << v.name;
    EXPECT_FALSE(map.Collides(r.end, 0.f)) << v.name;
    if (v.trailer) {
      EXPECT_EQ(r.reverseMoves, 0) << v.name << ": a trailer is driven in forwards";
    }
    std::cout << v.name << " level " << l.level << ": " << r.length << " m, " << r.directionChanges
              << " direction changes, " << r.expansions << " expansions\n";
  }
}

// The trailer of the plans: its axle is dragged by the hitch without slipping sideways, so on
// a steady turn it settles on the circle of radius sqrt(R^2 + a^2 - L^2) (R the truck's rear
// axle radius, a the hitch ahead of that axle, L the trailer's axle behind the hitch), and
// driven straight it lines up behind the truck.
TEST(TrailerPlans, TheTrailerFollowsItsHitch) {
  game::CarShape shape;
  shape.rearAxle = 1.8f;
  shape.hasTrailer = true;
  shape.hitchAhead = 0.4f;
  shape.trailerAxle = 8.f;
  const float r = 12.f;
  const game::CarPose start{0.f, 0.f, 0.f, 0.f};
  const glm::vec2 rear0 = start.position() - shape.rearAxle * start.forward();
  const glm::vec2 centre = rear0 + r * start.right();
  game::CarPose p = start;
  for (int i = 0; i < 300; ++i) p = game::PathPlanner::Drive(p, 0.75f, 1.f / r, shape);
  const glm::vec2 axle = shape.Hitch(p) - shape.trailerAxle * glm::vec2(std::sin(p.trailer), std::cos(p.trailer));
  EXPECT_NEAR(glm::distance(axle, centre), std::sqrt(r * r + 0.4f * 0.4f - 64.f), 0.05f);
  EXPECT_NEAR(glm::distance(p.position() - shape.rearAxle * p.forward(), centre), r, 1e-2f);

  game::CarPose folded{0.f, 0.f, 0.f, 0.5f};
  for (int i = 0; i < 80; ++i) folded = game::PathPlanner::Drive(folded, 0.5f, 0.f, shape);
  EXPECT_NEAR(game::WrapAngle(folded.heading - folded.trailer), 0.f, 0.02f);
  EXPECT_NEAR(folded.heading, 0.f, 1e-5f);
}

// A trailer folded past what the joint allows is a pose no path may take; its body blocks
// like the truck's, and it is what opens the bay's back sensor.
TEST(TrailerPlans, FoldsBodyAndTailCount) {
  const auto& truck = Shipped(VehicleType::Truck).vehicles.front();
  game::LevelLayout l;
  l.bay = {{0.f, 0.f, 20.f}, 0.f};
  l.baySize = {3.4f, 16.f};
  const glm::vec2 outline = AutopilotMap::OutlineOf(truck);
  game::ParkingMap map = AutopilotMap::ForVehicle(l, truck, false);
  // The rig centred in the bay: the cab stands this far ahead of the bay's centre.
  const float cabAhead = outline.y * 0.5f - truck.body.size.z * 0.5f;
  const game::CarPose parked{0.f, 20.f + cabAhead, 0.f, 0.f};
  EXPECT_TRUE(map.Parked(parked));
  EXPECT_FALSE(map.Parked({0.f, 20.f + cabAhead, 0.f, 0.25f})) << "the trailer swung out of the bay";
  EXPECT_FALSE(map.Collides(parked, 0.f));
  EXPECT_TRUE(map.Collides({0.f, 0.f, 0.f, 1.4f}, 0.f)) << "folded past the joint";
  map.blockers.push_back(game::GroundBox::Make({0.f, 20.f + cabAhead - 9.f}, 0.f, {0.5f, 0.5f}));
  EXPECT_TRUE(map.Collides(parked, 0.f)) << "a cone under the trailer";
}

std::vector<Case> AllCases() {
  std::vector<Case> out;
  for (VehicleType t : {VehicleType::Bus, VehicleType::Truck}) {
    for (int n = 0; n < LevelRules::For(t).levelCount; ++n) out.push_back({t, n});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(, HeavyLayoutReachability, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.type == VehicleType::Bus ? "Bus" : "Truck") +
                                  std::to_string(info.param.level);
                         });

}  // namespace
