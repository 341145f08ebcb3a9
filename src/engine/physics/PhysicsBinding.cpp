// Binding scene components to Bullet objects: bodies, colliders (own objects or compound
// children), wheels and joints, rebuilt when something changed, and poses written back.
#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

using namespace detail;

// ---------------------------------------------------------------- binding

void PhysicsWorld::Impl::RefreshLists() {
  listsDirty = false;
  statics.clear();
  staticPoses.clear();
  followers.clear();
  for (auto* c : colliders) {
    auto& s = c->state();
    // Solid colliders on a body have no object of their own and land in neither list. Followers
    // are the triggers that ride a body.
    if (!s.object) continue;
    (s.body ? followers : statics).push_back(c);
    // Pushed together with statics, so the same index means the same collider in both; SyncPoses
    // relies on that.
    if (!s.body) staticPoses.push_back({c->transform(), s.seenVersion});
  }
}

// Finds components that were enabled while PhysicsWorld::Of gave them no world, since OnEnable did
// not register those.
void PhysicsWorld::Impl::Sweep() {
  if (!world) return;
  for (auto& o : world->objects()) {
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    for (auto& comp : o->components()) {
      if (comp->destroyed() || !comp->awoken() || !comp->isActiveAndEnabled()) continue;
      if (auto* b = dynamic_cast<RigidBody*>(comp.get())) self->Add(b);
      if (auto* c = dynamic_cast<Collider*>(comp.get())) self->Add(c);
      if (auto* w = dynamic_cast<WheelCollider*>(comp.get())) self->Add(w);
      if (auto* j = dynamic_cast<Joint*>(comp.get())) self->Add(j);
    }
  }
}

RigidBody* PhysicsWorld::Impl::BodyFor(Collider* c) const {
  if (dynamic_cast<PlaneCollider*>(c)) return nullptr;
  RigidBody* b = FindBody(*c);
  // A body not registered with this world does not count, so its colliders are bound as static
  // ones.
  return b && b->state().world == self ? b : nullptr;
}

// The order matters: binding colliders fills the bodies' lists, bodies are rebuilt from those
// lists, and joints and tyres need the finished rigid bodies. Poses are synced last, once each
// object exists.
void PhysicsWorld::Impl::Sync() {
  if (stepping) return;
  if (sweepNeeded && world) {
    sweepNeeded = false;
    Sweep();
  }
  if (rebindAll) {
    rebindAll = false;
    anyPending = true;
    for (auto* c : colliders) c->state().pending = true;
  }
  // Joints wait for their bodies, so they keep the pass alive until made.
  bool waiting = false;
  if (anyPending) {
    anyPending = false;
    listsDirty = true;
    // Loops over a copy, so a change to the registered list during the pass cannot invalidate the
    // iteration.
    auto cs = colliders;
    for (auto* c : cs) {
      if (c->state().pending) Bind(c);
    }
    auto bs = bodies;
    for (auto* b : bs) {
      if (b->state().pending) RebuildBody(b);
    }
    // Rebuilt bodies ask their riding triggers to take their offsets again.
    for (auto* c : cs) {
      if (c->state().pending && c->state().world == self) Bind(c);
    }
    for (auto* j : joints) {
      if (j->state().pending) MakeJoint(j);
      waiting = waiting || j->state().pending;
    }
  }
  // RebuildBody and DropJoint may have set anyPending again during this pass, so the flag is
  // combined rather than overwritten.
  anyPending = anyPending || waiting;
  if (listsDirty) RefreshLists();
  for (auto* w : wheels) {
    RigidBody* b = WheelBody(*w);
    btRigidBody* rb = b && b->state().world == self && b->state().inWorld ? b->state().rb.get() : nullptr;
    auto& ws = w->state();
    // Comparing addresses is enough: DropConstraintsOf clears tyreBody before a rigid body is
    // freed, so a new one at the same address is not mistaken for the old.
    if (ws.tyreBody == rb) continue;
    DropTyre(w);
    if (!rb) continue;
    ws.tyre = std::make_unique<TyreConstraint>(*rb);
    ws.tyreBody = rb;
    // False keeps collisions between the constraint's two bodies enabled.
    dyn->addConstraint(ws.tyre.get(), false);
  }
  SyncPoses();
  // Replaced shapes are held until now because a collider leaving a body can get a new shape while
  // the body's old compound still points at the old one.
  graveyard.clear();
}

