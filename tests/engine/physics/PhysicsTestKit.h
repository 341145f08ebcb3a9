#pragma once
// Small scenes for the physics tests: a world with physics, ground, boxes and a test car.
#include <glm/glm.hpp>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "support/TestWorld.h"

namespace physicstest {

// The physics system is declared first so that it outlives the world.
struct Scene {
  engine::PhysicsWorld physics;
  testsupport::TestWorld tw;
  explicit Scene(float frame = 1.f / 60.f) : tw(frame) { tw->AddSystem(&physics); }
  engine::World& world() { return tw.world(); }
  // Simulated seconds, stepped in frames of the test world.
  void Run(double seconds) { tw.Seconds(seconds); }
};

// A large box whose top face is at y = 0 (or a tilted one through the origin).
inline engine::GameObject* Ground(engine::World& w, const glm::quat& tilt = glm::quat(1, 0, 0, 0)) {
  auto* g = w.CreateGameObject("Ground");
  g->transform()->setRotation(tilt);
  auto* box = g->AddComponent<engine::BoxCollider>();
  box->setSize({400.f, 2.f, 400.f});
  box->setCenter({0.f, -1.f, 0.f});
  return g;
}

inline engine::RigidBody* Box(engine::World& w, const glm::vec3& pos, const glm::vec3& size = glm::vec3(1.f),
                              float mass = 1.f, const std::string& name = "Box") {
  auto* o = w.CreateGameObject(name);
  o->transform()->setPosition(pos);
  o->AddComponent<engine::BoxCollider>()->setSize(size);
  auto* rb = o->AddComponent<engine::RigidBody>();
  rb->setMass(mass);
  return rb;
}

inline engine::BoxCollider* StaticBox(engine::World& w, const glm::vec3& pos, const glm::vec3& size,
                                      const std::string& name = "Wall") {
  auto* o = w.CreateGameObject(name);
  o->transform()->setPosition(pos);
  auto* c = o->AddComponent<engine::BoxCollider>();
  c->setSize(size);
  return c;
}

// A 1200 kg box car, 1.8 × 0.6 × 4.2 m, with four wheels at the corners: 0, 1 front (left,
// right), 2, 3 rear. Built so that it stands at its suspension rest point on ground y = 0.
struct Car {
  engine::RigidBody* body = nullptr;
  engine::WheelCollider* wheel[4] = {};
  static constexpr float kRideHeight = 0.8f;  // body origin above the ground at rest

  void Brake(float torque, int from = 0, int to = 4) {
    for (int i = from; i < to; ++i) wheel[i]->brakeTorque = torque;
  }
  void Drive(float torque, int from = 0, int to = 4) {
    for (int i = from; i < to; ++i) wheel[i]->motorTorque = torque;
  }
};

inline Car MakeCar(engine::World& w, const glm::vec3& pos, const glm::quat& rot = glm::quat(1, 0, 0, 0),
                   const glm::vec3& com = glm::vec3(0.f)) {
  Car car;
  engine::World::BuildScope scope(w);
  auto* o = w.CreateGameObject("Car");
  o->setTag("Player");
  o->transform()->SetPositionAndRotation(pos, rot);
  auto* shell = w.CreateGameObject("Shell", o->transform());
  shell->AddComponent<engine::BoxCollider>()->setSize({1.8f, 0.6f, 4.2f});
  car.body = o->AddComponent<engine::RigidBody>();
  car.body->setMass(1200.f);
  car.body->setCenterOfMass(com);
  const glm::vec3 at[4] = {{-0.8f, -0.3f, 1.4f}, {0.8f, -0.3f, 1.4f}, {-0.8f, -0.3f, -1.4f}, {0.8f, -0.3f, -1.4f}};
  for (int i = 0; i < 4; ++i) {
    auto* wo = w.CreateGameObject("Wheel" + std::to_string(i), o->transform());
    wo->transform()->setLocalPosition(at[i]);
    auto* wc = wo->AddComponent<engine::WheelCollider>();
    wc->radius = 0.35f;
    wc->suspensionDistance = 0.3f;
    wc->forceAppPointDistance = 0.4f;
    car.wheel[i] = wc;
  }
  return car;
}

// Writes down every physics callback its object receives.
struct Recorder : engine::Component {
  struct Entry {
    std::string kind;   // "enter", "stay", "exit", "contact"
    std::string other;  // name of the other collider's object
    std::string tag;    // its tag
    long long step;
    engine::Collision collision;
  };
  std::vector<Entry> log;
  engine::PhysicsWorld* physics = nullptr;

  void Note(const char* kind, engine::Collider* c, const engine::Collision& col = {}) {
    log.push_back({kind, c->gameObject()->name(), c->tag(), physics ? physics->stepCount() : -1, col});
  }
  void OnTriggerEnter(engine::Collider* c) override { Note("enter", c); }
  void OnTriggerStay(engine::Collider* c) override { Note("stay", c); }
  void OnTriggerExit(engine::Collider* c) override { Note("exit", c); }
  void OnCollisionEnter(const engine::Collision& c) override { Note("contact", c.collider, c); }
  int Count(const std::string& kind) const {
    int n = 0;
    for (auto& e : log) n += e.kind == kind;
    return n;
  }
  const Entry* First(const std::string& kind) const {
    for (auto& e : log) {
      if (e.kind == kind) return &e;
    }
    return nullptr;
  }
};

inline Recorder* Listen(engine::GameObject* o, engine::PhysicsWorld& physics) {
  auto* r = o->AddComponent<Recorder>();
  r->physics = &physics;
  return r;
}

inline constexpr float kLock = std::numeric_limits<float>::max();

}  // namespace physicstest
