// The shipped vehicles on the real simulation, driven through Move on every fixed step at 60
// frames per second. Figures (time to 40 mph, turning circles) are printed and recorded as test
// properties.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "game/vehicle/CarAudio.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Trailer.h"
#include "support/TestWorld.h"
#include "VehicleTestKit.h"

using game::CarController;
using game::VehicleType;

namespace {

constexpr float kMphPerMs = 2.23693629f;

const char* ClassName(VehicleType t) { return t == VehicleType::Car ? "car" : t == VehicleType::Bus ? "bus" : "truck"; }

float Yaw(const engine::Transform& t) {
  const glm::vec3 f = t.forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

// Signed difference of two headings, -180..180.
float HeadingDelta(float a, float b) {
  float d = std::fmod(a - b + 540.f, 360.f) - 180.f;
  return d;
}

class Driving : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  // A new world with its own physics; the old world goes first, while its physics still exists.
  void Fresh(float dt = 1.f / 60.f) {
    world_.reset();
    physics_ = std::make_unique<engine::PhysicsWorld>();
    world_ = std::make_unique<testsupport::TestWorld>(dt);
    tw()->AddSystem(physics_.get());
    groundTilt_ = glm::quat(1.f, 0.f, 0.f, 0.f);
  }
  testsupport::TestWorld& tw() const { return *world_; }

  // A large flat (or tilted, by slope = rise over run about the x axis) road surface whose top
  // passes through the origin. Kept to a size the wheels' ground test handles well: a single
  // box of several kilometres loses wheel contacts.
  void Ground(float slope = 0.f, float length = 600.f) {
    engine::GameObject* g = tw()->CreateGameObject("Ground");
    g->setTag("Road");
    const glm::quat tilt = glm::angleAxis(-std::atan(slope), glm::vec3(1.f, 0.f, 0.f));
    g->transform()->SetPositionAndRotation(tilt * glm::vec3(0.f, -0.5f, 0.f), tilt);
    g->AddComponent<engine::BoxCollider>()->setSize({600.f, 1.f, length});
    groundTilt_ = tilt;
  }

  void Spawn(const game::VehicleTuning& tuning, float yaw = 0.f, float z = 0.f) {
    built_ = vehicletest::Spawn(tw().world(), tuning, groundTilt_ * glm::vec3(0.f, 0.05f, z), 0.f);
    built_.body->transform()->setRotation(groundTilt_ * glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
    if (built_.trailer) {
      // Re-place the trailer on the hitch after the body was turned.
      const auto& t = *tuning.trailer;
      const glm::quat rot = built_.body->transform()->rotation();
      built_.trailer->transform()->SetPositionAndRotation(
          built_.body->transform()->TransformPoint(t.hitchOnTruck) - rot * t.hitchOnTrailer, rot);
    }
    driver_ = built_.body->AddComponent<vehicletest::Driver>();
    car_ = built_.body->GetComponent<CarController>();
    body_ = built_.body->GetComponent<engine::RigidBody>();
  }

  // Steps whole frames until done() or the time runs out; returns the simulated seconds.
  double Run(double maxSeconds, const std::function<bool()>& done = [] { return false; }) {
    const double start = tw()->time().time;
    while (tw()->time().time - start < maxSeconds) {
      tw().Frames(1);
      if (done()) break;
    }
    return tw()->time().time - start;
  }
  // Over the ground: the bounce of the springs does not count.
  float SpeedMs() const {
    const glm::vec3 v = body_->velocity();
    return glm::length(glm::vec2(v.x, v.z));
  }
  float ForwardSpeed() const { return glm::dot(body_->velocity(), built_.body->transform()->forward()); }
  // Throttle on and off around a target forward speed.
  void Cruise(float target) {
    driver_->accel = ForwardSpeed() < target ? 0.4f : 0.f;
  }
  void Report(const std::string& key, double value) {
    RecordProperty(key, std::to_string(value));
    std::printf("[ figure   ] %s = %.4g\n", key.c_str(), value);
  }
  int SkidObjects() const {
    int n = 0;
    for (auto& o : tw()->objects()) n += (!o->destroyed() && o->name() == "skid") ? 1 : 0;
    return n;
  }

  std::unique_ptr<engine::PhysicsWorld> physics_;
  std::unique_ptr<testsupport::TestWorld> world_;  // declared after physics_: destroyed first
  glm::quat groundTilt_{1.f, 0.f, 0.f, 0.f};
  game::BuiltVehicle built_;
  vehicletest::Driver* driver_ = nullptr;
  CarController* car_ = nullptr;
  engine::RigidBody* body_ = nullptr;
};

TEST_F(Driving, HandbrakeHoldsTheCarOnFlatGroundAndOnATenPercentSlope) {
  struct Case {
    float slope;
    float yaw;  // 0 faces up the slope, 180 down it
  };
  const Case cases[] = {{0.f, 0.f}, {0.1f, 0.f}, {0.1f, 180.f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "slope " << c.slope << " facing " << c.yaw);
    Fresh();
    Ground(c.slope);
    Spawn(vehicletest::Shipped(VehicleType::Car), c.yaw);
    driver_->handbrake = 1.f;
    Run(2.0);  // settle on the springs
    const glm::vec3 start = body_->position();
    Run(10.0);
    const float moved = glm::length(body_->position() - start);
    EXPECT_LT(moved, 0.01f);
    Report(std::string("handbrake_drift_m_slope_") + std::to_string(c.slope) + "_yaw_" + std::to_string(c.yaw),
           moved);
    EXPECT_EQ(SkidObjects(), 0);
  }
}

// Every car of the catalogue, whatever its shape and wheels: it settles level on all four
// wheels with its body clear of the road, drives off, and backs up.
TEST_F(Driving, EveryCarSitsOnItsWheelsAndDrivesBothWays) {
  const auto all =
      game::VehicleDataLoader::LoadDirectory(std::filesystem::path(BAYMARK_SOURCE_DATA_DIR) / "vehicles");
  for (const auto& tuning : all) {
    if (tuning.vehicleClass != VehicleType::Car) continue;
    SCOPED_TRACE(tuning.name);
    Fresh();
    Ground();
    Spawn(tuning);
    Run(2.0);
    for (auto& wheel : car_->Wheel_Colliders) EXPECT_TRUE(wheel->isGrounded());
    const glm::vec3 up = built_.body->transform()->up();
    EXPECT_GT(up.y, 0.999f) << "tilted on its springs";
    const float bodyBottom = built_.body->transform()->position().y + tuning.body.clearance;
    EXPECT_GT(bodyBottom, 0.03f) << "body on the road";
    driver_->accel = 1.f;
    Run(3.0);
    EXPECT_GT(ForwardSpeed(), 5.f);
    driver_->accel = 0.f;
    driver_->footbrake = -1.f;  // brakes to a stop, then reverses
    Run(12.0, [&] { return ForwardSpeed() < -1.f; });
    EXPECT_LT(ForwardSpeed(), -1.f) << "does not back up";
  }
}

TEST_F(Driving, FullThrottleShiftsUpInOrderAndReaches40Mph) {
  Ground(0.f, 1500.f);
  Spawn(vehicletest::Shipped(VehicleType::Car), 0.f, -700.f);
  Run(1.0);
  auto* audio = built_.body->GetComponent<game::CarAudio>();
  driver_->accel = 1.f;
  const double start = tw()->time().time;
  double t40 = -1.0;
  int gear = car_->m_GearNum;
  std::vector<std::pair<int, double>> shifts;
  float peakPitch = 0.f;
  float topMph = 0.f;
  // Until the end of the strip: about 30 s at this car's pace.
  Run(30.0, [&] {
    topMph = std::max(topMph, car_->CurrentSpeed());
    if (t40 < 0.0 && car_->CurrentSpeed() >= 40.f) t40 = tw()->time().time - start;
    if (car_->m_GearNum != gear) {
      EXPECT_EQ(car_->m_GearNum, gear + 1) << "gears are taken one at a time, upwards";
      gear = car_->m_GearNum;
      shifts.emplace_back(gear, tw()->time().time - start);
    }
    peakPitch = std::max(peakPitch, audio->audioSource->pitch);
    return built_.body->transform()->position().z > 700.f;
  });
  ASSERT_GT(t40, 0.0) << "never reached 40 mph; top " << topMph;
  Report("car_seconds_to_40_mph", t40);
  Report("car_top_mph_on_the_strip", topMph);
  for (auto& [g, t] : shifts) Report("car_seconds_to_gear_" + std::to_string(g), t);
  // Gear k is left above 40·(k+1) mph: the first shift waits for 40 mph, the second for 80.
  ASSERT_GE(shifts.size(), 2u);
  EXPECT_GT(shifts[0].second, t40);
  EXPECT_EQ(shifts.size(), static_cast<size_t>(std::min(4, static_cast<int>(topMph / 40.f))));
  EXPECT_GT(peakPitch, 2.f);  // the engine note rose with the revs
}

// Full throttle through the first shifts at 30, 60 and 240 frames per second: the drive and
// the gear box run on the fixed step, so every rate ends in the same place in the same gear.
TEST_F(Driving, FullThrottleEndsTheSameAtAnyFrameRate) {
  struct End {
    glm::vec3 position;
    float yaw;
    int gear;
  };
  auto drive = [&](float dt) {
    Fresh(dt);
    Ground(0.f, 1500.f);
    Spawn(vehicletest::Shipped(VehicleType::Car), 0.f, -700.f);
    // Controls change between frames; the fixed step they first act on is the same at every rate.
    auto until = [&](double fixedTime) {
      while (tw()->time().fixedTime < fixedTime - 1e-6) tw().Frames(1);
    };
    until(1.0);
    driver_->accel = 1.f;
    driver_->steering = 0.1f;
    until(16.0);
    return End{built_.body->transform()->position(), Yaw(*built_.body->transform()), car_->m_GearNum};
  };
  const End at30 = drive(1.f / 30.f);
  ASSERT_GE(at30.gear, 1) << "past the first shift";
  for (float dt : {1.f / 60.f, 1.f / 240.f}) {
    SCOPED_TRACE(1.f / dt);
    const End e = drive(dt);
    EXPECT_EQ(e.gear, at30.gear);
    EXPECT_LT(glm::distance(e.position, at30.position), 0.05f);
    EXPECT_LT(std::abs(HeadingDelta(e.yaw, at30.yaw)), 1.f);
  }
}

TEST_F(Driving, ReleasingThePedalsCoastsToAStop) {
  Ground();
  Spawn(vehicletest::Shipped(VehicleType::Car));
  Run(1.0);
  driver_->accel = 1.f;
  Run(10.0, [&] { return car_->CurrentSpeed() > 20.f; });
  ASSERT_GT(car_->CurrentSpeed(), 20.f);
  driver_->accel = 0.f;
  // Sampled once a second, the speed only ever falls.
  float lastSample = SpeedMs();
  int frame = 0;
  bool slowing = true;
  const double t = Run(60.0, [&] {
    const float s = SpeedMs();
    if (++frame % 60 == 0) {
      if (s > lastSample + 0.01f) {
        slowing = false;
        std::printf("speed rose from %.3f to %.3f m/s at frame %d\n", lastSample, s, frame);
      }
      lastSample = s;
    }
    return s < 0.05f;
  });
  EXPECT_TRUE(slowing);
  EXPECT_LT(SpeedMs(), 0.05f) << "still rolling after " << t << " s";
  Report("car_seconds_to_coast_to_rest_from_20_mph", t);
  // And it stays at rest.
  const glm::vec3 p = body_->position();
  Run(3.0);
  EXPECT_LT(glm::length(body_->position() - p), 0.02f);
}

TEST_F(Driving, ReversePedalDrivesBackwards) {
  Ground();
  Spawn(vehicletest::Shipped(VehicleType::Car));
  Run(1.0);
  const glm::vec3 start = body_->position();
  driver_->footbrake = -1.f;
  Run(4.0);
  EXPECT_LT(ForwardSpeed(), -1.f);
  const glm::vec3 moved = body_->position() - start;
  EXPECT_LT(glm::dot(moved, built_.body->transform()->forward()), -2.f);
  for (auto& w : car_->Wheel_Colliders) EXPECT_FLOAT_EQ(w->motorTorque, -car_->ReverseTorque);
  // The handbrake then stops it.
  driver_->footbrake = 0.f;
  driver_->handbrake = 1.f;
  Run(6.0);
  EXPECT_LT(SpeedMs(), 0.05f);
}

TEST_F(Driving, HardCorneringOnTheRoadLaysSkidMarksThatClearAwayLater) {
  Ground();
  Spawn(vehicletest::Shipped(VehicleType::Car), 0.f, -200.f);
  Run(1.0);
  driver_->accel = 1.f;
  Run(10.0, [&] { return car_->CurrentSpeed() > 35.f; });
  driver_->accel = 0.f;
  driver_->steering = 1.f;
  EXPECT_FALSE(car_->Skidding()) << "straight ahead at speed";
  int most = 0;
  bool dust = false;
  bool skidding = false;
  Run(3.0, [&] {
    most = std::max(most, SkidObjects());
    skidding = skidding || car_->Skidding();
    for (auto& o : tw()->objects()) dust = dust || (!o->destroyed() && o->name() == "RoadDust");
    return false;
  });
  EXPECT_GT(most, 0);
  EXPECT_TRUE(skidding) << "the drive model reports the skid its wheels lay";
  EXPECT_TRUE(dust) << "the ground is tagged Road";
  int freeMarks = 0;
  for (auto& o : tw()->objects()) {
    if (!o->destroyed() && o->name() == "skid" && o->transform()->parent() == nullptr) ++freeMarks;
  }
  EXPECT_GT(freeMarks, 0) << "a long skid sets its mark free to lie on the road";
  Report("car_skid_marks_in_a_hard_turn", most);
  // Stopped, the marks lie for a while and then clear away.
  driver_->steering = 0.f;
  driver_->handbrake = 1.f;
  Run(5.0);
  EXPECT_FALSE(car_->Skidding());
  EXPECT_GT(SkidObjects(), 0);
  Run(35.0);
  EXPECT_EQ(SkidObjects(), 0);
}

TEST_F(Driving, SteerHelperTracksYawWhileAllWheelsAreDown) {
  Ground();
  Spawn(vehicletest::Shipped(VehicleType::Car), 40.f);
  Run(2.0);
  EXPECT_NEAR(car_->m_OldRotation, built_.body->transform()->eulerAngles().y, 0.5f);
}

TEST_F(Driving, SteerHelperTurnsTheVelocityWithTheBody) {
  struct Case {
    float helper;
    float yawChange;  // since the last pass [deg]
    float turned;     // expected turn of the velocity [deg]
  };
  const Case cases[] = {{0.f, 5.f, 0.f}, {0.5f, 5.f, 2.5f}, {1.f, 5.f, 5.f}, {1.f, -8.f, -8.f},
                        {1.f, 12.f, 0.f}};  // a jump of 10 or more is the wrap at 360, not a turn
  Ground();
  Spawn(vehicletest::Shipped(VehicleType::Car), 90.f);
  Run(2.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "helper " << c.helper << " yaw change " << c.yawChange);
    car_->m_SteerHelper = c.helper;
    car_->m_OldRotation = built_.body->transform()->eulerAngles().y - c.yawChange;
    const glm::vec3 v0{0.f, 0.f, 4.f};
    body_->setVelocity(v0);
    car_->Move(0.f, 0.f, 0.f, 0.f, false);
    const glm::vec3 v = body_->velocity();
    const float turned = glm::degrees(std::atan2(v.x, v.z));
    EXPECT_NEAR(turned, c.turned, 0.05f);
    EXPECT_NEAR(car_->m_OldRotation, built_.body->transform()->eulerAngles().y, 1e-3f);
  }
}

TEST_F(Driving, TrailerWheelsRollOnTheGround) {
  Ground();
  Spawn(vehicletest::Shipped(VehicleType::Truck));
  Run(2.0);
  auto* trailer = built_.trailer->GetComponent<game::Trailer>();
  for (auto& w : trailer->Wheel_Colliders) EXPECT_FLOAT_EQ(w->motorTorque, game::Trailer::kRollTorque);
  // Lifted clear of the ground, they get none.
  trailer->rigid->setKinematic(true);
  built_.trailer->transform()->setPosition(built_.trailer->transform()->position() + glm::vec3(0.f, 5.f, 0.f));
  Run(0.2);
  for (auto& w : trailer->Wheel_Colliders) EXPECT_FLOAT_EQ(w->motorTorque, 0.f);
}

class TurningCircle : public Driving, public ::testing::WithParamInterface<VehicleType> {};

// Full lock at walking pace for a whole turn; the circle is the one swept by the outer front
// wheel, as turning circles are quoted.
TEST_P(TurningCircle, FitsACarPark) {
  struct Limit {
    VehicleType type;
    float maxDiameter;  // [m]
  };
  const Limit limits[] = {{VehicleType::Car, 12.f}, {VehicleType::Bus, 25.f}, {VehicleType::Truck, 20.f}};
  float limit = 0.f;
  for (auto& l : limits) {
    if (l.type == GetParam()) limit = l.maxDiameter;
  }
  Ground();
  Spawn(vehicletest::Shipped(GetParam()));
  Run(1.5);
  driver_->steering = 1.f;  // to the right: the left front wheel is outside
  engine::Transform* outer = car_->Wheel_Colliders[0]->transform();
  std::vector<glm::vec2> path;
  float turned = 0.f;
  float lastYaw = Yaw(*built_.body->transform());
  Run(120.0, [&] {
    Cruise(1.4f);
    const float yaw = Yaw(*built_.body->transform());
    turned += HeadingDelta(yaw, lastYaw);
    lastYaw = yaw;
    const glm::vec3 p = outer->position();
    path.emplace_back(p.x, p.z);
    return turned >= 360.f;
  });
  ASSERT_GE(turned, 360.f) << "did not come round in two minutes";
  float diameter = 0.f;
  for (size_t i = 0; i < path.size(); i += 4) {
    for (size_t j = i + 1; j < path.size(); j += 4) diameter = std::max(diameter, glm::length(path[i] - path[j]));
  }
  Report(std::string(ClassName(GetParam())) + "_turning_circle_m", diameter);
  EXPECT_LT(diameter, limit);
  EXPECT_GT(diameter, 2.f * glm::length(glm::vec2(vehicletest::Shipped(GetParam()).wheelPositions[0].x, 0.f)));
}

INSTANTIATE_TEST_SUITE_P(Classes, TurningCircle,
                         ::testing::Values(VehicleType::Car, VehicleType::Bus, VehicleType::Truck),
                         [](const auto& info) { return std::string(ClassName(info.param)); });

TEST_F(Driving, TrailerFollowsARightAngleTurnWithoutJackKnifing) {
  Ground();
  Spawn(vehicletest::Shipped(VehicleType::Truck));
  Run(2.0);
  auto hitchAngle = [&] {
    return std::abs(HeadingDelta(Yaw(*built_.body->transform()), Yaw(*built_.trailer->transform())));
  };
  float worst = 0.f;
  // Straight off at parking pace, then full lock until the truck has turned 90 degrees.
  Run(4.0, [&] {
    Cruise(2.5f);
    return false;
  });
  const float startYaw = Yaw(*built_.body->transform());
  driver_->steering = 1.f;
  Run(60.0, [&] {
    Cruise(2.5f);
    worst = std::max(worst, hitchAngle());
    return std::abs(HeadingDelta(Yaw(*built_.body->transform()), startYaw)) >= 90.f;
  });
  ASSERT_GE(std::abs(HeadingDelta(Yaw(*built_.body->transform()), startYaw)), 89.f);
  const float inTurn = hitchAngle();
  driver_->steering = 0.f;
  const double settle = Run(60.0, [&] {
    Cruise(2.5f);
    worst = std::max(worst, hitchAngle());
    return hitchAngle() < 15.f;
  });
  Report("truck_hitch_angle_at_end_of_turn_deg", inTurn);
  Report("truck_worst_hitch_angle_deg", worst);
  Report("truck_seconds_to_straighten_trailer", settle);
  EXPECT_LT(hitchAngle(), 15.f);
  EXPECT_LT(worst, 60.f);
  EXPECT_GT(inTurn, 5.f) << "the trailer should lag in the turn, not be welded on";
}

}  // namespace
