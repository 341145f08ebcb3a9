// Rules of the drive model, checked without a physics world: bodies keep the velocity they are
// given and wheels report no ground, so each rule can be set up exactly.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Animator.h"
#include "game/vehicle/CarAudio.h"
#include "game/vehicle/CarController.h"
#include "support/TestWorld.h"
#include "VehicleTestKit.h"

using game::CarController;
using game::CarDriveType;
using game::SpeedType;

namespace {

constexpr float kMph = 1.f / 2.23693629f;  // metres per second in one mile per hour

// Spawns one default car in a fresh world without loading a scene. Tests that depend on a scene
// name or on stored preferences build their own world instead, because those are read when the car
// starts.
class CarControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Preferences outlive a world, so a NightMode left by another test has to go before the car
    // starts.
    engine::Prefs::DeleteAll();
    built_ = vehicletest::Spawn(tw_.world(), vehicletest::DefaultCar());
    // The first frame runs the car's start-up. Until then ready() is false and Move only holds the
    // vehicle.
    tw_.Frames(1);
    car_ = built_.body->GetComponent<CarController>();
    body_ = built_.body->GetComponent<engine::RigidBody>();
    ASSERT_TRUE(car_->ready());
  }
  engine::WheelCollider& Wheel(int i) { return *car_->Wheel_Colliders[static_cast<size_t>(i)]; }
  // Sets the body's velocity directly along world z, so 30 mph is about 13.41 m/s at once, with no
  // acceleration phase.
  void SetSpeedMph(float mph) { body_->setVelocity({0.f, 0.f, mph * kMph}); }

  testsupport::TestWorld tw_;
  game::BuiltVehicle built_;
  CarController* car_ = nullptr;
  engine::RigidBody* body_ = nullptr;
};

// The engine torque of 1400 times the gear ratio of 2 is 2800, shared by four driven wheels: 700
// each at full throttle and 350 at half. The reverse pedal replaces that drive with -140 per
// wheel, even while the accelerator is down.
TEST_F(CarControllerTest, TorquesPerInput) {
  struct Case {
    const char* what;
    bool canControll;
    float accel, footbrake, handbrake;
    float motor[4];
    float brake[4];
    float accelInput, brakeInput;
  };
  // Start-up sets the handbrake torque to FLT_MAX, so this is what the rear pair must receive.
  const float kMax = FLT_MAX;
  const Case cases[] = {
      {"controls off hold the vehicle", false, 1.f, -1.f, 1.f, {0, 0, 0, 0}, {10000, 10000, 10000, 10000}, 0.f, 0.f},
      {"full throttle, gear 0 ratio 2", true, 1.f, 0.f, 0.f, {700, 700, 700, 700}, {0, 0, 0, 0}, 1.f, 0.f},
      {"half throttle", true, 0.5f, 0.f, 0.f, {350, 350, 350, 350}, {0, 0, 0, 0}, 0.5f, 0.f},
      {"throttle is clamped", true, 3.f, 0.f, 0.f, {700, 700, 700, 700}, {0, 0, 0, 0}, 1.f, 0.f},
      {"reverse pedal beats the accelerator", true, 1.f, -1.f, 0.f, {-140, -140, -140, -140}, {0, 0, 0, 0}, 1.f, 1.f},
      {"positive pedal counts as released", true, 1.f, 1.f, 0.f, {700, 700, 700, 700}, {0, 0, 0, 0}, 1.f, 0.f},
      {"nothing pressed rolls freely", true, 0.f, 0.f, 0.f, {0, 0, 0, 0}, {0, 0, 0, 0}, 0.f, 0.f},
      {"handbrake locks the rear pair only", true, 0.f, 0.f, 1.f, {0, 0, 0, 0}, {0, 0, kMax, kMax}, 0.f, 0.f},
      {"handbrake while reversing", true, 0.f, -1.f, 1.f, {-140, -140, -140, -140}, {0, 0, kMax, kMax}, 0.f, 1.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    car_->canControll = c.canControll;
    // 123 matches no expected torque, so a wheel that Move fails to write shows up. It also makes
    // the zero brake values prove that the brake was released, not merely never set.
    for (int i = 0; i < 4; ++i) Wheel(i).brakeTorque = Wheel(i).motorTorque = 123.f;
    // Each case starts from the full engine torque, so nothing a former case did to it can carry
    // over.
    car_->m_CurrentTorque = car_->EngineTorque;
    car_->Move(0.f, c.accel, c.footbrake, c.handbrake, false);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(Wheel(i).motorTorque, c.motor[i]) << "wheel " << i;
      EXPECT_FLOAT_EQ(Wheel(i).brakeTorque, c.brake[i]) << "wheel " << i;
    }
    // The inputs are compared only while the controls are on; the zeros in the first row of the
    // table are placeholders that are not checked.
    if (c.canControll) {
      EXPECT_FLOAT_EQ(car_->AccelInput(), c.accelInput);
      EXPECT_FLOAT_EQ(car_->BrakeInput(), c.brakeInput);
    }
  }
}

