// One physics step of a driving car on flat ground among static obstacles, through the engine
// and through a bare Bullet world with the same bodies. The ratio is the engine's overhead.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

namespace {

// Times one 10 ms step of a car among boxes in two set-ups: EngineScene builds it from engine
// components, BareScene from plain Bullet objects. Both take their boxes from ObstaclePositions,
// so equal counts mean equal layouts. Each benchmark builds its scene and runs 200 steps, 2 s of
// simulated time, before timing starts. The engine's car is driven and steered, while the bare one
// gets suspension forces only.
constexpr float kStep = 0.01f;

// Obstacles on a grid around the origin, out of the car's circle.
std::vector<btVector3> ObstaclePositions(int n) {
  std::vector<btVector3> out;
  // Counts the cells kept, not those tried: 69 cells fall in the clearing, so 500 obstacles take
  // 569 tries and end at cell (6, 10).
  for (int i = 0; out.size() < static_cast<size_t>(n); ++i) {
    const int gx = i % 25 - 12, gz = i / 25 - 12;
    if (gx * gx + gz * gz < 25) continue;  // the car circles inside this clearing
    // Cells are 6 apart, so the nearest box centre is 30 from the origin. A height of 0.5 stands a
    // unit cube on the ground at y 0.
    out.emplace_back(gx * 6.f, 0.5f, gz * 6.f);
  }
  return out;
}

struct EngineScene {
  // Declared before the world, which is handed its address, so it is destroyed after the world.
  engine::PhysicsWorld physics;
  engine::World world;
  engine::RigidBody* car = nullptr;

  explicit EngineScene(int obstacles) {
    world.AddSystem(&physics);
    auto* g = world.CreateGameObject("Ground");
    auto* gb = g->AddComponent<engine::BoxCollider>();
    gb->setSize({400.f, 2.f, 400.f});
    // Half the height of 2 below zero, which puts the top face at y 0.
    gb->setCenter({0, -1.f, 0});
    for (auto& p : ObstaclePositions(obstacles)) {
      auto* o = world.CreateGameObject("Obstacle");
      o->transform()->setPosition({p.x(), p.y(), p.z()});
      o->AddComponent<engine::BoxCollider>();
    }
    engine::World::BuildScope scope(world);
    auto* c = world.CreateGameObject("Car");
    c->transform()->setPosition({0, 0.8f, 0});
    auto* shell = world.CreateGameObject("Shell", c->transform());
    shell->AddComponent<engine::BoxCollider>()->setSize({1.8f, 0.6f, 4.2f});
    car = c->AddComponent<engine::RigidBody>();
    car->setMass(1200.f);
    const glm::vec3 at[4] = {{-0.8f, -0.3f, 1.4f}, {0.8f, -0.3f, 1.4f}, {-0.8f, -0.3f, -1.4f}, {0.8f, -0.3f, -1.4f}};
    for (int i = 0; i < 4; ++i) {
      auto* w = world.CreateGameObject("Wheel", c->transform());
      w->transform()->setLocalPosition(at[i]);
      auto* wc = w->AddComponent<engine::WheelCollider>();
      wc->radius = 0.35f;
      wc->forceAppPointDistance = 0.4f;
      wc->motorTorque = 150.f;
      // The first two wheels, at z 1.4, steer; with torque on all four the car keeps turning.
      wc->steerAngle = i < 2 ? 15.f : 0.f;
    }
  }
};

void BM_EngineCarStep(benchmark::State& state) {
  EngineScene s(static_cast<int>(state.range(0)));
  for (int i = 0; i < 200; ++i) s.physics.FixedStep(s.world, kStep);  // rolling in a circle
  for (auto _ : state) s.physics.FixedStep(s.world, kStep);
  state.counters["speed"] = glm::length(s.car->velocity());
}
BENCHMARK(BM_EngineCarStep)->Arg(50)->Arg(500)->ArgName("obstacles")->Unit(benchmark::kMicrosecond);

// The same bodies in Bullet alone: static boxes, a compound car body and four suspension rays
// with spring forces, the least a wheel must cost.
struct BareScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> car;
  bool tuned;

