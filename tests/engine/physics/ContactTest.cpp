#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/PhysicsTestKit.h"

using namespace physicstest;

namespace {

struct Drop {
  Scene s{0.01f};
  Recorder* groundLog = nullptr;
  Recorder* ballLog = nullptr;
  engine::RigidBody* ball = nullptr;

  explicit Drop(float height) {
    auto& w = s.world();
    engine::World::BuildScope scope(w);
    groundLog = Listen(Ground(w), s.physics);
    auto* o = w.CreateGameObject("Ball");
    o->setTag("Player");
    o->transform()->setPosition({0, height + 0.5f, 0});
    auto* shape = w.CreateGameObject("BallShape", o->transform());
    shape->AddComponent<engine::SphereCollider>();
    ball = o->AddComponent<engine::RigidBody>();
    ballLog = Listen(o, s.physics);
  }
};

}  // namespace

TEST(Contact, EnterCarriesTheImpactSpeed) {
  // The crash sound wants more than 10 m/s: 5 m falls short, 6 m is over.
  for (float h : {0.5f, 2.f, 5.f, 6.f, 12.f}) {
    Drop d(h);
    d.s.tw.Frames(300);
    ASSERT_EQ(d.groundLog->Count("contact"), 1) << h;
    ASSERT_EQ(d.ballLog->Count("contact"), 1) << h;
    const float expect = std::sqrt(2.f * 9.81f * h);
    const auto& onGround = d.groundLog->First("contact")->collision;
    const auto& onBall = d.ballLog->First("contact")->collision;
    EXPECT_NEAR(glm::length(onGround.relativeVelocity), expect, 0.15f) << h;
    EXPECT_NEAR(glm::length(onBall.relativeVelocity), expect, 0.15f) << h;
    EXPECT_EQ(glm::length(onBall.relativeVelocity) > 10.f, h >= 6.f) << h;
    // Normals point towards the receiver; the point is on the ground.
    EXPECT_NEAR(onBall.normal.y, 1.f, 1e-3f);
    EXPECT_NEAR(onGround.normal.y, -1.f, 1e-3f);
    EXPECT_NEAR(onBall.point.y, 0.f, 0.05f);
    // The ground sees the body's object; the ball sees the ground's.
    EXPECT_EQ(onGround.gameObject->name(), "Ball");
    EXPECT_EQ(onGround.gameObject->tag(), "Player");
    EXPECT_EQ(onGround.collider->gameObject()->name(), "BallShape");
    EXPECT_EQ(onBall.gameObject->name(), "Ground");
  }
}

TEST(Contact, RestingContactEntersOnceAndAgainAfterABounce) {
  Drop d(1.f);
  d.s.tw.Frames(400);
  EXPECT_EQ(d.ballLog->Count("contact"), 1);
  d.ball->AddForce({0, 6.f, 0}, engine::ForceMode::VelocityChange);
  d.s.tw.Frames(400);
  EXPECT_EQ(d.ballLog->Count("contact"), 2);
}

TEST(Contact, HoldingABodyStillAndLettingGoIsNoNewContact) {
  // A paused car is held by making it kinematic; resuming where it rests against something
  // must not count as hitting it again. Lifting it clear while held still ends the contact.
  Drop d(1.f);
  d.s.tw.Frames(400);
  ASSERT_EQ(d.ballLog->Count("contact"), 1);
  for (int hold : {1, 60, 600}) {
    d.ball->setKinematic(true);
    d.s.tw.Frames(hold);
    d.ball->setKinematic(false);
    d.s.tw.Frames(120);
    EXPECT_EQ(d.ballLog->Count("contact"), 1) << hold;
    EXPECT_EQ(d.groundLog->Count("contact"), 1) << hold;
  }
  d.ball->setKinematic(true);
  d.ball->transform()->setPosition({0, 3.f, 0});
  d.s.tw.Frames(30);
  d.ball->setKinematic(false);
  d.s.tw.Frames(400);
  EXPECT_EQ(d.ballLog->Count("contact"), 2);
}

TEST(Contact, KinematicBodyAgainstStaticWallMakesNoContact) {
  Scene s(0.01f);
  auto* wall = StaticBox(s.world(), {2.f, 0, 0}, {1.f, 3.f, 3.f});
  auto* wallLog = Listen(wall->gameObject(), s.physics);
  auto* rb = Box(s.world(), {0, 0, 0});
  rb->setKinematic(true);
  for (int i = 0; i < 100; ++i) {
    rb->transform()->Translate({0.02f, 0, 0}, engine::Space::World);
    s.tw.Frames(1);
  }
  EXPECT_NEAR(rb->transform()->position().x, 2.f, 1e-4f);  // it goes where it is told
  EXPECT_TRUE(wallLog->log.empty());
}

TEST(Contact, CallbackMayDestroyAndDisable) {
  // An obstacle that removes itself when hit, the way a pickup would.
  struct Vanish : engine::Component {
    void OnCollisionEnter(const engine::Collision& c) override {
      if (c.gameObject->CompareTag("Player")) {
        GetComponent<engine::BoxCollider>()->setEnabled(false);
        world().Destroy(gameObject());
      }
    }
  };
  Drop d(2.f);
  auto* box = StaticBox(d.s.world(), {0, 0.2f, 0}, {2.f, 0.4f, 2.f}, "Pad");
  box->gameObject()->AddComponent<Vanish>();
  engine::Ref<engine::GameObject> pad(box->gameObject());
  d.s.tw.Frames(300);
  EXPECT_FALSE(pad);
  EXPECT_NEAR(d.ball->transform()->position().y, 0.5f, 0.02f);  // then lands on the ground
}