// Picks one of two forms: a solid collider on a body becomes a child of its compound, and anything
// else gets its own collision object. The first form only queues the body, so several changed
// colliders cost one rebuild.
void PhysicsWorld::Impl::Bind(Collider* c) {
  auto& s = c->state();
  s.pending = false;
  RigidBody* b = BodyFor(c);
  const bool member = b && !c->isTrigger();
  RemoveOwnObject(c);
  if (s.body) {
    auto& list = s.body->state().colliders;
    // Leaves the old body's list when the collider changed body or became a trigger; that body
    // must then be rebuilt without it.
    if (std::find(list.begin(), list.end(), c) != list.end() && (!member || s.body != b)) {
      std::erase(list, c);
      s.body->state().pending = true;
    }
  }
  s.body = b;
  if (member) {
    auto& list = b->state().colliders;
    // A collider rebound to the same body is already listed; adding it twice would double its
    // shape and its weight in the centre of mass.
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
    b->state().pending = true;
    return;
  }
  AddOwnObject(c);
}

void PhysicsWorld::Impl::Unbind(Collider* c) {
  auto& s = c->state();
  RemoveOwnObject(c);
  RigidBody* b = s.body;
  s.body = nullptr;
  if (!b) return;
  auto& list = b->state().colliders;
  // Triggers are not in the list, so removing one leaves the body's compound alone.
  if (std::find(list.begin(), list.end(), c) == list.end()) return;
  std::erase(list, c);
  // At once: the compound must not keep a shape its collider is about to free.
  if (!stepping) {
    RebuildBody(b);
  } else {
    // A body cannot be replaced in the middle of a step, so the rebuild waits for the next Sync.
    b->state().pending = true;
    anyPending = true;
  }
}