// The same 2800 is shared by the driven wheels only: 2800 / 4 = 700 with four, 2800 / 2 = 1400
// with a pair. Wheels 0 and 1 are the front pair, 2 and 3 the rear.
TEST_F(CarControllerTest, DriveTypeChoosesTheDrivenPair) {
  struct Case {
    CarDriveType type;
    float motor[4];
  };
  const Case cases[] = {
      {CarDriveType::FourWheelDrive, {700, 700, 700, 700}},
      {CarDriveType::FrontWheelDrive, {1400, 1400, 55, 55}},  // undriven wheels keep what they had
      {CarDriveType::RearWheelDrive, {55, 55, 1400, 1400}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    car_->m_CarDriveType = c.type;
    car_->m_CurrentTorque = car_->EngineTorque;
    // 55 marks the wheels, so an undriven one that was written, even with zero, would be noticed.
    for (int i = 0; i < 4; ++i) Wheel(i).motorTorque = 55.f;
    car_->Move(0.f, 1.f, 0.f, 0.f, false);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Wheel(i).motorTorque, c.motor[i]) << "wheel " << i;
  }
}

// The limit falls by one degree for every 3 mph from 25 degrees: 25 - 30 / 3 = 15, 25 - 60 / 3 =
// 5, and zero at 75. At 90 mph the formula would give -5, which would swap left and right, so it
// stops at zero.
TEST_F(CarControllerTest, SteerLimitShrinksWithSpeed) {
  struct Case {
    float mph;
    float steering;
    float limit;
  };
  const Case cases[] = {
      {0.f, 1.f, 25.f}, {0.f, -1.f, 25.f}, {0.f, 0.5f, 25.f}, {0.f, 4.f, 25.f},  // input clamped to full lock
      {30.f, 1.f, 15.f}, {60.f, -1.f, 5.f},
      {75.f, 1.f, 0.f},  {90.f, 1.f, 0.f},  // never reversed at high speed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mph << " mph, steering " << c.steering);
    SetSpeedMph(c.mph);
    car_->Move(c.steering, 0.f, 0.f, 0.f, false);
    // The input is clamped first and then scaled: 4 at standstill gives 1 * 25, and -1 at 60 mph
    // gives -5.
    const float expected = std::clamp(c.steering, -1.f, 1.f) * c.limit;
    // Move rewrites this field, yet the cases share one car. The limit must therefore be worked
    // out from the full 25 degrees each time: taking 20 from the 15 left by the 30 mph case would
    // give -5 at 60 mph instead of 5.
    EXPECT_NEAR(car_->MaximumSteerAngle, c.limit, 1e-3f);
    EXPECT_NEAR(car_->CurrentSteerAngle(), expected, 1e-3f);
    EXPECT_NEAR(Wheel(0).steerAngle, expected, 1e-3f);
    EXPECT_NEAR(Wheel(1).steerAngle, expected, 1e-3f);
    EXPECT_FLOAT_EQ(Wheel(2).steerAngle, 0.f);
    EXPECT_FLOAT_EQ(Wheel(3).steerAngle, 0.f);
  }
}

