/*
 * Defines the physics components without any simulation: setters store their value or do nothing,
 * queries answer with zero, false, null or the plain transform pose, and registration has no
 * effect. The one thing that advances is the step counter. Several of these members, such as those
 * of RigidBody and SphereCollider, are also defined in their own source files, so a program may
 * link only one of the two sets.
 */
#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"

namespace engine {
// Holds just the settings and the counter. Code that calls HoldContactsOf, Sync or other members
// of Impl cannot be built against this definition.
struct PhysicsWorld::Impl {
  glm::vec3 gravity{0.f, -9.81f, 0.f};
  int iterations = 10;
  long long steps = 0;
};
PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld* PhysicsWorld::Of(World& w) { return w.GetSystem<PhysicsWorld>(); }
glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::setGravity(const glm::vec3& g) { impl_->gravity = g; }
int PhysicsWorld::solverIterations() const { return impl_->iterations; }
// Stored as given, with no range check.
void PhysicsWorld::setSolverIterations(int n) { impl_->iterations = n; }
long long PhysicsWorld::stepCount() const { return impl_->steps; }
// Reports no hit and leaves the caller's RaycastHit untouched, so its contents mean nothing after
// the call.
bool PhysicsWorld::Linecast(const glm::vec3&, const glm::vec3&, RaycastHit*) const { return false; }
bool PhysicsWorld::Raycast(const glm::vec3&, const glm::vec3&, float, RaycastHit*) const { return false; }
// Counts the call whatever the step length; no body or transform moves.
void PhysicsWorld::FixedStep(World&, float) { ++impl_->steps; }
void PhysicsWorld::AfterFrameStep(World&) {}
void PhysicsWorld::Add(RigidBody*) {}
void PhysicsWorld::Remove(RigidBody*) {}
void PhysicsWorld::Add(Collider*) {}
void PhysicsWorld::Remove(Collider*) {}
void PhysicsWorld::Add(WheelCollider*) {}
void PhysicsWorld::Remove(WheelCollider*) {}
void PhysicsWorld::Add(Joint*) {}
void PhysicsWorld::Remove(Joint*) {}
void PhysicsWorld::MarkDirty(RigidBody*) {}
void PhysicsWorld::MarkDirty(Collider*) {}
void PhysicsWorld::MarkDirty(Joint*) {}

// The state is allocated even though nothing here fills it, because state() dereferences the
// pointer unconditionally.
RigidBody::RigidBody() : state_(std::make_unique<detail::BodyState>()) {}
RigidBody::~RigidBody() = default;
// The floor is 0.0001, so zero and negative masses end up there and dividing by the mass stays
// possible.
void RigidBody::setMass(float kg) { mass_ = std::max(kg, 1e-4f); }
// Always the object's origin, which is why worldCenterOfMass() can return the transform position
// unchanged.
glm::vec3 RigidBody::centerOfMass() const { return glm::vec3(0.f); }
void RigidBody::setCenterOfMass(const glm::vec3&) {}
void RigidBody::ResetCenterOfMass() {}
glm::vec3 RigidBody::worldCenterOfMass() const { return transform()->position(); }
glm::vec3 RigidBody::velocity() const { return glm::vec3(0.f); }
// The velocity is discarded: velocity() still returns zero after this call, even for a body that
// is not simulated.
void RigidBody::setVelocity(const glm::vec3&) {}
glm::vec3 RigidBody::angularVelocity() const { return glm::vec3(0.f); }
void RigidBody::setAngularVelocity(const glm::vec3&) {}
glm::vec3 RigidBody::GetPointVelocity(const glm::vec3&) const { return glm::vec3(0.f); }
// Only the flag changes, so isKinematic() answers correctly but nothing else reacts.
void RigidBody::setKinematic(bool on) { kinematic_ = on; }
void RigidBody::setUseGravity(bool on) { useGravity_ = on; }
void RigidBody::setFreezeRotation(bool on) { freezeRotation_ = on; }
void RigidBody::setDrag(float d) { drag_ = d; }
void RigidBody::setAngularDrag(float d) { angularDrag_ = d; }
glm::vec3 RigidBody::position() const { return transform()->position(); }
glm::quat RigidBody::rotation() const { return transform()->rotation(); }
void RigidBody::AddForce(const glm::vec3&, ForceMode) {}
void RigidBody::AddRelativeForce(const glm::vec3&, ForceMode) {}
void RigidBody::AddTorque(const glm::vec3&, ForceMode) {}
void RigidBody::AddForceAtPosition(const glm::vec3&, const glm::vec3&, ForceMode) {}
void RigidBody::WakeUp() {}
void RigidBody::Sleep() {}
bool RigidBody::isSleeping() const { return false; }
void RigidBody::OnEnable() {}
void RigidBody::OnDisable() {}

Collider::Collider() : state_(std::make_unique<detail::ColliderState>()) {}
Collider::~Collider() = default;
// The collider setters write their field and skip Changed(), which is empty here anyway.
void Collider::setTrigger(bool on) { trigger_ = on; }
void Collider::setFriction(float f) { friction_ = f; }
void Collider::setBounciness(float b) { bounciness_ = b; }
void Collider::setCenter(const glm::vec3& c) { center_ = c; }
// Null even when a parent object has a body, so callers have to handle a collider without one.
RigidBody* Collider::attachedRigidbody() const { return nullptr; }
void Collider::OnEnable() {}
void Collider::OnDisable() {}
void Collider::Changed() {}
void BoxCollider::setSize(const glm::vec3& s) { size_ = s; }
// Shape volumes are zero whatever the size or scale, so code that divides by a total volume must
// allow for that.
float BoxCollider::Volume(const glm::vec3&) const { return 0.f; }
void SphereCollider::setRadius(float r) { radius_ = r; }
float SphereCollider::Volume(const glm::vec3&) const { return 0.f; }
void CapsuleCollider::setRadius(float r) { radius_ = r; }
void CapsuleCollider::setHeight(float h) { height_ = h; }
void CapsuleCollider::setDirection(int a) { direction_ = a; }
float CapsuleCollider::Volume(const glm::vec3&) const { return 0.f; }
// Both lists are taken by value and moved in, so a caller that passes temporaries or moves its own
// lists avoids a copy. Indices are not checked against the vertex count.
void MeshCollider::SetMesh(std::vector<glm::vec3> v, std::vector<uint32_t> i) { vertices_ = std::move(v); indices_ = std::move(i); }
void MeshCollider::setConvex(bool on) { convex_ = on; }
float MeshCollider::Volume(const glm::vec3&) const { return 0.f; }

float WheelFrictionCurve::Evaluate(float) const { return 0.f; }
// Still computed from the curve, unlike Evaluate: an extremum value of 1 with stiffness 1.5 peaks
// at 1.5 while Evaluate stays 0.
float WheelFrictionCurve::Peak() const { return extremumValue * stiffness; }
WheelCollider::WheelCollider() : state_(std::make_unique<detail::WheelState>()) {}
WheelCollider::~WheelCollider() = default;
float WheelCollider::sprungMass() const { return 0.f; }
float WheelCollider::rpm() const { return 0.f; }
bool WheelCollider::isGrounded() const { return false; }
// The object's own pose; centre offset, suspension travel, steering and spin are not included.
void WheelCollider::GetWorldPose(glm::vec3& pos, glm::quat& rot) const { pos = transform()->position(); rot = transform()->rotation(); }
// The hit is reset to its defaults before false is returned, so no stale contact survives in the
// caller's variable.
bool WheelCollider::GetGroundHit(WheelHit& hit) const { hit = WheelHit{}; return false; }
RigidBody* WheelCollider::attachedRigidbody() const { return nullptr; }
void WheelCollider::OnEnable() {}
void WheelCollider::OnDisable() {}

Joint::Joint() : state_(std::make_unique<detail::JointState>()) {}
Joint::~Joint() = default;
void Joint::setConnectedBody(RigidBody* b) { connectedBody_ = b; }
void Joint::setAnchor(const glm::vec3& a) { anchor_ = a; }
void Joint::setAxis(const glm::vec3& a) { axis_ = a; }
void Joint::setEnableCollision(bool on) { enableCollision_ = on; }
void Joint::OnEnable() {}
void Joint::OnDisable() {}
void Joint::Changed() {}
// Limits are stored but not enforced, and angle() stays 0 whatever they are.
void HingeJoint::setUseLimits(bool on) { useLimits_ = on; }
void HingeJoint::setLimits(const JointLimits& l) { limits_ = l; }
float HingeJoint::angle() const { return 0.f; }
}  // namespace engine
