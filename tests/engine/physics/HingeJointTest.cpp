/*
 * Simulates hinged bodies frame by frame and checks that the joint holds its anchor point, turns
 * about its axis and respects its limits. Two tests share a simple pendulum hinged to the world;
 * the third tows a wheeled trailer behind a car through a turn. Tolerances leave a little room,
 * since a solver holds joints and limits only approximately.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsTestKit.h"

using namespace physicstest;

namespace {

// A 1 m box two metres out along +X, hinged to the world at the origin about Z.
engine::HingeJoint* Pendulum(Scene& s, engine::RigidBody** body) {
  auto* rb = Box(s.world(), {2.f, 0, 0});
  auto* hinge = rb->gameObject()->AddComponent<engine::HingeJoint>();
  // The anchor is in the box's own space: 2 - 2 = 0 on x puts the pivot at the world origin. No
  // connected body is set, so the other side is the world.
  hinge->setAnchor({-2.f, 0, 0});
  hinge->setAxis({0, 0, 1.f});
  *body = rb;
  return hinge;
}

// Heading in degrees, 0 along +Z and 90 along +X. It jumps between 180 and -180, so the difference
// of two headings has to be wrapped before it is compared.
float Yaw(const glm::quat& q) {
  const glm::vec3 f = q * glm::vec3(0, 0, 1);
  return glm::degrees(std::atan2(f.x, f.z));
}

}  // namespace

TEST(HingeJoint, SwingsAboutItsAxisAtFixedDistance) {
  Scene s(0.01f);
  engine::RigidBody* rb;
  auto* hinge = Pendulum(s, &rb);
  // Keeps the lowest point over the whole run, because the loop may end anywhere in the swing.
  float lowest = 0.f;
  for (int i = 0; i < 200; ++i) {
    s.tw.Frames(1);
    const glm::vec3 p = rb->transform()->position();
    EXPECT_NEAR(glm::length(p), 2.f, 0.02f);
    EXPECT_NEAR(p.z, 0.f, 1e-3f);
    lowest = std::min(lowest, p.y);
  }
  EXPECT_LT(lowest, -1.9f);  // it swung through the bottom
  EXPECT_GT(std::fabs(hinge->angle()), 1.f);
}

TEST(HingeJoint, LimitsStopTheSwing) {
  Scene s(0.01f);
  engine::RigidBody* rb;
  auto* hinge = Pendulum(s, &rb);
  hinge->setUseLimits(true);
  hinge->setLimits({-30.f, 30.f});
  s.tw.Frames(300);
  // Two degrees of slack on the 30 degree limit. At rest the height is -2 * sin(30°) = -1.
  EXPECT_LE(std::fabs(hinge->angle()), 32.f);
  // Resting on the stop: 30° below the horizontal.
  EXPECT_NEAR(rb->transform()->position().y, -2.f * std::sin(glm::radians(30.f)), 0.1f);
}

TEST(HingeJoint, TrailerFollowsTheCarThroughATurn) {
  Scene s;
  Ground(s.world());
  Car car = MakeCar(s.world(), {0, Car::kRideHeight, 0});
  engine::RigidBody* trailer;
  engine::HingeJoint* hitch;
  {
    engine::World::BuildScope scope(s.world());
    auto* t = s.world().CreateGameObject("Trailer");
    t->setTag("Trailer");
    t->transform()->setPosition({0, Car::kRideHeight, -5.f});
    t->AddComponent<engine::BoxCollider>()->setSize({1.8f, 0.8f, 3.f});
    trailer = t->AddComponent<engine::RigidBody>();
    trailer->setMass(600.f);
    for (float x : {-0.8f, 0.8f}) {
      auto* w = s.world().CreateGameObject("TrailerWheel", t->transform());
      w->transform()->setLocalPosition({x, -0.3f, -0.5f});
      auto* wc = w->AddComponent<engine::WheelCollider>();
      wc->radius = 0.35f;
      wc->forceAppPointDistance = 0.4f;
    }
    hitch = t->AddComponent<engine::HingeJoint>();
    hitch->setConnectedBody(car.body);
    // The trailer sits at z = -5, so this anchor lies at z = -3, which is the point (0, 0, -3) in
    // the car's space as the car starts at the origin.
    hitch->setAnchor({0, 0, 2.f});
    hitch->setAxis({0, 1.f, 0});
    hitch->setUseLimits(true);
    hitch->setLimits({-60.f, 60.f});
  }
  // Let everything settle on its wheels and pick up speed in a straight line before steering, so
  // that the loop looks at the turn alone.
  s.Run(2.0);
  car.Drive(400.f);
  s.Run(3.0);
  car.Drive(150.f);
  car.wheel[0]->steerAngle = car.wheel[1]->steerAngle = 25.f;
  const glm::vec3 start = trailer->transform()->position();
  for (int i = 0; i < 300; ++i) {
    s.tw.Frames(1);
    // The hitch holds together.
    const glm::vec3 onTrailer = trailer->transform()->TransformPoint({0, 0, 2.f});
    const glm::vec3 onCar = car.body->transform()->TransformPoint({0, 0, -3.f});
    // ASSERT ends the test at the first bad frame instead of repeating the failure for the rest of
    // the 300.
    ASSERT_LT(glm::length(onTrailer - onCar), 0.05f) << i;
    // No jack-knife: the trailer never folds past its limit.
    float fold = Yaw(car.body->transform()->rotation()) - Yaw(trailer->transform()->rotation());
    // Wraps the difference into -180 to 180: headings of 175 and -175 differ by 350, which becomes
    // -10.
    fold = std::remainder(fold, 360.f);
    ASSERT_LT(std::fabs(fold), 62.f) << i;
  }
  EXPECT_GT(glm::length(trailer->transform()->position() - start), 3.f);
  EXPECT_GT(std::fabs(hitch->angle()), 2.f);  // it did turn on the hitch
  // Both trailer wheels must still touch the ground, so the trailer has not tipped over in the
  // turn.
  for (auto* w : trailer->gameObject()->GetComponentsInChildren<engine::WheelCollider>()) {
    EXPECT_TRUE(w->isGrounded());
  }
}