// The top speed is 200 in the chosen unit: 200 / 2.23693629 = 89.408 m/s for mph and 200 / 3.6 =
// 55.556 m/s for km/h. The slanted velocity (54, 0, 72) has length 90, so it is cut like the
// straight one.
TEST_F(CarControllerTest, SpeedCapInMphAndKph) {
  struct Case {
    SpeedType unit;
    glm::vec3 velocity;
    float expectedSpeed;  // [m/s]
  };
  const Case cases[] = {
      {SpeedType::MPH, {0.f, 0.f, 90.f}, 89.408f},       // 201 mph cut to 200 mph
      {SpeedType::MPH, {54.f, 0.f, 72.f}, 89.408f},      // any direction
      {SpeedType::MPH, {0.f, 0.f, 80.f}, 80.f},          // 179 mph stands
      {SpeedType::KPH, {0.f, 0.f, 90.f}, 55.556f},       // 200 km/h
      {SpeedType::KPH, {0.f, 0.f, 55.f}, 55.f},
      {static_cast<SpeedType>(7), {0.f, 0.f, 300.f}, 300.f},  // an unknown unit caps nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.unit) << " at " << glm::length(c.velocity));
    car_->m_SpeedType = c.unit;
    body_->setVelocity(c.velocity);
    car_->CapSpeed();
    const glm::vec3 v = body_->velocity();
    EXPECT_NEAR(glm::length(v), c.expectedSpeed, 1e-2f);
    // The dot product of two unit vectors is 1 only when they point the same way, so the cap may
    // shorten the velocity but not turn it.
    EXPECT_NEAR(glm::dot(glm::normalize(v), glm::normalize(c.velocity)), 1.f, 1e-5f);
  }
  EXPECT_FLOAT_EQ(car_->MaxSpeed(), 200.f);
}

// The velocity (3, 0, 4) has length 5 m/s, which must read as about 11.18 mph. In km/h it would be
// 18, so the selected unit would show if it leaked in.
TEST_F(CarControllerTest, CurrentSpeedIsMilesPerHourWhateverTheUnit) {
  car_->m_SpeedType = SpeedType::KPH;
  body_->setVelocity({3.f, 0.f, 4.f});
  EXPECT_NEAR(car_->CurrentSpeed(), 5.f * 2.23693629f, 1e-4f);
}

// Gear box: polls every 0.3 s on the fixed step; an up-shift takes GearShiftDelay, a down-shift
// drops the gear on the next step.
TEST_F(CarControllerTest, GearThresholds) {
  // With a top speed of 200 mph and five gears, each gear spans 40 mph. Gear g shifts up above 40
  // * (g + 1) and down below 40 * g, so gear 1 holds at 40.2, drops at 39.8 and rises at 80.2.
  // Gear 4 is the last and has nothing to shift up to.
  struct Case {
    int gear;
    float mph;
    int after;
  };
  const Case cases[] = {
      {0, 39.9f, 0}, {0, 39.99f, 0}, {0, 40.2f, 1}, {1, 80.2f, 2}, {2, 120.2f, 3}, {3, 160.2f, 4},
      {4, 199.f, 4}, {1, 40.2f, 1},  {1, 39.8f, 0}, {2, 79.8f, 1}, {4, 159.8f, 3}, {0, 150.f, 1},  // one step per poll
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "gear " << c.gear << " at " << c.mph << " mph");
    // Every case gets a world of its own, so the poll timer starts afresh and the 0.7 s window
    // covers the same part of it each time.
    testsupport::TestWorld tw;
    auto built = vehicletest::Spawn(tw.world(), vehicletest::DefaultCar());
    tw.Frames(1);
    auto* car = built.body->GetComponent<CarController>();
    car->m_GearNum = c.gear;
    built.body->GetComponent<engine::RigidBody>()->setVelocity({0.f, 0.f, c.mph * kMph});
    tw.Seconds(0.7);  // one poll and its shift, not the next poll
    EXPECT_EQ(car->m_GearNum, c.after);
  }
}

