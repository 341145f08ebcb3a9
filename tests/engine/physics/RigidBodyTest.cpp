/*
 * Drops, pushes, freezes and removes rigid bodies in small scenes and compares the poses and
 * velocities that result with values worked out by hand. Nearly all scenes use frames of 0.01 s,
 * equal to one physics step, so a frame count is a step count. A test runs some frames, changes
 * something and runs more; a check with no frame in between asks for an effect at once. The last
 * two tests do without a physics system, or take it away while the bodies live on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsTestKit.h"

using namespace physicstest;
using engine::ForceMode;

TEST(RigidBodyFall, ShapesComeToRestOnTheGround) {
  struct Case {
    const char* name;
    bool plane;
    int shape;           // 0 box 1 m, 1 sphere r 0.5, 2 capsule along X (r 0.5, 3 m), 3 box with center (0, 0.5, 0)
    // Height of the transform at rest, not of the collider's centre: a 1 m box centred 0.5 above
    // its origin has its bottom face at the origin, so that row rests at 0.
    float restY;
  } cases[] = {{"box on box ground", false, 0, 0.5f},   {"box on plane", true, 0, 0.5f},
               {"sphere on box ground", false, 1, 0.5f}, {"capsule on plane", true, 2, 0.5f},
               {"offset box on plane", true, 3, 0.f}};
  for (const auto& c : cases) {
    Scene s;
    if (c.plane) {
      s.world().CreateGameObject("Ground")->AddComponent<engine::PlaneCollider>();
    } else {
      Ground(s.world());
    }
    auto* o = s.world().CreateGameObject("Thing");
    o->transform()->setPosition({0, 4.f, 0});
    switch (c.shape) {
      case 0: o->AddComponent<engine::BoxCollider>(); break;
      case 1: o->AddComponent<engine::SphereCollider>(); break;
      case 2: {
        auto* cap = o->AddComponent<engine::CapsuleCollider>();
        cap->setDirection(0);
        cap->setHeight(3.f);
        break;
      }
      case 3: o->AddComponent<engine::BoxCollider>()->setCenter({0, 0.5f, 0}); break;
    }
    auto* rb = o->AddComponent<engine::RigidBody>();
    s.Run(4.0);
    EXPECT_NEAR(o->transform()->position().y, c.restY, 0.02f) << c.name;
    EXPECT_LT(glm::length(rb->velocity()), 0.05f) << c.name;
    EXPECT_NEAR(o->transform()->position().x, 0.f, 0.15f) << c.name;  // landing contacts come in one by one
  }
}

// The tolerance of 1e-3 is tight enough to pin the order of integration: 100 steps of 0.01 s give
// a fall of 4.954 m, while the continuous ½·g·t² gives 4.905 m.
TEST(RigidBodyFall, FreeFallFollowsGravityStepByStep) {
  Scene s(0.01f);
  auto* rb = Box(s.world(), {0, 0, 0});
  s.tw.Frames(100);
  EXPECT_EQ(s.physics.stepCount(), 100);
  EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
  // Velocity first, then position: y = −g·h²·n(n+1)/2.
  EXPECT_NEAR(rb->transform()->position().y, -9.81f * 0.0001f * 5050.f, 1e-3f);

  s.physics.setGravity({0, 0, 0});
  const glm::vec3 v = rb->velocity();
  s.tw.Frames(10);
  EXPECT_NEAR(glm::length(rb->velocity() - v), 0.f, 1e-5f);

  // World gravity is back before the next frames run, so from here the body's own flag alone keeps
  // the speed constant.
  s.physics.setGravity({0, -9.81f, 0});
  rb->setUseGravity(false);
  s.tw.Frames(10);
  EXPECT_NEAR(glm::length(rb->velocity() - v), 0.f, 1e-5f);
}

TEST(RigidBodyForce, ModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    glm::vec3 amount;
    // Impulse 4 / 2 = 2, velocity change 3 as given, force 100 / 2 · 0.01 = 0.5, acceleration 100
    // · 0.01 = 1: mass counts in the first and third, the step length in the last two.
    float expectVx;  // mass 2 kg, one physics step of 0.01 s
  } cases[] = {{ForceMode::Impulse, {4, 0, 0}, 2.f},
               {ForceMode::VelocityChange, {3, 0, 0}, 3.f},
               {ForceMode::Force, {100, 0, 0}, 0.5f},
               {ForceMode::Acceleration, {100, 0, 0}, 1.f}};
  for (const auto& c : cases) {
    Scene s(0.01f);
    auto* rb = Box(s.world(), {0, 0, 0}, glm::vec3(1.f), 2.f);
    rb->setUseGravity(false);
    s.tw.Frames(1);
    rb->AddForce(c.amount, c.mode);
    s.tw.Frames(1);
    EXPECT_NEAR(rb->velocity().x, c.expectVx, 1e-4f) << static_cast<int>(c.mode);
    // Forces last one step only.
    s.tw.Frames(5);
    // Had the 100 N stayed on, five further steps would have taken 0.5 m/s to 3 m/s.
    EXPECT_NEAR(rb->velocity().x, c.expectVx, 1e-4f) << static_cast<int>(c.mode);
  }
}

TEST(RigidBodyForce, OffCentreForceSpinsUnlessRotationIsFrozen) {
  for (bool frozen : {false, true}) {
    Scene s(0.01f);
    auto* rb = Box(s.world(), {0, 0, 0});
    rb->setUseGravity(false);
    rb->setFreezeRotation(frozen);
    s.tw.Frames(1);
    // The lever arm gives (0.5, 0, 0) × (0, 0, 10) = (0, -5, 0), hence a negative spin about Y;
    // the linear part is 10 m/s wherever the impulse is applied.
    rb->AddForceAtPosition({0, 0, 10.f}, {0.5f, 0, 0}, ForceMode::Impulse);
    s.tw.Frames(10);
    EXPECT_NEAR(rb->velocity().z, 10.f, 1e-3f);
    if (frozen) {
      EXPECT_LT(glm::length(rb->angularVelocity()), 1e-6f);
    } else {
      EXPECT_LT(rb->angularVelocity().y, -1.f);  // pushed forward at +X: turns to the left
    }
  }
}

// One second at drag 1 leaves 10·e⁻¹ = 3.679 m/s. Damping applied as a factor of 0.99 per step
// would give 3.660, which the tolerance of 0.05 also admits.
TEST(RigidBodyForce, DragDecaysVelocityExponentially) {
  Scene s(0.01f);
  auto* rb = Box(s.world(), {0, 0, 0});
  rb->setUseGravity(false);
  rb->setDrag(1.f);
  s.tw.Frames(1);
  rb->setVelocity({10.f, 0, 0});
  s.tw.Frames(100);
  EXPECT_NEAR(rb->velocity().x, 10.f * std::exp(-1.f), 0.05f);
}

TEST(RigidBodyKinematic, SwitchesAtRunTime) {
  Scene s(0.01f);
  Ground(s.world());
  auto* rb = Box(s.world(), {0, 3.f, 0});
  rb->setKinematic(true);
  s.tw.Frames(50);
  EXPECT_NEAR(rb->transform()->position().y, 3.f, 1e-6f);  // no gravity while kinematic
  EXPECT_EQ(rb->velocity(), glm::vec3(0.f));

  // It follows its transform and pushes a dynamic box out of the way.
  auto* other = Box(s.world(), {3.f, 0.5f, 0});
  rb->transform()->setPosition({0, 0.5f, 0});
  s.tw.Frames(10);
  // One centimetre a frame is 1 m/s. The 2.5 m of travel take the leading face from 0.5 to 3.0,
  // past the other box's near face at 2.5.
  for (int i = 0; i < 250; ++i) {
    rb->transform()->Translate({0.01f, 0, 0}, engine::Space::World);
    s.tw.Frames(1);
  }
  EXPECT_NEAR(rb->transform()->position().x, 2.5f, 1e-4f);
  // Unit boxes side by side are 1 m apart at their centres, so a full push ends near 3.5; the
  // bound of 3.2 leaves room for some overlap.
  EXPECT_GT(other->transform()->position().x, 3.2f);

  rb->transform()->setPosition({-5.f, 3.f, 0});
  rb->setKinematic(false);
  s.tw.Frames(200);
  EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.02f);
  rb->setKinematic(true);
  rb->setKinematic(false);  // back and forth in one frame leaves it resting
  s.tw.Frames(50);
  EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.02f);
}

TEST(RigidBodyLifecycle, InactiveObjectLeavesTheSimulationAndReturns) {
  Scene s(0.01f);
  Ground(s.world());
  auto* rb = Box(s.world(), {0, 5.f, 0});
  s.tw.Frames(20);
  const float y = rb->transform()->position().y;
  rb->gameObject()->SetActive(false);
  s.tw.Frames(50);
  EXPECT_EQ(rb->transform()->position().y, y);
  // The segment ends at y = 1, above the ground, so a hit could come only from the box, which was
  // left hanging near y = 4.8.
  EXPECT_FALSE(s.physics.Linecast({0, 10, 0}, {0, 1, 0}));
  rb->gameObject()->SetActive(true);
  // No frame has run since the object came back: queries must see its collider straight away.
  EXPECT_TRUE(s.physics.Linecast({0, 10, 0}, {0, 1, 0}));
  // It was falling at about 1.96 m/s when switched off; that speed is dropped, not restored.
  EXPECT_EQ(rb->velocity(), glm::vec3(0.f));  // comes back at rest
  s.tw.Frames(300);
  EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.02f);
}

TEST(RigidBodyLifecycle, DestroyedSupportLetsTheStackFall) {
  Scene s(0.01f);
  Ground(s.world());
  auto* bottom = Box(s.world(), {0, 0.5f, 0}, glm::vec3(1.f), 1.f, "Bottom");
  auto* top = Box(s.world(), {0, 1.5f, 0}, glm::vec3(1.f), 1.f, "Top");
  s.tw.Frames(100);
  EXPECT_NEAR(top->transform()->position().y, 1.5f, 0.02f);
  s.world().Destroy(bottom->gameObject());
  s.tw.Frames(200);
  EXPECT_NEAR(top->transform()->position().y, 0.5f, 0.02f);
  EXPECT_FALSE(s.physics.Linecast({5, 0.5f, 0}, {-5, 0.5f, 0}, nullptr) &&
               std::fabs(top->transform()->position().x) > 2.f);
}

TEST(RigidBodyCompound, ChildCollidersMoveWithTheBody) {
  Scene s(0.01f);
  Ground(s.world());
  engine::GameObject* o;
  engine::RigidBody* rb;
  {
    engine::World::BuildScope scope(s.world());
    o = s.world().CreateGameObject("Dumbbell");
    o->transform()->setPosition({0, 3.f, 0});
    for (float x : {-1.f, 1.f}) {
      auto* end = s.world().CreateGameObject("End", o->transform());
      end->transform()->setLocalPosition({x, 0, 0});
      end->AddComponent<engine::BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
    }
    rb = o->AddComponent<engine::RigidBody>();
  }
  s.tw.Frames(1);
  EXPECT_NEAR(glm::length(rb->centerOfMass()), 0.f, 1e-5f);  // halfway between equal ends
  s.tw.Frames(300);
  EXPECT_NEAR(o->transform()->position().y, 0.25f, 0.02f);

  // Moving the centre of mass moves no part of the body.
  const glm::vec3 before = o->transform()->position();
  // The new centre still lies between the ends at x = -1 and 1, so the body stays balanced and
  // does not tip.
  rb->setCenterOfMass({0.5f, 0, 0});
  s.tw.Frames(1);
  EXPECT_NEAR(glm::length(o->transform()->position() - before), 0.f, 1e-3f);
  EXPECT_NEAR(rb->worldCenterOfMass().x, before.x + 0.5f, 1e-3f);
}

// Setting the pose discards the simulated one but keeps the velocity: the 0.1 m covered before the
// jump is gone, and ten steps at 1 m/s lead from 20 to 20.1.
TEST(RigidBodyPose, MovingTheTransformTeleportsTheBody) {
  Scene s(0.01f);
  auto* rb = Box(s.world(), {0, 0, 0});
  rb->setUseGravity(false);
  rb->setVelocity({1.f, 0, 0});
  s.tw.Frames(10);
  rb->transform()->setPosition({20.f, 0, 0});
  s.tw.Frames(10);
  EXPECT_NEAR(rb->transform()->position().x, 20.1f, 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 1.f, 1e-5f);
}

TEST(RigidBodyPose, InterpolationDrawsBetweenPhysicsSteps) {
  // Frames of 1/60 s against steps of 1/100 s: the raw pose moves in steps, the drawn one
  // follows the clock one step behind.
  Scene s;
  auto* smooth = Box(s.world(), {0, 0, 0}, glm::vec3(1.f), 1.f, "Smooth");
  auto* raw = Box(s.world(), {0, 0, 5.f}, glm::vec3(1.f), 1.f, "Raw");
  for (auto* rb : {smooth, raw}) rb->setUseGravity(false);
  smooth->setInterpolate(true);
  s.tw.Frames(1);
  smooth->setVelocity({1.f, 0, 0});
  raw->setVelocity({1.f, 0, 0});
  const double t0 = s.world().time().fixedTime;
  float last = smooth->transform()->position().x;
  for (int i = 0; i < 30; ++i) {
    s.tw.Frames(1);
    const auto& t = s.world().time();
    const float x = smooth->transform()->position().x;
    EXPECT_GT(x, last);
    // At 1 m/s, metres equal seconds: with the clock 0.025 s past t0 the drawn x is 0.015, while
    // the raw body stands at its last step, 0.02.
    EXPECT_NEAR(x, static_cast<float>(t.time - t0) - 0.01f, 2e-4f);
    EXPECT_NEAR(raw->transform()->position().x, static_cast<float>(t.fixedTime - t0), 2e-4f);
    // position() on the body gives the simulated pose even with interpolation on; the transform
    // carries the drawn one.
    EXPECT_NEAR(smooth->position().x, raw->transform()->position().x, 2e-4f);
    last = x;
  }
}

// With no PhysicsWorld added nothing simulates, so after 30 frames the pose must match exactly,
// and force and kinematic calls must cope with having no simulation behind them.
TEST(RigidBodyWithoutPhysics, ComponentsOnlyStoreValues) {
  testsupport::TestWorld tw;
  auto* rb = Box(tw.world(), {0, 2.f, 0});
  rb->setVelocity({1, 2, 3});
  rb->AddForce({0, 100, 0});
  rb->setKinematic(true);
  rb->setKinematic(false);
  tw.Frames(30);
  EXPECT_EQ(rb->transform()->position(), glm::vec3(0, 2.f, 0));
  EXPECT_FALSE(rb->isSleeping());
  EXPECT_EQ(engine::PhysicsWorld::Of(tw.world()), nullptr);
}

TEST(PhysicsWorldLifetime, RemovedSystemLeavesComponentsIntact) {
  testsupport::TestWorld tw;
  auto physics = std::make_unique<engine::PhysicsWorld>();
  tw->AddSystem(physics.get());
  Ground(tw.world());
  auto* rb = Box(tw.world(), {0, 2.f, 0});
  tw.Frames(10);
  // Removal comes before deletion because the world was handed a plain pointer and would otherwise
  // keep it after the object is gone.
  tw->RemoveSystem(physics.get());
  physics.reset();  // before the world: the components must let go cleanly
  rb->setVelocity({1, 0, 0});
  rb->gameObject()->SetActive(false);
  rb->gameObject()->SetActive(true);
  tw.Frames(10);
  // The first ten frames of falling stay in the transform; switching the object off and on does
  // not bring back y = 2.
  EXPECT_LT(rb->transform()->position().y, 2.f);
}