void PhysicsWorld::Impl::AddOwnObject(Collider* c) {
  auto& s = c->state();
  const glm::vec3 scale = c->transform()->lossyScale();
  // The shape is reused unless a property or the scale changed; scale is baked into it, so even a
  // small difference needs a new one.
  if (s.shapeDirty || !s.shape || s.builtScale != scale) {
    if (s.shape) graveyard.push_back(std::move(s.shape));
    // False even for a trigger on a body: it is not a dynamic object, so a mesh that is not convex
    // keeps its exact triangles.
    s.shape = BuildShape(*c, scale, false);
    s.builtScale = scale;
    s.shapeDirty = false;
  }
  // With no shape, as for an empty mesh, there is no object either, and RefreshLists passes the
  // collider over.
  if (!s.shape) return;
  s.object = std::make_unique<btCollisionObject>();
  auto* o = s.object.get();
  o->setCollisionShape(s.shape.get());
  o->setFriction(c->friction());
  o->setRestitution(c->bounciness());
  s.proxy.kind = c->isTrigger() ? ProxyKind::Trigger : ProxyKind::Static;
  s.proxy.body = s.body;
  s.proxy.collider = c;
  // Leads from a Bullet object back to the collider. The proxy is part of the collider's state, so
  // its address stays valid while the object exists.
  o->setUserPointer(&s.proxy);
  int group;
  if (c->isTrigger()) {
    o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                         (s.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
    group = s.body ? kTriggerBody : kTriggerStatic;
  } else {
    o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    group = kStatic;
  }
  const btTransform pose = ShapePose(*c);
  if (s.body) {
    const Transform* bt = s.body->transform();
    // The shape's pose seen from the body: with no rotation, a body at (10, 0, 0) and a shape at
    // (10, 1, 2) give (0, 1, 2).
    s.followOffset = MakeTransform(bt->position(), bt->rotation()).inverse() * pose;
    // Bullet skips pairs in which both sides are inactive, so a riding trigger stays awake to keep
    // noticing static colliders and sleeping bodies.
    o->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    o->forceActivationState(ISLAND_SLEEPING);
  }
  // A body already in the simulation supplies its pose from its physics state, so the trigger
  // starts where the body is simulated.
  o->setWorldTransform(s.body && s.body->state().inWorld ? ObjectPose(s.body->state()) * s.followOffset : pose);
  dyn->addCollisionObject(o, group, MaskOf(group));
  // Records the version this pose came from; otherwise SyncPoses would place a static object
  // again.
  s.seenVersion = c->transform()->version();
  listsDirty = true;
}

void PhysicsWorld::Impl::RemoveOwnObject(Collider* c) {
  auto& s = c->state();
  if (!s.object) return;
  listsDirty = true;
  dyn->removeCollisionObject(s.object.get());
  s.object.reset();
}

// Takes the body out of the simulation without freeing it. Constraints go first because they refer
// to the rigid body, and the velocities are saved for RebuildBody to restore.
void PhysicsWorld::Impl::TakeOutBody(RigidBody* b) {
  auto& s = b->state();
  if (!s.inWorld) return;
  DropConstraintsOf(s.rb.get());
  s.savedLinear = s.rb->getLinearVelocity();
  s.savedAngular = s.rb->getAngularVelocity();
  dyn->removeRigidBody(s.rb.get());
  s.inWorld = false;
}

void PhysicsWorld::Impl::DropConstraintsOf(btRigidBody* rb) {
  if (!rb) return;
  for (auto* w : wheels) {
    if (w->state().tyreBody == rb) DropTyre(w);
  }
  for (auto* j : joints) {
    // Either end counts, so a joint owned by another body but connected to this one is dropped
    // too.
    if (j->state().a == rb || j->state().b == rb) DropJoint(j);
  }
}

void PhysicsWorld::Impl::DropTyre(WheelCollider* w) {
  auto& s = w->state();
  // The world holds a plain pointer to the constraint, so it is removed there before being freed.
  if (s.tyre) dyn->removeConstraint(s.tyre.get());
  s.tyre.reset();
  s.tyreBody = nullptr;
  s.sticky = false;
}

void PhysicsWorld::Impl::DropJoint(Joint* j) {
  auto& s = j->state();
  if (s.constraint) dyn->removeConstraint(s.constraint.get());
  s.constraint.reset();
  s.a = nullptr;
  s.b = nullptr;
  // Stays pending so that Sync makes the joint again once its bodies are back.
  s.pending = true;
  anyPending = true;
}

namespace {
// Linear and angular drag [1/s] as Bullet's per-second damping fractions: v·e^(-drag·t).
btScalar Damping(float drag) { return static_cast<btScalar>(1.0 - std::exp(-std::max(0.f, drag))); }
}  // namespace

// Replaces the rigid body and its compound from the current settings and collider list, carrying
// velocity over. Pointers to the old rigid body are dead afterwards, which is why TakeOutBody
// drops the tyres and joints that use it.
void PhysicsWorld::Impl::RebuildBody(RigidBody* b) {
  auto& s = b->state();
  s.pending = false;
  TakeOutBody(b);
  // The rigid body goes before the compound it points to.
  s.rb.reset();
  s.compound.reset();
  // A disabled or unregistered body ends here, with its old Bullet objects already gone.
  if (!b->isActiveAndEnabled() || s.world != self) return;

  const Transform* bt = b->transform();
  const glm::vec3 bodyPos = bt->position();
  const glm::quat bodyRot = bt->rotation();
  const glm::quat inv = glm::inverse(bodyRot);

  struct Child {
    btCollisionShape* shape;
    glm::vec3 pos;
    glm::quat rot;
    float volume;
  };
  std::vector<Child> children;
  std::vector<Collider*> kept;
  for (auto* c : s.colliders) {
    auto& cs = c->state();
    const glm::vec3 scale = c->transform()->lossyScale();
    if (cs.shapeDirty || !cs.shape || cs.builtScale != scale) {
      if (cs.shape) graveyard.push_back(std::move(cs.shape));
      cs.shape = BuildShape(*c, scale, true);
      cs.builtScale = scale;
      cs.shapeDirty = false;
    }
    if (!cs.shape) continue;
    const Transform* ct = c->transform();
    // Offsets are in world lengths along the body's own axes, because scale is already in the
    // shapes. TransformPoint applies the scale to the centre; subtracting the position and undoing
    // the rotation leaves the offset.
    children.push_back({cs.shape.get(), inv * (ct->TransformPoint(c->center()) - bodyPos), inv * ct->rotation(),
                        c->Volume(scale)});
    kept.push_back(c);
  }
  // Colliders without a shape are left out of both lists to keep the indices equal; Bind can put
  // them back.
  s.colliders = kept;  // child index i is s.colliders[i]

  glm::vec3 com(0.f);
  if (s.comSet) {
    com = s.comExplicit;
  } else if (!children.empty()) {
    float total = 0.f;
    for (auto& ch : children) {
      // Weighted by volume: 1 m³ at height 0 and 3 m³ at height 2 give 6 / 4 = 1.5.
      com += ch.pos * ch.volume;
      total += ch.volume;
    }
    if (total > 0.f) {
      com /= total;
    } else {
      // Flat meshes can all have volume 0; a plain average avoids dividing by zero.
      com = glm::vec3(0.f);
      for (auto& ch : children) com += ch.pos;
      com /= static_cast<float>(children.size());
    }
  }
  s.com = com;

  s.compound = std::make_unique<btCompoundShape>();
  for (auto& ch : children) {
    // Bullet puts a body's origin at its centre of mass, so children shift back by com while the
    // start pose below shifts forward by it.
    s.compound->addChildShape(MakeTransform(ch.pos - com, ch.rot), ch.shape);
  }

  const bool kinematic = b->isKinematic();
  // Bullet expects mass 0 for a kinematic body.
  const btScalar mass = kinematic ? 0 : b->mass();
  btVector3 inertia(0, 0, 0);
  if (!kinematic) {
    if (s.compound->getNumChildShapes() > 0) {
      s.compound->calculateLocalInertia(mass, inertia);
    } else {
      // From 2/5·m·r² with r = 0.5. Zero inertia would make Bullet treat the body as unable to
      // turn.
      inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a 0.5 m ball
    }
  }
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, s.compound.get(), inertia);
  // A Bullet body carries a single friction and bounciness, so the first collider's values are set
  // for the whole compound.
  info.m_friction = s.colliders.empty() ? 0.6f : s.colliders.front()->friction();
  info.m_restitution = s.colliders.empty() ? 0.f : s.colliders.front()->bounciness();
  // Drag 1 gives 0.632, so about 37% of the speed is left after one second.
  info.m_linearDamping = Damping(b->drag());
  info.m_angularDamping = Damping(b->angularDrag());
  // Bullet's default thresholds would let a slowly rolling car fall asleep.
  info.m_linearSleepingThreshold = 0.02f;
  info.m_angularSleepingThreshold = 0.02f;
  info.m_startWorldTransform = MakeTransform(bodyPos, bodyRot) * btTransform(btQuaternion::getIdentity(), ToBt(com));
  s.rb = std::make_unique<btRigidBody>(info);
  btRigidBody* rb = s.rb.get();
  // Without this flag addRigidBody would overwrite the body's gravity with the world's; it is set
  // per body after adding.
  rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (kinematic) {
    rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb->setActivationState(DISABLE_DEACTIVATION);
  }
  if (b->freezeRotation()) rb->setAngularFactor(0);
  if (s.compound->getNumChildShapes() > 0) {
    btVector3 lo, hi;
    s.compound->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 ext = hi - lo;
    const btScalar smallest = std::min({ext.x(), ext.y(), ext.z()});
    if (smallest > 0) {
      // With a smallest extent of 1 m, the swept test starts once a step moves the body more than
      // 0.5 m, using a sphere of radius 0.4 m that fits inside the shape's bounds.
      rb->setCcdMotionThreshold(smallest * 0.5f);
      rb->setCcdSweptSphereRadius(smallest * 0.4f);
    }
  }
  s.proxy.kind = ProxyKind::Body;
  s.proxy.body = b;
  // Null because the compound can hold several colliders; the child index finds the one that was
  // hit in s.colliders.
  s.proxy.collider = nullptr;
  rb->setUserPointer(&s.proxy);
  const int group = kinematic ? kKinematic : kDynamic;
  dyn->addRigidBody(rb, group, MaskOf(group));
  rb->setGravity(b->useGravity() ? ToBt(gravity) : btVector3(0, 0, 0));
  if (!kinematic && s.keepVelocity) {
    rb->setLinearVelocity(s.savedLinear);
    // A zero angular factor blocks new spin but does not remove existing spin, so a frozen body
    // starts from zero.
    rb->setAngularVelocity(b->freezeRotation() ? btVector3(0, 0, 0) : s.savedAngular);
  }
  s.keepVelocity = true;
  s.inWorld = true;
  s.writtenVersion = bt->version();
  // Previous and current pose start equal, so no movement is left over from before the rebuild.
  s.prevPos = s.currPos = bodyPos;
  s.prevRot = s.currRot = bodyRot;
  s.sprungForMass = -1.f;
  // The triggers it carries take their offsets again.
  for (auto* c : colliders) {
    if (c->state().body == b && c->state().object) {
      c->state().pending = true;
      anyPending = true;
    }
  }
}