TEST_F(CarControllerTest, GearRoutineUsesMphEvenInKphAndSkipsWhileReversng) {
  car_->m_SpeedType = SpeedType::KPH;
  // 41 mph is just past the 40 mph threshold of gear 0 and far from the 80 mph one, so exactly one
  // shift is due.
  SetSpeedMph(41.f);
  tw_.Seconds(0.7);
  EXPECT_EQ(car_->m_GearNum, 1);

  car_->Reversng = true;
  SetSpeedMph(100.f);
  // 100 mph is above gear 1's limit of 80, and two seconds hold several polls. The gear can stay
  // at 1 only because the routine skips its work while Reversng is set.
  tw_.Seconds(2.0);
  EXPECT_EQ(car_->m_GearNum, 1);
}

// An up-shift has two phases. While it runs, the old gear still counts, the engine volume is down
// to 0.3 and the animator's Gear flag is set; at its end the gear rises and both are put back.
TEST_F(CarControllerTest, UpShiftDipsTheEngineAndNodsTheAnimator) {
  auto* anim = built_.body->AddComponent<engine::Animator>();
  // The animator is attached after start-up, so the shift has to read this field when it happens.
  car_->anim = anim;
  auto* audio = built_.body->GetComponent<game::CarAudio>();
  ASSERT_TRUE(audio->audioSource);
  SetSpeedMph(45.f);
  // Just after the first poll the shift is under way.
  tw_.Seconds(0.32);
  EXPECT_EQ(car_->m_GearNum, 0);
  EXPECT_FLOAT_EQ(audio->audioSource->volume, 0.3f);
  EXPECT_TRUE(anim->GetBool("Gear"));
  tw_.Seconds(0.3);
  EXPECT_EQ(car_->m_GearNum, 1);
  EXPECT_FLOAT_EQ(audio->audioSource->volume, 1.f);
  EXPECT_FALSE(anim->GetBool("Gear"));
}

// The scene's mix sets the engine's level; a shift dips below it and comes back to it.
TEST_F(CarControllerTest, ShiftsDipFromTheMixedLevelAndComeBackToIt) {
  // The level is changed after start-up, so the shift must take the volume it finds as its base:
  // 0.55 * 0.3 = 0.165 during the dip, then 0.55 again. Going back to a fixed 1 would override the
  // mix.
  auto* engineSound = built_.body->GetComponent<game::CarAudio>()->audioSource.get();
  ASSERT_NE(engineSound, nullptr);
  engineSound->volume = 0.55f;
  SetSpeedMph(45.f);
  tw_.Seconds(0.32);
  EXPECT_FLOAT_EQ(engineSound->volume, 0.55f * 0.3f);
  tw_.Seconds(0.3);
  EXPECT_EQ(car_->m_GearNum, 1);
  EXPECT_FLOAT_EQ(engineSound->volume, 0.55f);
  // Down again: a one-frame dip to 0.7 of the level, then the level.
  SetSpeedMph(20.f);
  // The dip lasts a single frame, so the volume is sampled after every frame and the lowest value
  // kept. 20 mph is below gear 1's lower bound of 40, which brings the gear back to 0 with a dip
  // to 0.55 * 0.7 = 0.385.
  float lowest = 1.f;
  for (int i = 0; i < 30; ++i) {
    tw_.Frames(1);
    lowest = std::min(lowest, engineSound->volume);
  }
  EXPECT_EQ(car_->m_GearNum, 0);
  EXPECT_FLOAT_EQ(lowest, 0.55f * 0.7f);
  EXPECT_FLOAT_EQ(engineSound->volume, 0.55f);
}

// The lowest revs of a gear are CurveFactor(gear / 5), and the gear factor blends from there up to
// 1. For gear 1 that start is 0.36, so a factor of 0.5 gives 0.36 + 0.64 * 0.5 = 0.68. Higher
// gears start higher: 0.64, 0.84 and 0.96.
TEST_F(CarControllerTest, RevsFormulaPerGear) {
  struct Case {
    int gear;
    float factor;
    float revs;
  };
  const Case cases[] = {
      {0, 0.f, 0.f},    {0, 0.5f, 0.5f},  {0, 1.f, 1.f},   {1, 0.f, 0.36f}, {1, 0.5f, 0.68f},
      {1, 1.f, 1.f},    {2, 0.f, 0.64f},  {3, 0.f, 0.84f}, {4, 0.f, 0.96f}, {4, 1.f, 1.f},
  };
  SetSpeedMph(0.f);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "gear " << c.gear << " factor " << c.factor);
    car_->m_GearNum = c.gear;
    car_->m_GearFactor = c.factor;
    tw_->time().deltaTime = 0.f;  // hold the gear factor where it is
    car_->CalculateRevs();
    EXPECT_NEAR(car_->Revs(), c.revs, 1e-5f);
  }
}