  // tuned: static objects asleep and only moving boxes refreshed, as the engine does.
  BareScene(int obstacles, bool tuned) : tuned(tuned) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Works together with the sleeping state set in AddStatic: with the flag off, Bullet skips the
    // bounds of inactive objects only.
    world.setForceUpdateAllAabbs(!tuned);
    world.getSolverInfo().m_numIterations = 20;
    // Bullet takes half extents, so this is the 400 x 2 x 400 ground of EngineScene; the car's box
    // below is halved likewise.
    AddStatic(std::make_unique<btBoxShape>(btVector3(200, 1, 200)), btVector3(0, -1, 0));
    for (auto& p : ObstaclePositions(obstacles)) AddStatic(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)), p);
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.9f, 0.3f, 2.1f)));
    compound = std::make_unique<btCompoundShape>();
    compound->addChildShape(btTransform::getIdentity(), shapes.back().get());
    btVector3 inertia;
    compound->calculateLocalInertia(1200.f, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1200.f, nullptr, compound.get(), inertia);
    info.m_startWorldTransform.setOrigin(btVector3(0, 0.8f, 0));
    car = std::make_unique<btRigidBody>(info);
    // Nothing drives this car, so Bullet would otherwise put it to sleep once it rests and the
    // steps would get cheaper.
    car->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(car.get());
  }
  void AddStatic(std::unique_ptr<btCollisionShape> shape, const btVector3& at) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape.get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    if (tuned) o->forceActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(o.get());
    // Bullet holds raw pointers to both; moving the owners into the vectors leaves the addresses
    // unchanged, even when a vector grows.
    shapes.push_back(std::move(shape));
    objects.push_back(std::move(o));
  }
  void Step() {
    const btTransform& t = car->getCenterOfMassTransform();
    const btVector3 up = t.getBasis().getColumn(1);
    const btVector3 at[4] = {{-0.8f, -0.3f, 1.4f}, {0.8f, -0.3f, 1.4f}, {-0.8f, -0.3f, -1.4f}, {0.8f, -0.3f, -1.4f}};
    for (auto& local : at) {
      const btVector3 hp = t * local;
      // The ray is 1 long, so the hit fraction is also the distance from its start.
      const btVector3 from = hp + up * 0.35f, to = hp - up * 0.65f;
      btCollisionWorld::ClosestRayResultCallback ray(from, to);
      world.rayTest(from, to, ray);
      if (!ray.hasHit()) continue;
      // Comes to 1 minus the fraction. In the starting pose the mount is 0.5 above the ground, the
      // fraction 0.85 and x 0.15, so each wheel pushes 2943, a quarter of the car's weight (1200 *
      // 9.81 / 4). A fraction of 0.8 gives x 0.2 and a force of 4693.
      const btScalar x = 0.3f - (ray.m_closestHitFraction * 1.0f - 0.7f);
      // Bullet wants the point of attack relative to the centre of mass, in world axes.
      car->applyForce(up * (2943.f + 35000.f * (x - 0.15f)), hp - t.getOrigin());
    }
    // With 0 substeps Bullet advances by exactly the time given, carrying no remainder over, and
    // then clears the applied forces, so they are applied anew in each step.
    world.stepSimulation(kStep, 0, kStep);
  }
};

void BM_BareBulletStep(benchmark::State& state) {
  BareScene s(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (int i = 0; i < 200; ++i) s.Step();
  for (auto _ : state) s.Step();
}
BENCHMARK(BM_BareBulletStep)->ArgsProduct({{50, 500}, {0, 1}})->ArgNames({"obstacles", "tuned"})->Unit(benchmark::kMicrosecond);

}  // namespace