void PhysicsWorld::Impl::MakeJoint(Joint* j) {
  auto& s = j->state();
  RigidBody* a = j->GetComponent<RigidBody>();
  // These returns leave pending set, so Sync tries again until both bodies are in the simulation.
  if (!a || !a->isActiveAndEnabled() || a->state().world != self || !a->state().inWorld) return;
  RigidBody* b = j->connectedBody();
  if (b && (!b->isActiveAndEnabled() || b->state().world != self || !b->state().inWorld)) return;
  if (b == a) return;
  s.pending = false;
  btRigidBody* ra = a->state().rb.get();
  btRigidBody* rbB = b ? b->state().rb.get() : nullptr;

  const Transform* t = j->transform();
  const btVector3 pivot = ToBt(t->TransformPoint(j->anchor()));
  glm::vec3 axis = t->TransformDirection(j->axis());
  // A zero axis cannot be normalised, so it falls back to world X.
  if (glm::length(axis) < 1e-6f) axis = glm::vec3(1, 0, 0);
  axis = glm::normalize(axis);
  // A frame whose z axis is the hinge axis: Bullet's hinge turns about z.
  btVector3 z = ToBt(axis), x, y;
  btPlaneSpace1(z, x, y);
  // The constructor takes rows, so x, y and z become the columns.
  btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
  const btTransform frame(basis, pivot);
  // Both sides get the same world frame in their own centre-of-mass space, so the pose at this
  // moment is angle zero.
  const btTransform inA = ra->getCenterOfMassTransform().inverse() * frame;
  auto* hinge = dynamic_cast<HingeJoint*>(j);
  if (!hinge) return;
  std::unique_ptr<btHingeConstraint> c;
  if (rbB) {
    c = std::make_unique<btHingeConstraint>(*ra, *rbB, inA, rbB->getCenterOfMassTransform().inverse() * frame);
  } else {
    c = std::make_unique<btHingeConstraint>(*ra, inA);
  }
  if (hinge->useLimits()) {
    const JointLimits l = hinge->limits();
    // Limits given in reverse are sorted, as in setLimits: 30 and -30 allow -30 to 30. Bullet
    // reads a lower limit above the upper one as free.
    c->setLimit(glm::radians(std::min(l.min, l.max)), glm::radians(std::max(l.min, l.max)));
  }
  s.a = ra;
  s.b = rbB;
  s.constraint = std::move(c);
  // Bullet's flag disables collision between the two bodies, hence the negation.
  dyn->addConstraint(s.constraint.get(), !j->enableCollision());
  // A sleeping body would not react to the new constraint until something woke it.
  ra->activate(true);
  if (rbB) rbB->activate(true);
}