TEST_F(CarControllerTest, GearFactorFollowsSpeedInsideTheGearBand) {
  // The target is the place of the speed within the gear's 40 mph band, clamped to 0..1: for gear
  // 1 at 60 mph it is (60 - 40) / 40 = 0.5. The factor moves towards it by five times the frame
  // time, so 0.2 s covers the whole way and 0.1 s half of it, from 0 to 0.25.
  struct Case {
    int gear;
    float mph;
    float dt;
    float start;
    float factor;
  };
  const Case cases[] = {
      {1, 60.f, 0.2f, 0.f, 0.5f},    // half-way through gear 1's band (40..80 mph), reached at once
      {1, 60.f, 0.1f, 0.f, 0.25f},   // half of the way there in a 0.1 s frame
      {0, 100.f, 0.2f, 0.f, 1.f},    // above the band: clamped
      {3, 20.f, 0.2f, 0.7f, 0.f},    // below the band: clamped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "gear " << c.gear << " at " << c.mph);
    car_->m_GearNum = c.gear;
    // The factor keeps its value between calls, so each case sets its own start. Starting at 0.7
    // shows that it also falls.
    car_->m_GearFactor = c.start;
    SetSpeedMph(c.mph);
    // The frame time is written by hand and CalculateRevs called directly; running a frame would
    // put the world's own step in its place.
    tw_->time().deltaTime = c.dt;
    car_->CalculateRevs();
    EXPECT_NEAR(car_->m_GearFactor, c.factor, 1e-4f);
  }
}

// Each call moves the torque by 10. It goes down only when the slip is at least 0.3 and the torque
// is not negative, otherwise up: 5 becomes -5, and the next slipping call brings it back to 5. The
// way up ends at the engine torque, so 1395 + 10 becomes 1400 and not 1405.
TEST_F(CarControllerTest, TractionControlAdjustsTorqueBySlip) {
  struct Case {
    float slip;
    float before;
    float after;
  };
  const Case cases[] = {
      {0.3f, 1400.f, 1390.f},  // exactly at the limit counts as slipping
      {0.8f, 5.f, -5.f},       // may dip just below zero ...
      {0.8f, -5.f, 5.f},       // ... and then climbs back
      {0.29f, 1395.f, 1400.f}, // capped at the engine torque
      {0.f, 1000.f, 1010.f},
      {-1.f, 1000.f, 1010.f},  // braking slip is not wheel spin
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "slip " << c.slip << " from " << c.before);
    car_->m_CurrentTorque = c.before;
    car_->AdjustTorque(c.slip);
    EXPECT_FLOAT_EQ(car_->m_CurrentTorque, c.after);
  }
}

// Without ground no wheel slips, so every watched wheel adds 10 to the torque. The total therefore
// tells how many were looked at: 40 for all four, 20 for one pair.
TEST_F(CarControllerTest, TractionControlWatchesOnlyTheDrivenWheels) {
  struct Case {
    CarDriveType type;
    float after;  // from 1000 with every wheel gripping: +10 per watched wheel
  };
  const Case cases[] = {{CarDriveType::FourWheelDrive, 1040.f},
                        {CarDriveType::FrontWheelDrive, 1020.f},
                        {CarDriveType::RearWheelDrive, 1020.f}};
  for (const auto& c : cases) {
    car_->m_CarDriveType = c.type;
    // Set again for each case, since the additions would otherwise pile up. 1000 also leaves room
    // below the 1400 cap, which would hide the count.
    car_->m_CurrentTorque = 1000.f;
    car_->TractionControl();
    EXPECT_FLOAT_EQ(car_->m_CurrentTorque, c.after) << static_cast<int>(c.type);
  }
}

