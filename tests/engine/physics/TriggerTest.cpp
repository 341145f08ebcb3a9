/*
 * Checks which trigger callbacks arrive, on which objects and at which step, by reading the logs
 * of Recorder components. Most tests share Crossing, whose constructor places a moving body
 * outside a static sensor with a recorder on the sensor, the body and the body's child collider.
 * Go() sets the body moving; tests that need it inside from the start move it there before the
 * first frame instead.
 */
#include <gtest/gtest.h>

#include "engine/physics/PhysicsTestKit.h"

using namespace physicstest;

namespace {

// A sensor box 1 m wide around x = 0, and a 0.5 m box on a body sliding through it along +X
// at 2 m/s with gravity off. The body's collider sits on a child object.
struct Crossing {
  Scene s{0.01f};
  engine::Collider* sensor = nullptr;
  Recorder* sensorLog = nullptr;
  engine::RigidBody* body = nullptr;
  engine::GameObject* shell = nullptr;
  Recorder* bodyLog = nullptr;
  Recorder* shellLog = nullptr;

  Crossing() {
    auto& w = s.world();
    engine::World::BuildScope scope(w);
    sensor = StaticBox(w, {0, 0, 0}, {1.f, 2.f, 2.f}, "Sensor");
    sensor->setTrigger(true);
    sensor->gameObject()->setTag("Bay");
    sensorLog = Listen(sensor->gameObject(), s.physics);
    auto* car = w.CreateGameObject("Car");
    car->setTag("Player");
    car->transform()->setPosition({-2.f, 0, 0});
    shell = w.CreateGameObject("Shell", car->transform());
    // The shell's tag differs from the car's \"Player\", so a log entry shows whether the
    // collider's own object or the body's object was reported.
    shell->setTag("Front");
    shell->AddComponent<engine::BoxCollider>()->setSize(glm::vec3(0.5f));
    body = car->AddComponent<engine::RigidBody>();
    body->setUseGravity(false);
    // The car has no collider of its own, so whatever this recorder hears reaches it through its
    // body.
    bodyLog = Listen(car, s.physics);
    shellLog = Listen(shell, s.physics);
  }
  void Go() {
    s.tw.Frames(1);
    body->setVelocity({2.f, 0, 0});
  }
};

}  // namespace

TEST(Trigger, EnterStayEveryStepThenExit) {
  Crossing x;
  x.Go();
  x.s.tw.Frames(250);  // 2.5 s: from x = -2 through to x = +3
  auto* log = x.sensorLog;
  ASSERT_EQ(log->Count("enter"), 1);
  ASSERT_EQ(log->Count("exit"), 1);
  // The faces meet at |x| = 0.5 + 0.25 = 0.75. From -2 that is 1.25 m, or about 62 steps of 0.02
  // m.
  const long long in = log->First("enter")->step;
  const long long out = log->First("exit")->step;
  // Overlap while |x| < 0.75: 1.5 m at 2 m/s is 75 steps, give or take one at each edge.
  EXPECT_NEAR(static_cast<double>(out - in), 75.0, 2.0);
  // With enter at step 63 and exit at step 138 this asks for 74 stays, so the exit step has none
  // either.
  EXPECT_EQ(log->Count("stay"), out - in - 1);  // every step in between, none on the enter step
  for (auto& e : log->log) {
    EXPECT_EQ(e.other, "Shell");
    EXPECT_EQ(e.tag, "Front");
  }
  // The trigger stops nothing.
  EXPECT_NEAR(x.body->velocity().x, 2.f, 1e-5f);
  EXPECT_GT(x.body->transform()->position().x, 2.9f);
}

TEST(Trigger, BothSidesHearIncludingTheBodysObject) {
  Crossing x;
  x.Go();
  x.s.tw.Frames(250);
  for (Recorder* r : {x.bodyLog, x.shellLog}) {
    EXPECT_EQ(r->Count("enter"), 1);
    EXPECT_EQ(r->Count("exit"), 1);
    EXPECT_EQ(r->Count("stay"), x.sensorLog->Count("stay"));
    ASSERT_NE(r->First("enter"), nullptr);
    EXPECT_EQ(r->First("enter")->other, "Sensor");
    EXPECT_EQ(r->First("enter")->tag, "Bay");
  }
}

