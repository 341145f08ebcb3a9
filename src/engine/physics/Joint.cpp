/*
 * Registers a joint with the physics world and reports changed settings to it. Each setter stores
 * its value before calling Changed(), which does nothing while the joint is unregistered;
 * MakeJoint reads the stored values when it builds the constraint. The destructor also
 * unregisters, while state_ still exists.
 */
#include "engine/physics/Joint.h"

#include <cmath>

#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

Joint::Joint() : state_(std::make_unique<detail::JointState>()) {}

Joint::~Joint() {
  if (state_->world) state_->world->Remove(this);
}

void Joint::OnEnable() {
  if (auto* pw = PhysicsWorld::Of(world())) pw->Add(this);
}

void Joint::OnDisable() {
  if (state_->world) state_->world->Remove(this);
}

void Joint::Changed() {
  if (state_->world) state_->world->MarkDirty(this);
}

void Joint::setConnectedBody(RigidBody* b) {
  connectedBody_ = b;
  Changed();
}

void Joint::setAnchor(const glm::vec3& a) {
  anchor_ = a;
  Changed();
}

void Joint::setAxis(const glm::vec3& a) {
  axis_ = a;
  Changed();
}

void Joint::setEnableCollision(bool on) {
  enableCollision_ = on;
  Changed();
}

}  // namespace engine