TEST_F(CarControllerTest, StartReplacesHandbrakeTorqueAndSetsTheCentreOfMass) {
  // The exact comparison is deliberate: start-up assigns this constant and no arithmetic is
  // involved.
  EXPECT_EQ(car_->HandbrakeTorque, FLT_MAX);
  EXPECT_FLOAT_EQ(car_->m_CurrentTorque, car_->EngineTorque);
  EXPECT_EQ(car_->m_GearNum, 0);
  const glm::vec3 com = body_->centerOfMass();
  EXPECT_NEAR(com.y, 0.45f, 1e-5f);
  EXPECT_FALSE(car_->Skidding()) << "standing still";
}

// The stored heading of 123 differs from the body's 128 degrees, so a helper that ran would give
// itself away by storing the new heading or by turning the velocity. Both must come through Move
// unchanged.
TEST_F(CarControllerTest, SteerHelperWaitsForAllFourWheelsOnTheGround) {
  // No physics world here: no wheel touches ground.
  car_->m_SteerHelper = 1.f;
  car_->m_OldRotation = 123.f;
  built_.body->transform()->setRotation(glm::angleAxis(glm::radians(128.f), glm::vec3(0.f, 1.f, 0.f)));
  body_->setVelocity({0.f, 0.f, 5.f});
  car_->Move(0.f, 0.f, 0.f, 0.f, false);
  EXPECT_FLOAT_EQ(car_->m_OldRotation, 123.f);
  EXPECT_EQ(body_->velocity(), glm::vec3(0.f, 0.f, 5.f));
}

// The steering wheel turns six times as far as the road wheels and the opposite way about its own
// z axis: 25 degrees of steer become -150. The body's yaw of 30 degrees makes sure that the turn
// is applied relative to the vehicle and not to the world.
TEST_F(CarControllerTest, DisplayFollowsThePhysicsWheelsAndTheSteering) {
  engine::GameObject* cockpitWheel = tw_->CreateGameObject("SteeringWheel", built_.body->transform());
  car_->SteeringWheelTransform = cockpitWheel;
  built_.body->transform()->setRotation(glm::angleAxis(glm::radians(30.f), glm::vec3(0.f, 1.f, 0.f)));
  car_->Move(1.f, 0.f, 0.f, 0.f, false);  // 25 degrees at standstill
  // Move only sets the steering; the visible parts are placed during the frame, so one has to run
  // before they are compared.
  tw_.Frames(1);
  const glm::quat expected = built_.body->transform()->rotation() *
                             glm::angleAxis(glm::radians(-150.f), glm::vec3(0.f, 0.f, 1.f));
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(cockpitWheel->transform()->rotation(), expected)), 1.f, 1e-5f);
  for (int i = 0; i < 4; ++i) {
    glm::vec3 pos;
    glm::quat rot;
    // Fills pos and rot with the collider's pose in the world, which the visible wheel must match
    // in both.
    Wheel(i).GetWorldPose(pos, rot);
    const engine::Transform* mesh = car_->Wheel_Transforms[static_cast<size_t>(i)]->transform();
    EXPECT_NEAR(glm::length(mesh->position() - pos), 0.f, 1e-5f) << "wheel " << i;
    EXPECT_NEAR(std::abs(glm::dot(mesh->rotation(), rot)), 1.f, 1e-5f) << "wheel " << i;
  }
}

TEST_F(CarControllerTest, DownShiftDipsTheEngineForOneFrame) {
  auto* audio = built_.body->GetComponent<game::CarAudio>();
  car_->m_GearNum = 2;
  SetSpeedMph(50.f);
  float lowest = 1.f;
  for (int i = 0; i < 30; ++i) {
    tw_.Frames(1);
    lowest = std::min(lowest, audio->audioSource->volume);
  }
  EXPECT_EQ(car_->m_GearNum, 1);
  EXPECT_FLOAT_EQ(lowest, 0.7f);
  EXPECT_FLOAT_EQ(audio->audioSource->volume, 1.f);
}

