/*
 * Checks line and ray queries against boxes, compound bodies and a triangle mesh: which collider
 * is reported, how far away, and which inputs count as a miss. Most expectations follow from box
 * faces lying half a size from the centre. Several tests change colliders and query again without
 * running a frame, so queries must see the current state of the scene.
 */
#include <gtest/gtest.h>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsTestKit.h"

using namespace physicstest;

// The boxes are 2 wide, so Near spans z 4 to 6 and Far 9 to 11. From z = 0 the first face is 4
// away; coming back from z = 20 it is Far's, at 20 - 11 = 9. The line ending at 3.9 stops just
// before Near.
TEST(Linecast, HitsTheNearestColliderAndMissesAround) {
  Scene s;
  StaticBox(s.world(), {0, 0, 5.f}, glm::vec3(2.f), "Near");
  StaticBox(s.world(), {0, 0, 10.f}, glm::vec3(2.f), "Far");
  struct Case {
    glm::vec3 a, b;
    const char* hit;  // nullptr: miss
    float distance;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 20.f}, "Near", 4.f},
      {{0, 0, 20.f}, {0, 0, 0}, "Far", 9.f},
      {{0, 0, 0}, {0, 0, 3.9f}, nullptr, 0.f},  // stops short
      {{3.f, 0, 0}, {3.f, 0, 20.f}, nullptr, 0.f},  // passes beside
      {{0, 5.f, 5.f}, {0, -5.f, 5.f}, "Near", 4.f},
  };
  for (const auto& c : cases) {
    engine::RaycastHit hit;
    const bool got = s.physics.Linecast(c.a, c.b, &hit);
    ASSERT_EQ(got, c.hit != nullptr) << c.a.z << " " << c.b.z;
    if (!got) continue;
    EXPECT_EQ(hit.collider->gameObject()->name(), c.hit);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(glm::length(hit.point - c.a), c.distance, 1e-4f);
    // The normal points back against the line, hence -1.
    EXPECT_NEAR(glm::dot(hit.normal, glm::normalize(c.b - c.a)), -1.f, 1e-4f);
    EXPECT_EQ(hit.rigidbody, nullptr);
  }
}

// The sensor stands in front of the wall, so reporting the wall proves it was skipped. With the
// wall inactive nothing is left to hit, until clearing the trigger flag makes the sensor solid.
TEST(Linecast, SkipsTriggersAndInactiveColliders) {
  Scene s;
  auto* sensor = StaticBox(s.world(), {0, 0, 3.f}, glm::vec3(2.f), "Sensor");
  sensor->setTrigger(true);
  auto* wall = StaticBox(s.world(), {0, 0, 8.f}, glm::vec3(2.f), "Wall");
  engine::RaycastHit hit;
  ASSERT_TRUE(s.physics.Linecast({0, 0, 0}, {0, 0, 20.f}, &hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Wall");
  wall->gameObject()->SetActive(false);
  // The hit argument may be left out when only yes or no matters.
  EXPECT_FALSE(s.physics.Linecast({0, 0, 0}, {0, 0, 20.f}));
  sensor->setTrigger(false);
  EXPECT_TRUE(s.physics.Linecast({0, 0, 0}, {0, 0, 20.f}));
}

// collider names the part that was struck, rigidbody the body on the parent they share. The parts
// are a default unit box deep, so the near face is at 10 - 0.5 = 9.5.
TEST(Linecast, NamesTheChildColliderOfABody) {
  Scene s;
  engine::RigidBody* rb;
  {
    engine::World::BuildScope scope(s.world());
    auto* o = s.world().CreateGameObject("Truck");
    o->transform()->setPosition({0, 0, 10.f});
    const char* names[] = {"Cab", "Box"};
    const float xs[] = {-2.f, 2.f};
    for (int i = 0; i < 2; ++i) {
      auto* part = s.world().CreateGameObject(names[i], o->transform());
      part->transform()->setLocalPosition({xs[i], 0, 0});
      part->AddComponent<engine::BoxCollider>();
    }
    rb = o->AddComponent<engine::RigidBody>();
    rb->setKinematic(true);
  }
  for (auto [x, name] : {std::pair{-2.f, "Cab"}, std::pair{2.f, "Box"}}) {
    engine::RaycastHit hit;
    ASSERT_TRUE(s.physics.Linecast({x, 0, 0}, {x, 0, 20.f}, &hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), name);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
  }
}

TEST(Linecast, SeesMovedStaticCollidersAndMeshes) {
  Scene s;
  auto* wall = StaticBox(s.world(), {0, 0, 5.f}, glm::vec3(1.f), "Wall");
  s.tw.Frames(1);
  // No frame runs after the move. A stale position would give 4.5 instead of 15 - 0.5 = 14.5.
  wall->transform()->setPosition({0, 0, 15.f});
  engine::RaycastHit hit;
  ASSERT_TRUE(s.physics.Linecast({0, 0, 0}, {0, 0, 20.f}, &hit));
  EXPECT_NEAR(hit.distance, 14.5f, 1e-4f);

  // A ramp as a triangle mesh, with one bad index that must be ignored.
  auto* ramp = s.world().CreateGameObject("Ramp")->AddComponent<engine::MeshCollider>();
  // Four vertices make index 99 invalid, and only the triangle using it is dropped. The line below
  // comes down at (0, 25) in x and z, right on the diagonal the two good triangles share, so that
  // seam must not let it through.
  ramp->SetMesh({{-5, 0, 20}, {5, 0, 20}, {5, 0, 30}, {-5, 0, 30}}, {0, 2, 1, 0, 3, 2, 0, 1, 99});
  ASSERT_TRUE(s.physics.Linecast({0, 5.f, 25.f}, {0, -5.f, 25.f}, &hit));
  EXPECT_EQ(hit.collider, ramp);
  EXPECT_NEAR(hit.point.y, 0.f, 1e-4f);
}

// The face is 4 away, so a limit of 4.5 reaches it and 3.5 does not. A zero direction, a zero
// limit and a line without length are plain misses, while an infinite limit is accepted.
TEST(Raycast, StopsAtMaxDistanceAndRejectsDegenerateRays) {
  Scene s;
  StaticBox(s.world(), {0, 0, 5.f}, glm::vec3(2.f));
  EXPECT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 0, 3.f}, 4.5f));  // direction need not be unit
  EXPECT_FALSE(s.physics.Raycast({0, 0, 0}, {0, 0, 1.f}, 3.5f));
  EXPECT_FALSE(s.physics.Raycast({0, 0, 0}, {0, 0, 0}, 100.f));
  EXPECT_FALSE(s.physics.Raycast({0, 0, 0}, {0, 0, 1.f}, 0.f));
  EXPECT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 0, 1.f}, std::numeric_limits<float>::infinity()));
  EXPECT_FALSE(s.physics.Linecast({0, 0, 0}, {0, 0, 0}));
}