TEST(Trigger, TriggerOnABodyMeetsAStaticTrigger) {
  Crossing x;
  // Changed before the first frame, so the two colliders are triggers for the whole crossing; the
  // body on one side is enough for the pair to report.
  x.shell->GetComponent<engine::BoxCollider>()->setTrigger(true);
  x.Go();
  x.s.tw.Frames(250);
  EXPECT_EQ(x.sensorLog->Count("enter"), 1);
  EXPECT_EQ(x.sensorLog->Count("exit"), 1);
  EXPECT_EQ(x.sensorLog->First("enter")->tag, "Front");
}

TEST(Trigger, StaticCollidersDoNotSetOffStaticTriggers) {
  Scene s(0.01f);
  auto* sensor = StaticBox(s.world(), {0, 0, 0}, glm::vec3(2.f), "Sensor");
  sensor->setTrigger(true);
  auto* log = Listen(sensor->gameObject(), s.physics);
  // The post spans x from 0 to 1, wholly inside the sensor's -1 to 1: they do overlap, and the log
  // stays empty because neither has a body.
  StaticBox(s.world(), {0.5f, 0, 0}, glm::vec3(1.f), "Post");
  s.tw.Frames(20);
  EXPECT_TRUE(log->log.empty());
}

TEST(Trigger, LeavingTheSimulationInsideCountsAsExit) {
  Crossing x;
  x.body->transform()->setPosition({0, 0, 0});  // start inside, at rest
  x.s.tw.Frames(10);
  ASSERT_EQ(x.sensorLog->Count("enter"), 1);
  x.body->gameObject()->SetActive(false);
  // No frame runs between the switch and this check, so the exit has to be sent from within
  // SetActive.
  EXPECT_EQ(x.sensorLog->Count("exit"), 1);  // told at once
  EXPECT_EQ(x.sensorLog->log.back().other, "Shell");
  x.s.tw.Frames(10);
  EXPECT_EQ(x.sensorLog->Count("exit"), 1);
  const int stays = x.sensorLog->Count("stay");
  x.body->gameObject()->SetActive(true);
  x.s.tw.Frames(10);
  // Coming back inside the sensor is a new overlap with its own enter, not a continuation of the
  // old one.
  EXPECT_EQ(x.sensorLog->Count("enter"), 2);
  EXPECT_GT(x.sensorLog->Count("stay"), stays);
}

TEST(Trigger, ParkedKinematicOrSleepingBodyKeepsStaying) {
  for (bool kinematic : {false, true}) {
    Scene s(0.01f);
    Ground(s.world());
    auto* sensor = StaticBox(s.world(), {0, 1.f, 0}, {3.f, 2.f, 3.f}, "Sensor");
    sensor->setTrigger(true);
    auto* log = Listen(sensor->gameObject(), s.physics);
    auto* rb = Box(s.world(), {0, 0.5f, 0});
    rb->setKinematic(kinematic);
    s.tw.Frames(400);  // long enough for the dynamic box to fall asleep
    if (!kinematic) {
      EXPECT_TRUE(rb->isSleeping());
    }
    const int before = log->Count("stay");
    s.tw.Frames(50);
    // Exactly one stay per step, even though a sleeping or kinematic body does not move.
    EXPECT_EQ(log->Count("stay"), before + 50) << kinematic;
    EXPECT_EQ(log->Count("exit"), 0);
  }
}

TEST(Trigger, DestroyingTheSensorMidOverlapIsSafe) {
  Crossing x;
  x.body->transform()->setPosition({0, 0, 0});
  x.s.tw.Frames(5);
  x.s.world().Destroy(x.sensor->gameObject());
  x.s.tw.Frames(5);
  // Counted after the destruction has had five frames to take effect. The sensor's recorder
  // belonged to the destroyed object, so the shell's log is the one to read.
  const int stays = x.shellLog->Count("stay");
  x.s.tw.Frames(5);
  EXPECT_EQ(x.shellLog->Count("stay"), stays);
  EXPECT_EQ(x.shellLog->Count("exit"), 1);
}