// Only the stored value 3 shows the lights; 4 is there to rule out a test for "3 or more". A
// missing entry must behave like the other modes.
TEST(CarControllerStart, NightLightsOnlyInNightMode) {
  struct Case {
    bool stored;
    int value;
    bool shown;
  };
  const Case cases[] = {{false, 0, false}, {true, 0, false}, {true, 1, false},
                        {true, 2, false},  {true, 3, true},  {true, 4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "NightMode " << (c.stored ? std::to_string(c.value) : "missing"));
    engine::Prefs::DeleteAll();
    // Stored before the car is spawned, because the lights are switched once, at start-up.
    if (c.stored) engine::Prefs::SetInt("NightMode", c.value);
    testsupport::TestWorld tw;
    auto built = vehicletest::Spawn(tw.world(), vehicletest::DefaultCar());
    tw.Frames(1);
    auto* car = built.body->GetComponent<CarController>();
    ASSERT_TRUE(car->nightLights);
    EXPECT_EQ(car->nightLights->activeSelf(), c.shown);
  }
  // Leaves no mode behind for tests that do not clear the preferences themselves.
  engine::Prefs::DeleteAll();
}

// Two rules meet here. A scene with Garage in its name is a garage and takes the controls away,
// while one that only equals GarageSceneName is a garage with the controls left on. Both kinds
// switch off the audio, the helper object and the night lights.
TEST(CarControllerStart, GarageModeByScene) {
  struct Case {
    const char* scene;
    const char* garageSceneName;
    bool garage;
    bool controls;
  };
  const Case cases[] = {
      {"GameScene", "Garage_", false, true},
      {"Garage Bus", "Garage_", true, false},
      {"Garage_", "Garage_", true, false},
      {"Showroom", "Showroom", true, true},  // named like GarageSceneName only: controls stay on
      {"MainLevel", "Showroom", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    engine::Prefs::DeleteAll();
    // Night mode would turn the lights on, so finding them off in a garage shows that the garage
    // rule wins.
    engine::Prefs::SetInt("NightMode", 3);
    testsupport::TestWorld tw;
    game::BuiltVehicle built;
    engine::Animator* anim = nullptr;
    // The callback runs inside LoadSceneNow, ahead of the first frame, so the scene name and the
    // animator are in place before start-up reads them. The outer variables are captured by
    // reference and must outlive the load.
    tw->RegisterScene(c.scene, 0, [&](engine::World& w) {
      built = vehicletest::Spawn(w, vehicletest::DefaultCar());
      auto* car = built.body->GetComponent<CarController>();
      car->GarageSceneName = c.garageSceneName;
      anim = built.body->AddComponent<engine::Animator>();
      car->anim = anim;
    });
    tw->LoadSceneNow(c.scene);
    tw.Frames(1);
    auto* car = built.body->GetComponent<CarController>();
    auto* audio = built.body->GetComponent<game::CarAudio>();
    EXPECT_EQ(car->canControll, c.controls);
    EXPECT_EQ(audio->enabled(), !c.garage);
    EXPECT_EQ(car->helper->activeSelf(), !c.garage);
    EXPECT_EQ(car->nightLights->activeSelf(), !c.garage);
    EXPECT_EQ(anim->currentState() == "Null", c.garage);
    // In a garage the engine stays silent and no gear routine trips over the missing source.
    tw.Seconds(1.0);
    EXPECT_EQ(static_cast<bool>(audio->audioSource), !c.garage);
  }
  engine::Prefs::DeleteAll();
}

// The car takes the alarm from its CarAudio component. A missing one is logged only in the bus
// scene; in GameScene the same gap passes silently.
TEST(CarControllerStart, ReverseAlarmIsTakenOverOrItsAbsenceLoggedInBusScenes) {
  struct Case {
    const char* scene;
    bool alarm;
    bool logged;
  };
  const Case cases[] = {
      {"Bus Level 3", false, true},
      {"Bus Level 3", true, false},
      {"GameScene", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scene << (c.alarm ? " with" : " without") << " alarm");
    testsupport::TestWorld tw;
    game::BuiltVehicle built;
    tw->RegisterScene(c.scene, 0, [&](engine::World& w) {
      built = vehicletest::Spawn(w, vehicletest::DefaultCar());
      // Cleared while the scene is being built, so that start-up already finds the alarm missing.
      if (!c.alarm) built.body->GetComponent<game::CarAudio>()->reverseAlarm.reset();
    });
    tw->LoadSceneNow(c.scene);
    tw.Frames(1);
    auto* car = built.body->GetComponent<CarController>();
    auto* audio = built.body->GetComponent<game::CarAudio>();
    EXPECT_EQ(car->audioCar.get(), audio);
    EXPECT_EQ(static_cast<bool>(car->reverseAlram), c.alarm);
    if (c.alarm) {
      EXPECT_EQ(car->reverseAlram.get(), audio->reverseAlarm.get());
    }
    // The second case expects no message although the first one logged it, so log entries must not
    // carry over from one case to the next.
    EXPECT_EQ(engine::Log::Contains("Please add reverse alarm audio source on CarAudio component"), c.logged);
  }
}

TEST(CarControllerStart, MissingWheelsAreReportedAndTheVehicleIsHeld) {
  testsupport::TestWorld tw;
  auto built = vehicletest::Spawn(tw.world(), vehicletest::DefaultCar());
  auto* car = built.body->GetComponent<CarController>();
  // Wheel 0 stays valid and is used below to see what Move does with the wheels that are left.
  auto* front = car->Wheel_Colliders[0].get();
  car->Wheel_Colliders[3].reset();
  // Two ratios are too few for gears 0 to 4. This and the missing wheel are set before the first
  // frame, because start-up is what checks them.
  car->gearRatio = {2.f, 1.5f};
  tw.Frames(1);
  EXPECT_FALSE(car->ready());
  EXPECT_TRUE(engine::Log::Contains("Wheel_Colliders[3]"));
  EXPECT_TRUE(engine::Log::Contains("gearRatio"));
  // Full steering and throttle on a car that is not ready: Move must pass over the empty slot,
  // ignore both inputs and brake the remaining wheels with 10000.
  car->Move(1.f, 1.f, 0.f, 0.f, false);
  EXPECT_FLOAT_EQ(front->motorTorque, 0.f);
  EXPECT_FLOAT_EQ(front->brakeTorque, 10000.f);
  EXPECT_FLOAT_EQ(front->steerAngle, 0.f);
}

// Input can arrive before the first frame has run. The car then holds itself exactly as with
// controls off, and start-up still succeeds afterwards.
TEST(CarControllerStart, MoveBeforeStartOnlyHolds) {
  testsupport::TestWorld tw;
  auto built = vehicletest::Spawn(tw.world(), vehicletest::DefaultCar());
  auto* car = built.body->GetComponent<CarController>();
  EXPECT_FALSE(car->ready());
  car->Move(1.f, 1.f, 0.f, 0.f, false);
  for (auto& w : car->Wheel_Colliders) {
    EXPECT_FLOAT_EQ(w->motorTorque, 0.f);
    EXPECT_FLOAT_EQ(w->brakeTorque, 10000.f);
  }
  tw.Frames(1);
  EXPECT_TRUE(car->ready());
}

// The curve is 1 - (1 - f)², so 0.2 gives 1 - 0.64 = 0.36: steep at first and flat towards 1.
// ULerp is a + (b - a) * t, and with t = 1.5 it runs past the end: 2 + 2 * 1.5 = 5.
TEST(CarControllerFormulas, CurveFactorAndULerp) {
  EXPECT_FLOAT_EQ(CarController::CurveFactor(0.f), 0.f);
  EXPECT_FLOAT_EQ(CarController::CurveFactor(0.2f), 0.36f);
  EXPECT_FLOAT_EQ(CarController::CurveFactor(1.f), 1.f);
  EXPECT_FLOAT_EQ(CarController::ULerp(2.f, 4.f, 0.25f), 2.5f);
  EXPECT_FLOAT_EQ(CarController::ULerp(2.f, 4.f, 1.5f), 5.f);  // t is not clamped
}

}  // namespace
