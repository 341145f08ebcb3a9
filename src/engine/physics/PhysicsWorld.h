#pragma once
// The rigid-body simulation of one World. Add it with world.AddSystem(&physics); it must outlive
// the World or be removed from it first. Bodies, colliders, wheels and joints find it through
// their World and register themselves while they are active and enabled.
//
// Each fixed step of the world runs exactly one physics step of the fixed step length. After
// the step, body poses are written to their transforms, then trigger enter / stay / exit and
// contact-enter callbacks are delivered to the components of the objects involved: the
// collider's own object and, when the collider belongs to a rigid body on a parent object, the
// body's object too. Callbacks run outside the solver, so they may move, disable or destroy
// objects freely.
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/System.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class World;
class RigidBody;
class Collider;
class WheelCollider;
class Joint;

class PhysicsWorld : public System {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world's physics system, or nullptr when it has none.
  static PhysicsWorld* Of(World& world);

  glm::vec3 gravity() const;
  void setGravity(const glm::vec3& g);
  int solverIterations() const;
  void setSolverIterations(int n);

  // Physics steps taken so far.
  long long stepCount() const;

  // Line tests against every non-trigger collider. Linecast hits between a and b; Raycast from
  // origin along dir (need not be unit length) up to maxDistance.
  bool Linecast(const glm::vec3& a, const glm::vec3& b, RaycastHit* hit = nullptr) const;
  bool Raycast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, RaycastHit* hit = nullptr) const;

  // System hooks.
  void FixedStep(World& world, float h) override;
  void AfterFrameStep(World& world) override;  // draws interpolating bodies between steps

  // Registration, called by the physics components themselves.
  void Add(RigidBody* b);
  void Remove(RigidBody* b);
  void Add(Collider* c);
  void Remove(Collider* c);
  void Add(WheelCollider* w);
  void Remove(WheelCollider* w);
  void Add(Joint* j);
  void Remove(Joint* j);
  void MarkDirty(RigidBody* b);   // mass, centre of mass, kinematic flag or colliders changed
  void MarkDirty(Collider* c);    // shape, trigger flag or material changed
  void MarkDirty(Joint* j);

  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
