/*
 * Checks how the parking sensors drive the flags on the ParkingManager, in two ways. Bay builds a
 * whole scene with a PhysicsWorld, so flags change when a test moves the vehicle and then runs
 * frames. Tagged holds a manager and no physics system of its own, so those tests pass colliders
 * straight to the trigger handlers and read the flag after the call. In both, the sensors pick up
 * the manager once the world has run a frame, which has to come before a handler can have an
 * effect.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/level/CollisionItem.h"
#include "game/level/ParkingManager.h"
#include "game/level/ParkingTrigger.h"
#include "game/level/TriggerFrontBack.h"
#include "support/TestWorld.h"

namespace {

// With a parent, pos is an offset from that parent; without one it is a world position. The
// collider comes back rather than the object, so callers can set the trigger flag and still reach
// the object through gameObject().
engine::BoxCollider* Box(engine::World& w, const std::string& name, const glm::vec3& pos, const glm::vec3& size,
                         engine::Transform* parent = nullptr) {
  auto* o = w.CreateGameObject(name, parent);
  if (parent) {
    o->transform()->setLocalPosition(pos);
  } else {
    o->transform()->setPosition(pos);
  }
  auto* c = o->AddComponent<engine::BoxCollider>();
  c->setSize(size);
  return c;
}

// A bay around the origin (vehicle length along Z) with four corner sensors, a front and a
// back sensor, and a 2 × 1 × 4 m vehicle body with its end colliders, held by a body with
// gravity off. The physics system is declared first so that it outlives the world.
struct Bay {
  engine::PhysicsWorld physics;
  // A step of 1/64 s is exact in binary floating point, so summed frame times don't drift: 64
  // frames make exactly one second.
  testsupport::TestWorld tw{1.f / 64.f};
  engine::World& w = tw.world();
  game::ParkingManager* pm = nullptr;
  engine::GameObject* vehicle = nullptr;

  Bay() {
    w.AddSystem(&physics);
    engine::World::BuildScope scope(w);
    auto* m = w.CreateGameObject("Manager");
    m->setTag("Manager");
    pm = m->AddComponent<game::ParkingManager>();
    // The order matters: sensors 1 and 2 stand at the front (+Z) and 3 and 4 at the rear. As
    // sensor n drives flag t(n-1), t0 and t1 mean the front corners and t2 and t3 the rear ones.
    const glm::vec3 corners[4] = {{-0.7f, 0, 1.4f}, {0.7f, 0, 1.4f}, {-0.7f, 0, -1.4f}, {0.7f, 0, -1.4f}};
    for (int i = 0; i < 4; ++i) {
      auto* c = Box(w, "Sensor" + std::to_string(i + 1), corners[i], glm::vec3(0.4f));
      c->setTrigger(true);
      c->gameObject()->AddComponent<game::ParkingTrigger>()->tNum = i + 1;
    }
    // With the vehicle at the origin, this sensor spans z 1.75 to 2.05 and the vehicle's front end
    // collider spans 1.8 to 2.0, so they overlap. The back pair mirrors this.
    auto* front = Box(w, "FrontSensor", {0, 0, 1.9f}, {1.f, 1.f, 0.3f});
    front->setTrigger(true);
    front->gameObject()->AddComponent<game::TriggerFrontBack>()->triggerType = game::TriggerType::Front;
    auto* back = Box(w, "BackSensor", {0, 0, -1.9f}, {1.f, 1.f, 0.3f});
    back->setTrigger(true);
    back->gameObject()->AddComponent<game::TriggerFrontBack>()->triggerType = game::TriggerType::Back;

    vehicle = w.CreateGameObject("Vehicle");
    vehicle->setTag("Player");
    // The vehicle starts well outside the bay: its body spans z -22 to -18, while the rearmost
    // sensor edge is at -2.05.
    vehicle->transform()->setPosition({0, 0, -20.f});
    vehicle->AddComponent<engine::BoxCollider>()->setSize({2.f, 1.f, 4.f});
    Box(w, "FrontEnd", {0, 0, 1.9f}, glm::vec3(0.2f), vehicle->transform())->gameObject()->setTag("Front");
    Box(w, "BackEnd", {0, 0, -1.9f}, glm::vec3(0.2f), vehicle->transform())->gameObject()->setTag("Back");
    auto* body = vehicle->AddComponent<engine::RigidBody>();
    // The scene has no floor, so under gravity the vehicle would drop out of the sensors' height
    // during a test.
    body->setUseGravity(false);
  }
  // Sets the position in one jump, without driving the path between. The flags still show the old
  // place until frames have run.
  void MoveVehicle(const glm::vec3& p) { vehicle->transform()->setPosition(p); }
  // Adds the six bools as integers, so 0 means all clear and 6 means every corner and both ends
  // are set.
  int Flags() const {
    return pm->t0 + pm->t1 + pm->t2 + pm->t3 + pm->tFront + pm->tBack;
  }
};

struct Tagged {
  testsupport::TestWorld tw;
  engine::World& w = tw.world();
  game::ParkingManager* pm = nullptr;
  Tagged() {
    auto* m = w.CreateGameObject("Manager");
    m->setTag("Manager");
    pm = m->AddComponent<game::ParkingManager>();
  }
  // The sensors are tested against the tag, which has to be set separately; the object's name
  // merely repeats it.
  engine::Collider* Part(const std::string& tag) {
    auto* c = Box(w, tag, {0, 0, 0}, glm::vec3(1.f));
    c->gameObject()->setTag(tag);
    return c;
  }
};

}  // namespace

TEST(BaySensors, VehicleRestingInTheBaySetsAllSixFlagsAndCompletesTheLevel) {
  Bay b;
  b.tw.Frames(2);
  EXPECT_EQ(b.Flags(), 0);
  // At the origin the body covers x -1 to 1 and z -2 to 2. A corner sensor reaches out to 0.9 and
  // 1.6, so all four lie inside the body.
  b.MoveVehicle({0, 0, 0});
  b.tw.Frames(3);
  EXPECT_TRUE(b.pm->t0 && b.pm->t1 && b.pm->t2 && b.pm->t3);
  EXPECT_TRUE(b.pm->tFront && b.pm->tBack);
  // FinisheD is read later than the flags because completion may lag behind them; the vehicle
  // stays put for this time.
  b.tw.Seconds(0.6);
  EXPECT_TRUE(b.pm->FinisheD);
}

TEST(BaySensors, DrivingOutClearsTheFlags) {
  Bay b;
  b.MoveVehicle({0, 0, 0});
  b.tw.Frames(4);
  // Stops here if the bay never filled, since the cleared flags checked below would then prove
  // nothing.
  ASSERT_EQ(b.Flags(), 6);
  b.MoveVehicle({0, 0, 20.f});
  b.tw.Frames(3);
  EXPECT_EQ(b.Flags(), 0);
  // Half in: the rear sensors and the back end are clear of the body; the front ones hold.
  b.MoveVehicle({0, 0, 3.f});
  // At z = 3 the body spans 1 to 5. The front corner sensors (1.2 to 1.6) are inside it and the
  // rear ones (-1.6 to -1.2) are not. tFront is left unchecked: the front end collider is now near
  // 4.9, past its sensor.
  b.tw.Frames(3);
  EXPECT_TRUE(b.pm->t0 && b.pm->t1);
  EXPECT_FALSE(b.pm->t2 || b.pm->t3 || b.pm->tBack);
}

TEST(BaySensors, ATrailerCountsLikeTheVehicleBody) {
  Bay b;
  // This box spans z -1.9 to -0.9, which covers both rear corner sensors and misses the front
  // ones. It also reaches into the back sensor (-2.05 to -1.75), so a clear tBack shows that the
  // tag was refused, not that nothing touched.
  auto* trailer = Box(b.w, "Trailer", {0, 0, -1.4f}, {2.f, 1.f, 1.f});
  trailer->gameObject()->setTag("Trailer");
  trailer->gameObject()->AddComponent<engine::RigidBody>()->setUseGravity(false);
  b.tw.Frames(3);
  EXPECT_TRUE(b.pm->t2 && b.pm->t3);
  EXPECT_FALSE(b.pm->t0 || b.pm->t1);
  // The end sensors look for the end colliders only.
  EXPECT_FALSE(b.pm->tBack);
}

TEST(BaySensors, ObstacleContactWithTheMovingVehicleCounts) {
  Bay b;
  // The cone's near face is at z -14.5 and the vehicle's nose at -18, a gap of 3.5 m. At 4 m/s
  // contact comes after about 0.875 s, and the rest of the 1.5 s shows that continued contact is
  // not counted again.
  auto* wall = Box(b.w, "Cone", {0, 0, -14.f}, glm::vec3(1.f));
  wall->gameObject()->AddComponent<game::CollisionItem>();
  b.tw.Frames(1);
  b.vehicle->GetComponent<engine::RigidBody>()->setVelocity({0, 0, 4.f});
  b.tw.Seconds(1.5);
  EXPECT_EQ(b.pm->CollisionCount, 1);
}

TEST(BaySensors, SensorNumbersMapToTheirFlags) {
  struct Case {
    int tNum;
    bool game::ParkingManager::*flag;
  };
  // Each number is paired with the one flag it may set. 0 and 5 lie just outside the range and
  // have a null flag.
  const Case cases[] = {{1, &game::ParkingManager::t0},
                        {2, &game::ParkingManager::t1},
                        {3, &game::ParkingManager::t2},
                        {4, &game::ParkingManager::t3},
                        {0, nullptr},
                        {5, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tNum);
    // A new world for each case keeps a flag set by one number from passing for the work of the
    // next.
    Tagged t;
    auto* sensor = t.w.CreateGameObject("Sensor")->AddComponent<game::ParkingTrigger>();
    sensor->tNum = c.tNum;
    t.tw.Frames(1);
    // A sensor without its manager ignores contacts, so the two null cases would pass for the
    // wrong reason without this check.
    ASSERT_EQ(sensor->tManager.get(), t.pm);
    sensor->OnTriggerStay(t.Part("Player"));
    // Compares all four flags, not just the expected one, so a sensor that sets a neighbour's flag
    // fails too. A null c.flag equals none of them, which demands that all stay false.
    for (auto f : {&game::ParkingManager::t0, &game::ParkingManager::t1, &game::ParkingManager::t2,
                   &game::ParkingManager::t3}) {
      EXPECT_EQ(t.pm->*f, f == c.flag);
    }
  }
}

TEST(BaySensors, OnlyBodyAndTrailerTouchTheFlagAndALeavingPartClearsIt) {
  Tagged t;
  auto* sensor = t.w.CreateGameObject("Sensor")->AddComponent<game::ParkingTrigger>();
  sensor->tNum = 1;
  t.tw.Frames(1);
  auto* body = t.Part("Player");
  auto* trailer = t.Part("Trailer");
  for (const char* tag : {"Front", "Back", "Untagged", "Road"}) {
    sensor->OnTriggerStay(t.Part(tag));
    EXPECT_FALSE(t.pm->t0) << tag;
  }
  sensor->OnTriggerStay(body);
  sensor->OnTriggerStay(trailer);
  ASSERT_TRUE(t.pm->t0);
  // A part that can't set the flag can't clear it either.
  sensor->OnTriggerExit(t.Part("Untagged"));
  EXPECT_TRUE(t.pm->t0);
  // The trailer leaves while the body is still inside: off until the body's next stay.
  sensor->OnTriggerExit(trailer);
  EXPECT_FALSE(t.pm->t0);
  sensor->OnTriggerStay(body);
  EXPECT_TRUE(t.pm->t0);
  // A null collider must be tolerated; reaching the end of the test is the check.
  sensor->OnTriggerStay(nullptr);
}

TEST(EndSensors, EachEndWatchesItsOwnTag) {
  struct Case {
    game::TriggerType type;
    const char* tag;
    bool front, back;
  };
  const Case cases[] = {{game::TriggerType::Front, "Front", true, false},
                        {game::TriggerType::Front, "Back", false, false},
                        {game::TriggerType::Back, "Back", false, true},
                        {game::TriggerType::Back, "Front", false, false},
                        {game::TriggerType::Front, "Player", false, false},
                        {game::TriggerType::Back, "Player", false, false},
                        // Any value other than Front watches the back end.
                        {static_cast<game::TriggerType>(7), "Back", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " " << c.tag);
    Tagged t;
    auto* sensor = t.w.CreateGameObject("End")->AddComponent<game::TriggerFrontBack>();
    sensor->triggerType = c.type;
    t.tw.Frames(1);
    auto* part = t.Part(c.tag);
    sensor->OnTriggerEnter(part);
    EXPECT_EQ(t.pm->tFront, c.front);
    EXPECT_EQ(t.pm->tBack, c.back);
    // Staying is not watched by the end sensors; leaving clears what entering set.
    t.pm->tFront = t.pm->tBack = false;
    sensor->OnTriggerStay(part);
    EXPECT_FALSE(t.pm->tFront || t.pm->tBack);
    // Both flags start true so that a wrong clear shows up. For a Front sensor, a "Front" part
    // leaves false and true, while a "Back" part leaves both true.
    t.pm->tFront = t.pm->tBack = true;
    sensor->OnTriggerExit(part);
    EXPECT_EQ(t.pm->tFront, !c.front);
    EXPECT_EQ(t.pm->tBack, !c.back);
  }
}

TEST(EndSensors, SensorsWithoutAControllerIgnoreEverything) {
  testsupport::TestWorld tw;
  auto* end = tw->CreateGameObject("End")->AddComponent<game::TriggerFrontBack>();
  auto* bay = tw->CreateGameObject("Bay")->AddComponent<game::ParkingTrigger>();
  bay->tNum = 1;
  tw.Frames(1);
  auto* part = Box(tw.world(), "Front", {0, 0, 0}, glm::vec3(1.f));
  part->gameObject()->setTag("Front");
  end->OnTriggerEnter(part);
  end->OnTriggerExit(part);
  // The part is retagged so that each sensor gets a tag it would normally act on. The calls thus
  // get past the tag test and reach the point where the absent manager matters.
  part->gameObject()->setTag("Player");
  bay->OnTriggerStay(part);
  bay->OnTriggerExit(part);
  EXPECT_FALSE(end->manager);
  EXPECT_FALSE(bay->tManager);
}
