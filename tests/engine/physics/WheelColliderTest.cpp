/*
 * Puts the test car from MakeCar on flat or tilted ground, or in the air, and checks the wheels
 * through their sprung masses, ground hits, rpm and poses. Forward is +Z and right is +X, with
 * wheels 0 and 1 in front. Tests on the ground usually let the suspension settle for a second or
 * more before they measure, since the first moments would mix in the landing. Motor, brake and
 * steering inputs are fields that keep their value until changed, so a test that ends one phase
 * has to reset them itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/physics/WheelCollider.h"
#include "engine/physics/PhysicsTestKit.h"

using namespace physicstest;
using engine::WheelHit;

namespace {

// A slope of the given grade (rise over run) that falls towards +Z.
glm::quat Slope(float grade) { return glm::angleAxis(std::atan(grade), glm::vec3(1, 0, 0)); }

// Largest distance the body's origin strays from where it was at the start, sampled every frame.
// Kept awake, the tyres alone must hold it; otherwise it may fall asleep.
float Wander(Scene& s, engine::RigidBody* body, double seconds, bool keepAwake = false) {
  const glm::vec3 start = body->transform()->position();
  float worst = 0.f;
  // The small margin keeps rounding in the summed frame times from adding one more frame at the
  // end.
  const double end = s.world().time().time + seconds - 1e-9;
  while (s.world().time().time < end) {
    // Repeated before every frame: a sleeping body stands still by itself, which would hide tyres
    // that creep.
    if (keepAwake) body->WakeUp();
    s.tw.Frames(1);
    // The maximum is kept rather than the final distance, so a car that drifts off and comes back
    // is still caught.
    worst = std::max(worst, glm::length(body->transform()->position() - start));
  }
  return worst;
}

}  // namespace

// No ground is built and no frame runs: the shares follow from mass and wheel layout alone, here
// 1200 / 4 = 300 kg.
TEST(WheelSprungMass, SymmetricCarCarriesAQuarterPerWheel) {
  Scene s;
  Car car = MakeCar(s.world(), {0, Car::kRideHeight, 0});
  for (auto* w : car.wheel) EXPECT_NEAR(w->sprungMass(), 300.f, 1e-3f);
}

// Checks two rules of statics: the shares add up to the mass, and their moments about the centre
// of mass cancel. With the centre 0.7 m forward and axles at ±1.4, the front pair carries (0.7 +
// 1.4) / 2.8 = 75%, or 900 of 1200 kg.
TEST(WheelSprungMass, SplitFollowsCentreOfMassAndMass) {
  Scene s;
  Car car = MakeCar(s.world(), {0, Car::kRideHeight, 0});
  struct Case {
    float mass;
    glm::vec3 com;
  } cases[] = {{1200.f, {0.f, 0.f, 0.7f}}, {1500.f, {0.2f, -0.2f, -0.3f}}, {800.f, {-0.3f, 0.1f, 0.5f}}};
  for (const auto& c : cases) {
    // No frame runs between these setters and the reads below, so the shares must follow a new
    // mass or centre at once.
    car.body->setMass(c.mass);
    car.body->setCenterOfMass(c.com);
    float sum = 0.f;
    glm::vec2 moment(0.f);
    for (auto* w : car.wheel) {
      const float m = w->sprungMass();
      EXPECT_GE(m, 0.f);
      sum += m;
      // The wheels are direct children of the body's object, so their local positions and the
      // centre of mass share one frame. Height is left out, as it does not affect the split.
      const glm::vec3 p = w->transform()->localPosition();
      moment += m * glm::vec2(p.x - c.com.x, p.z - c.com.z);
    }
    EXPECT_NEAR(sum, c.mass, 1e-2f * c.mass / 1000.f);
    // The wheels' centre of load sits under the centre of mass.
    EXPECT_NEAR(moment.x / sum, 0.f, 1e-3f);
    EXPECT_NEAR(moment.y / sum, 0.f, 1e-3f);
  }
  // Centre of mass forward: the front pair carries more.
  car.body->setCenterOfMass({0.f, 0.f, 0.7f});
  EXPECT_GT(car.wheel[0]->sprungMass(), car.wheel[2]->sprungMass());
  EXPECT_NEAR(car.wheel[0]->sprungMass(), car.wheel[1]->sprungMass(), 1e-3f);
}

TEST(WheelSprungMass, DisabledWheelGivesItsShareToTheOthers) {
  Scene s;
  Car car = MakeCar(s.world(), {0, Car::kRideHeight, 0});
  car.wheel[3]->setEnabled(false);
  float sum = 0.f;
  for (int i = 0; i < 3; ++i) sum += car.wheel[i]->sprungMass();
  EXPECT_NEAR(sum, 1200.f, 0.05f);
  EXPECT_FLOAT_EQ(car.wheel[3]->sprungMass(), 0.f);
}

// At ride height 0.8 the wheel mounts are at 0.5, which is the 0.35 radius plus half of the 0.3 m
// travel. The drop of 5 cm makes the springs find that point themselves.
TEST(WheelRest, SettlesAtTheSuspensionRestPoint) {
  Scene s;
  Ground(s.world());
  Car car = MakeCar(s.world(), {0, Car::kRideHeight + 0.05f, 0});
  s.Run(3.0);
  EXPECT_NEAR(car.body->transform()->position().y, Car::kRideHeight, 0.01f);
  for (auto* w : car.wheel) {
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_NEAR(hit.force, 300.f * 9.81f, 300.f * 9.81f * 0.02f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
    EXPECT_EQ(hit.collider->gameObject()->name(), "Ground");
  }
}

struct RestCase {
  const char* name;
  float grade;
  // Locks wheels 2 and 3 only; the front pair stays free to roll, so on a slope the rear tyres
  // hold the whole car.
  bool rearLocked;
  bool keepAwake;
};

class WheelRestTest : public ::testing::TestWithParam<RestCase> {};

// Parked for ten seconds after settling: less than a millimetre of movement, and the slips
// read zero so that skid marks end.
TEST_P(WheelRestTest, ParkedCarDoesNotCreep) {
  const RestCase c = GetParam();
  Scene s;
  const glm::quat tilt = Slope(c.grade);
  Ground(s.world(), tilt);
  // The tilted ground passes through the origin, so rotating the offset places the car 2 cm above
  // ride height along the slope's normal, not straight up.
  Car car = MakeCar(s.world(), tilt * glm::vec3(0, Car::kRideHeight + 0.02f, 0), tilt);
  if (c.rearLocked) car.Brake(kLock, 2, 4);
  s.Run(3.0);
  EXPECT_LT(Wander(s, car.body, 10.0, c.keepAwake), 1e-3f) << c.name;
  for (auto* w : car.wheel) {
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    // Exact zero, not merely small: a tiny leftover slip would fail here.
    EXPECT_EQ(hit.forwardSlip, 0.f);
    EXPECT_EQ(hit.sidewaysSlip, 0.f);
  }
}

// Slopes appear only with the rear locked, since a car on free wheels rolls away. At 20% the
// downhill pull is about 1200 · 9.81 · 0.196 = 2300 N.
INSTANTIATE_TEST_SUITE_P(Parked, WheelRestTest,
                         ::testing::Values(RestCase{"flat, free wheels", 0.f, false, false},
                                           RestCase{"flat, rear locked", 0.f, true, false},
                                           RestCase{"10% slope, rear locked", 0.1f, true, false},
                                           RestCase{"20% slope, rear locked", 0.2f, true, false},
                                           RestCase{"flat, free wheels, awake", 0.f, false, true},
                                           RestCase{"10% slope, rear locked, awake", 0.1f, true, true},
                                           RestCase{"20% slope, rear locked, awake", 0.2f, true, true}));

TEST(WheelRest, FreeWheelsRollDownASlope) {
  Scene s;
  const glm::quat tilt = Slope(0.1f);
  Ground(s.world(), tilt);
  Car car = MakeCar(s.world(), tilt * glm::vec3(0, Car::kRideHeight + 0.02f, 0), tilt);
  s.Run(4.0);
  // Downhill is +Z: gravity wins over rolling resistance.
  EXPECT_GT(car.body->velocity().z, 0.5f);
}

TEST(WheelRest, ReleasingTheBrakeOnASlopeWakesTheCar) {
  Scene s;
  const glm::quat tilt = Slope(0.1f);
  Ground(s.world(), tilt);
  Car car = MakeCar(s.world(), tilt * glm::vec3(0, Car::kRideHeight + 0.02f, 0), tilt);
  car.Brake(kLock, 2, 4);
  s.Run(6.0);
  // Required, not just expected: with the car still awake, the rest would say nothing about waking
  // it.
  ASSERT_TRUE(car.body->isSleeping());
  const float z = car.body->transform()->position().z;
  // Brake() merely writes a field on the wheels and calls nothing on the body, so the simulation
  // has to notice the change by itself.
  car.Brake(0.f, 2, 4);
  s.Run(3.0);
  EXPECT_GT(car.body->transform()->position().z, z + 0.3f);
}

TEST(WheelDrive, MotorTorqueAcceleratesWithPositiveSlip) {
  Scene s;
  Ground(s.world());
  Car car = MakeCar(s.world(), {0, Car::kRideHeight, 0});
  s.Run(2.0);
  car.Drive(300.f);
  float maxSlip = 0.f;
  for (int i = 0; i < 120; ++i) {
    s.tw.Frames(1);
    WheelHit hit;
    ASSERT_TRUE(car.wheel[0]->GetGroundHit(hit));
    maxSlip = std::max(maxSlip, hit.forwardSlip);
    EXPECT_GE(hit.forwardSlip, 0.f);
  }
  EXPECT_GT(maxSlip, 0.f);
  // 1200 N·m over 0.35 m is about 3400 N, some 2.9 m/s² on 1200 kg.
  const float v = car.body->velocity().z;
  // Two seconds at 2.9 m/s² would give 5.7 m/s; the band allows for torque spent on spinning up
  // the wheels and for other losses.
  EXPECT_GT(v, 4.f);
  EXPECT_LT(v, 7.f);
  EXPECT_NEAR(car.body->velocity().x, 0.f, 0.05f);
  EXPECT_GT(car.wheel[0]->rpm(), 0.f);
  // Rim speed matches the road closely while gripping.
  EXPECT_NEAR(car.wheel[0]->rpm() * glm::two_pi<float>() / 60.f * 0.35f, v, 0.1f * v);
}

TEST(WheelDrive, ReverseTorqueDrivesBackwards) {
  Scene s;
  Ground(s.world());
  Car car = MakeCar(s.world(), {0, Car::kRideHeight, 0});
  s.Run(2.0);
  // Four times 140 N·m over 0.35 m is 1600 N, so about 1.3 m/s² backwards.
  car.Drive(-140.f);
  s.Run(2.0);
  EXPECT_LT(car.body->velocity().z, -0.5f);
  EXPECT_LT(car.wheel[2]->rpm(), 0.f);
}

TEST(WheelDrive, LockedWheelsSkidWithNegativeSlipAndStop) {
  Scene s;
  Ground(s.world());
  Car car = MakeCar(s.world(), {0, Car::kRideHeight, 0});
  s.Run(1.0);
  car.Drive(600.f);
  s.Run(4.0);
  ASSERT_GT(car.body->velocity().z, 10.f);
  car.Drive(0.f);
  car.Brake(kLock);
  // Three frames are 0.05 s: long enough for the brake to stop the wheels, while the car still
  // moves fast and the slip is that of a skid.
  s.tw.Frames(3);
  WheelHit hit;
  ASSERT_TRUE(car.wheel[0]->GetGroundHit(hit));
  EXPECT_LT(hit.forwardSlip, -0.9f);
  EXPECT_FLOAT_EQ(car.wheel[0]->rpm(), 0.f);
  s.Run(6.0);
  EXPECT_LT(glm::length(car.body->velocity()), 0.01f);
  ASSERT_TRUE(car.wheel[0]->GetGroundHit(hit));
  EXPECT_EQ(hit.forwardSlip, 0.f);
}

TEST(WheelDrive, RollingWithoutTorqueSlowsGently) {
  Scene s;
  Ground(s.world());
  Car car = MakeCar(s.world(), {0, Car::kRideHeight, 0});
  s.Run(1.0);
  car.Drive(400.f);
  s.Run(3.0);
  car.Drive(0.f);
  s.Run(1.0);
  // Taken a second after the motor is cut, so that what remains of the drive phase does not blur
  // the comparison.
  const float v1 = car.body->velocity().z;
  s.Run(3.0);
  const float v4 = car.body->velocity().z;
  EXPECT_LT(v4, v1);         // it does slow down
  EXPECT_GT(v4, 0.9f * v1);  // but only a little: no brake, no engine
  WheelHit hit;
  ASSERT_TRUE(car.wheel[2]->GetGroundHit(hit));
  EXPECT_LT(std::fabs(hit.forwardSlip), 0.01f);
}

TEST(WheelDrive, SteeredFrontWheelsTurnTheCarRightForPositiveAngles) {
  Scene s;
  Ground(s.world());
  Car car = MakeCar(s.world(), {0, Car::kRideHeight, 0});
  s.Run(1.0);
  car.Drive(200.f);
  car.wheel[0]->steerAngle = car.wheel[1]->steerAngle = 20.f;
  s.Run(3.0);
  EXPECT_GT(car.body->transform()->position().x, 0.5f);
  EXPECT_GT(car.body->transform()->forward().x, 0.1f);
}

TEST(WheelAir, AirborneWheelReportsNoGround) {
  Scene s;
  Ground(s.world());
  Car car = MakeCar(s.world(), {0, 20.f, 0});
  s.tw.Frames(2);
  for (auto* w : car.wheel) {
    EXPECT_FALSE(w->isGrounded());
    WheelHit hit;
    // Filled with junk first, to show that GetGroundHit clears the result even when it returns
    // false.
    hit.normal = glm::vec3(1.f);
    hit.forwardSlip = 3.f;
    EXPECT_FALSE(w->GetGroundHit(hit));
    EXPECT_EQ(hit.normal, glm::vec3(0.f));
    EXPECT_EQ(hit.forwardSlip, 0.f);
    EXPECT_EQ(hit.collider, nullptr);
  }
}

TEST(WheelAir, FreeSpinningWheelTakesDriveAndBrake) {
  Scene s;
  Car car = MakeCar(s.world(), {0, 50.f, 0});
  car.body->setUseGravity(false);
  car.Drive(50.f, 0, 1);
  s.Run(0.5);
  const float spun = car.wheel[0]->rpm();
  EXPECT_GT(spun, 100.f);
  car.Drive(0.f, 0, 1);
  // Half a second at 50 N·m is undone by 40 N·m in at most about 0.63 s, so the 60 frames below
  // are enough to reach zero.
  car.Brake(40.f, 0, 1);
  float last = spun;
  for (int i = 0; i < 60; ++i) {
    s.tw.Frames(1);
    EXPECT_LE(car.wheel[0]->rpm(), last);
    EXPECT_GE(car.wheel[0]->rpm(), 0.f);  // the brake never turns it backwards
    last = car.wheel[0]->rpm();
  }
  EXPECT_EQ(last, 0.f);
}

TEST(WheelPose, FollowsSuspensionSteerAndSpin) {
  Scene s;
  Ground(s.world());
  Car car = MakeCar(s.world(), {0, Car::kRideHeight, 0});
  s.Run(2.0);
  glm::vec3 pos;
  glm::quat rot;
  auto* w = car.wheel[0];
  const glm::vec3 hardpoint = w->transform()->position();
  w->GetWorldPose(pos, rot);
  EXPECT_NEAR(pos.y, hardpoint.y - 0.15f, 0.01f);  // rest point: half the travel
  EXPECT_NEAR(pos.x, hardpoint.x, 1e-4f);

  w->steerAngle = 30.f;
  w->GetWorldPose(pos, rot);
  // Spin about the axle tips this vector up or down but scales its x and z alike, so atan2 yields
  // the steer angle alone while the spin stays under a quarter turn.
  const glm::vec3 axle = rot * glm::vec3(0, 0, 1);
  EXPECT_NEAR(std::atan2(axle.x, axle.z), glm::radians(30.f), 1e-3f);
  w->steerAngle = 0.f;

  // Lifted clear of the ground the wheel hangs at full droop.
  car.body->transform()->setPosition({0, 5.f, 0});
  s.tw.Frames(1);
  // Read again because the car was moved; the earlier hardpoint belongs to the old pose.
  const glm::vec3 hp2 = w->transform()->position();
  w->GetWorldPose(pos, rot);
  EXPECT_NEAR(pos.y, hp2.y - 0.3f, 1e-4f);
}

TEST(WheelPose, RollingWheelSpinsForwardAboutItsAxle) {
  Scene s;
  Ground(s.world());
  Car car = MakeCar(s.world(), {0, Car::kRideHeight, 0});
  s.Run(1.0);
  car.Drive(200.f);
  s.Run(1.0);
  glm::vec3 pos;
  glm::quat before, after;
  s.tw.Frames(1);
  car.wheel[2]->GetWorldPose(pos, before);
  s.tw.Frames(1);
  car.wheel[2]->GetWorldPose(pos, after);
  // A small positive turn about the axle (+X): the top of the wheel moves forward.
  const glm::quat d = glm::inverse(before) * after;
  // q and -q are the same rotation, and the product of x and w has the same sign for both, so this
  // tests the direction of the turn whichever one comes out.
  EXPECT_GT(d.x * d.w, 1e-4f);
  EXPECT_NEAR(d.y, 0.f, 1e-3f);
  EXPECT_NEAR(d.z, 0.f, 1e-3f);
}

TEST(WheelKinematic, FrozenCarStaysPutAndResumes) {
  Scene s;
  Ground(s.world());
  Car car = MakeCar(s.world(), {0, Car::kRideHeight, 0});
  s.Run(1.0);
  car.Drive(300.f);
  s.Run(1.0);
  // The motor torque stays set throughout, so the car must hold still against it and pull away
  // once it is dynamic again.
  car.body->setKinematic(true);
  const glm::vec3 at = car.body->transform()->position();
  s.Run(2.0);
  EXPECT_LT(glm::length(car.body->transform()->position() - at), 1e-5f);
  car.body->setKinematic(false);
  EXPECT_EQ(car.body->velocity(), glm::vec3(0.f));
  s.Run(1.0);
  EXPECT_GT(car.body->velocity().z, 1.f);  // the engine still pulls
}
