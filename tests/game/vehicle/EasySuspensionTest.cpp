/*
 * Checks how a wheel's spring, damper, travel and force point are worked out from the mass it
 * carries. The first tests call the tuning directly on a single wheel with chosen loads, so the
 * results can be compared with hand-worked numbers. The last one runs a whole car under the
 * physics system, where the loads come from the simulation and the tuning happens in the frame
 * update. There the mass and the set of wheels change between frames, and the wheels must follow.
 */
#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "game/vehicle/EasySuspension.h"
#include "support/TestWorld.h"
#include "VehicleTestKit.h"

namespace {

// One wheel below a vehicle without a body. Nothing here steps the world, so each value checked
// comes from the direct call to Tune.
class EasySuspensionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::BuildScope scope(tw_.world());
    vehicle_ = tw_->CreateGameObject("Vehicle");
    suspension_ = vehicle_->AddComponent<game::EasySuspension>();
    auto* w = tw_->CreateGameObject("Wheel", vehicle_->transform());
    // The height of 0.3 enters the force point calculation; the other two coordinates do not.
    w->transform()->setLocalPosition({0.7f, 0.3f, 1.2f});
    wheel_ = w->AddComponent<engine::WheelCollider>();
    wheel_->radius = 0.34f;
  }

  testsupport::TestWorld tw_;
  engine::GameObject* vehicle_ = nullptr;
  game::EasySuspension* suspension_ = nullptr;
  engine::WheelCollider* wheel_ = nullptr;
};