// Carries transforms moved from outside the simulation into Bullet. Version counters show what
// moved, so objects at rest cost one comparison.
void PhysicsWorld::Impl::SyncPoses() {
  for (auto* b : bodies) {
    auto& s = b->state();
    if (!s.inWorld) continue;
    const Transform* t = b->transform();
    if (t->version() == s.writtenVersion) continue;
    s.writtenVersion = t->version();
    const glm::vec3 p = t->position();
    const glm::quat q = t->rotation();
    const btTransform pose = MakeTransform(p, q) * btTransform(btQuaternion::getIdentity(), ToBt(s.com));
    s.rb->setWorldTransform(pose);
    // A kinematic body keeps its old interpolation pose: Bullet derives its velocity from the
    // difference, which lets it push what it touches.
    if (!b->isKinematic()) {
      // Moved by hand: a teleport. The velocity stays, as it would for a thrown object.
      s.rb->setInterpolationWorldTransform(pose);
      s.rb->activate(true);
      s.prevPos = s.currPos = p;
      s.prevRot = s.currRot = q;
    }
    // Refreshes the broadphase bounds now, so queries before the next step find the body in its
    // new place.
    dyn->updateSingleAabb(s.rb.get());
  }
  for (size_t i = 0; i < statics.size(); ++i) {
    // The version last seen can only have been taken from the transform, so an unchanged one
    // means nothing to do, as it would below.
    StaticPose* kept = i < staticPoses.size() ? &staticPoses[i] : nullptr;
    if (kept && kept->transform->version() == kept->seenVersion) continue;
    Collider* c = statics[i];
    auto& s = c->state();
    if (kept) kept->seenVersion = s.seenVersion;
    if (!s.object || s.body) continue;
    const Transform* t = c->transform();
    if (t->version() == s.seenVersion) continue;
    if (t->lossyScale() != s.builtScale) {
      s.shapeDirty = true;
      // The new scale needs a new shape, and Bind also takes the new pose and version. It only
      // marks the lists dirty, so statics does not change under this loop.
      Bind(c);
      listsDirty = true;
      continue;
    }
    s.seenVersion = t->version();
    if (kept) kept->seenVersion = s.seenVersion;
    s.object->setWorldTransform(ShapePose(*c));
    dyn->updateSingleAabb(s.object.get());
  }
}

}  // namespace engine