// The spring is mass times frequency squared, and the damper is 2 * ratio * frequency * mass. For
// 400 kg at 10 and 0.8 that gives 400 * 100 = 40000 and 2 * 0.8 * 10 * 400 = 6400.
TEST_F(EasySuspensionTest, SpringAndDamperFromSprungMass) {
  struct Case {
    float mass, frequency, ratio;
    float spring, damper;
  };
  const Case cases[] = {
      {400.f, 10.f, 0.8f, 40000.f, 6400.f},
      {100.f, 10.f, 0.8f, 10000.f, 1600.f},
      {400.f, 5.f, 0.8f, 10000.f, 3200.f},
      {400.f, 10.f, 0.f, 40000.f, 0.f},
      {2250.f, 8.f, 1.f, 144000.f, 36000.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mass " << c.mass << " frequency " << c.frequency << " ratio " << c.ratio);
    suspension_->naturalFrequency = c.frequency;
    suspension_->dampingRatio = c.ratio;
    suspension_->Tune(*wheel_, c.mass, 0.5f, 9.81f);
    EXPECT_NEAR(wheel_->suspensionSpring.spring, c.spring, c.spring * 1e-5f);
    // The fixed part of the tolerance is for the case with ratio 0, where a relative one would
    // shrink to nothing.
    EXPECT_NEAR(wheel_->suspensionSpring.damper, c.damper, c.damper * 1e-5f + 1e-3f);
  }
}

// The travel is chosen so that the load rests at the target position: weight / (target * spring).
// For 400 kg that is 400 * 9.81 / (0.5 * 40000) = 0.1962 m. A target or mass of 0 would make the
// divisor 0, so the old travel stays.
TEST_F(EasySuspensionTest, SuspensionDistanceFromTargetPosition) {
  struct Case {
    const char* what;
    float target;
    bool setDistance;
    float mass;
    float distance;
  };
  const Case cases[] = {
      {"400 kg at half travel", 0.5f, true, 400.f, 0.1962f},
      {"a quarter of the travel", 0.25f, true, 400.f, 0.3924f},
      {"target 0 leaves it", 0.f, true, 400.f, 0.77f},
      {"switched off", 0.5f, false, 400.f, 0.77f},
      {"a wheel carrying nothing leaves it", 0.5f, true, 0.f, 0.77f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An arbitrary start value that no calculated case produces, so an untouched travel can be
    // recognised.
    wheel_->suspensionDistance = 0.77f;
    wheel_->suspensionSpring.targetPosition = c.target;
    suspension_->setSuspensionDistance = c.setDistance;
    suspension_->Tune(*wheel_, c.mass, 0.5f, 9.81f);
    EXPECT_NEAR(wheel_->suspensionDistance, c.distance, 1e-5f);
    EXPECT_FLOAT_EQ(wheel_->suspensionSpring.targetPosition, c.target);  // never changed
  }
}

TEST_F(EasySuspensionTest, ForceApplicationPointFromCentreOfMassHeight) {
  suspension_->forceShift = 0.03f;
  suspension_->Tune(*wheel_, 400.f, 0.5f, 9.81f);
  // (0.5 − 0.3) + 0.34 − 0.03, with the wheel 0.3 m up in the vehicle's frame.
  EXPECT_NEAR(wheel_->forceAppPointDistance, 0.51f, 1e-5f);
  // The vehicle's own frame counts, not the world's.
  vehicle_->transform()->setPosition({10.f, 5.f, 0.f});
  // With world heights the wheel would now sit at 5.3 and the result would be 0.5 - 5.3 + 0.34 -
  // 0.03 = -4.49.
  suspension_->Tune(*wheel_, 400.f, 0.5f, 9.81f);
  EXPECT_NEAR(wheel_->forceAppPointDistance, 0.51f, 1e-5f);
}

// With the real simulation, a symmetric 1600 kg car puts 400 kg on each wheel.
TEST(EasySuspensionOnACar, EveryWheelIsTunedEachFrameFromItsLoad) {
  // Declared before the world so that it is destroyed after it.
  engine::PhysicsWorld physics;
  testsupport::TestWorld tw;
  tw->AddSystem(&physics);
  auto tuning = vehicletest::DefaultCar();
  tuning.centreOfMass = {0.f, 0.45f, 0.f};
  auto built = vehicletest::Spawn(tw.world(), tuning, {0.f, 2.f, 0.f});
  tw.Frames(3);
  auto wheels = built.body->GetComponentsInChildren<engine::WheelCollider>();
  ASSERT_EQ(wheels.size(), 4u);
  for (auto* w : wheels) {
    EXPECT_NEAR(w->sprungMass(), 400.f, 1.f);
    EXPECT_NEAR(w->suspensionSpring.spring, 40000.f, 100.f);
    EXPECT_NEAR(w->suspensionSpring.damper, 6400.f, 20.f);
    EXPECT_NEAR(w->suspensionDistance, 0.1962f, 1e-3f);
  }
  // A heavier body is followed at once.
  built.body->GetComponent<engine::RigidBody>()->setMass(3200.f);
  tw.Frames(2);
  // 3200 kg on four wheels is 800 kg each, and 800 * 100 = 80000.
  for (auto* w : wheels) EXPECT_NEAR(w->suspensionSpring.spring, 80000.f, 200.f);
  // A wheel fitted later is found and tuned from its share; the five carry the whole body.
  engine::Transform* axle = wheels[0]->transform()->parent();
  auto* extra = tw->CreateGameObject("ExtraWheel", axle)->AddComponent<engine::WheelCollider>();
  // Placed midway across the axle at the height of its neighbours, so it takes a real share of the
  // load.
  extra->transform()->setLocalPosition({0.f, wheels[0]->transform()->localPosition().y, 0.f});
  extra->radius = wheels[0]->radius;
  // This also copies the target position, which the tuning reads but does not set.
  extra->suspensionSpring = wheels[0]->suspensionSpring;
  tw.Frames(2);
  EXPECT_EQ(extra->attachedRigidbody(), built.body->GetComponent<engine::RigidBody>());
  float carried = extra->sprungMass();
  for (auto* w : wheels) carried += w->sprungMass();
  EXPECT_NEAR(carried, 3200.f, 1.f);
  EXPECT_GT(extra->sprungMass(), 0.f);
  // The share of the fifth wheel is not fixed here, only its relation to the spring: the factor
  // 100 is the frequency of 10 squared.
  EXPECT_NEAR(extra->suspensionSpring.spring, extra->sprungMass() * 100.f, 1.f);
  // Taken off again, it leaves the load to the four.
  extra->gameObject()->SetActive(false);
  tw.Frames(2);
  // Back at 80000, so the wheel that was switched off no longer counts in the sharing.
  for (auto* w : wheels) EXPECT_NEAR(w->suspensionSpring.spring, 80000.f, 200.f);
}

}  // namespace
