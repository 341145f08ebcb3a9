#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

// The Bullet world, with a look at the contacts after collision detection and before the
// solver: that is where a new contact still carries the impact velocity.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(PhysicsWorld::Impl* impl, btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                btCollisionConfiguration* c)
      : btDiscreteDynamicsWorld(d, b, s, c), impl_(impl) {}
  void solveConstraints(btContactSolverInfo& info) override {
    impl_->ScanPairs();
    btDiscreteDynamicsWorld::solveConstraints(info);
  }

 private:
  PhysicsWorld::Impl* impl_;
};

namespace {

using detail::Proxy;
using detail::ProxyKind;

// Group and mask first, then no pairs inside one body (its compound and the triggers it carries).
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
      return false;
    }
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    auto* x0 = o0 ? static_cast<Proxy*>(o0->getUserPointer()) : nullptr;
    auto* x1 = o1 ? static_cast<Proxy*>(o1->getUserPointer()) : nullptr;
    if (x0 && x1 && x0->body && x0->body == x1->body) return false;
    return true;
  }
};

void PreTickCallback(btDynamicsWorld* w, btScalar h) {
  static_cast<PhysicsWorld::Impl*>(w->getWorldUserInfo())->PreTick(static_cast<float>(h));
}

template <class T>
void Erase(std::vector<T*>& v, T* x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

// Contacts closer than this count as touching; a trigger overlap needs real penetration.
constexpr btScalar kTouch = 0.01f;

}  // namespace

namespace detail {

int MaskOf(int group) {
  switch (group) {
    case kStatic: return kDynamic | kTriggerBody;
    case kDynamic: return kStatic | kDynamic | kKinematic | kTriggerStatic | kTriggerBody;
    case kKinematic: return kDynamic | kTriggerStatic | kTriggerBody;
    case kTriggerStatic: return kDynamic | kKinematic | kTriggerBody;
    case kTriggerBody: return kStatic | kDynamic | kKinematic | kTriggerStatic | kTriggerBody;
    default: return 0;
  }
}

btTransform ObjectPose(const BodyState& s) {
  return s.rb->getCenterOfMassTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-s.com));
}

RigidBody* FindBody(const Component& c) {
  for (const Transform* t = c.transform(); t; t = t->parent()) {
    for (auto* b : t->gameObject()->GetComponents<RigidBody>()) {
      if (b->isActiveAndEnabled()) return b;
    }
  }
  return nullptr;
}

btTransform ShapePose(const Collider& c) {
  const Transform* t = c.transform();
  return MakeTransform(t->TransformPoint(c.center()), t->rotation());
}

bool RayCallback::needsCollision(btBroadphaseProxy* proxy) const {
  // Our groups say who collides with whom, not who is seen by rays: only triggers are skipped.
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (o == skip) return false;
  auto* p = static_cast<const Proxy*>(o->getUserPointer());
  return p && p->kind != ProxyKind::Trigger;
}

btScalar RayCallback::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) {
  child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
  return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
}

void RefineHit(RayCallback& cb, const btVector3& from, const btVector3& to) {
  if (!cb.hasHit()) return;
  const btCollisionObject* o = cb.m_collisionObject;
  const btCollisionShape* shape = o->getCollisionShape();
  btTransform t = o->getWorldTransform();
  if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    auto* compound = static_cast<const btCompoundShape*>(shape);
    if (cb.child < 0 || cb.child >= compound->getNumChildShapes()) return;
    t = t * compound->getChildTransform(cb.child);
    shape = compound->getChildShape(cb.child);
  }
  if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return;
  const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
  const btTransform inv = t.inverse();
  const btVector3 a = inv * from;
  const btVector3 d = inv * to - a;
  btScalar tIn = 0, tOut = 1;
  int axis = -1;
  btScalar sign = 1;
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(d[k]) < 1e-12f) {
      if (a[k] < -half[k] || a[k] > half[k]) return;
      continue;
    }
    btScalar t0 = (-half[k] - a[k]) / d[k];
    btScalar t1 = (half[k] - a[k]) / d[k];
    btScalar s = -1;
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    if (t0 > tIn) {
      tIn = t0;
      axis = k;
      sign = s;
    }
    tOut = std::min(tOut, t1);
    if (tIn > tOut) return;
  }
  if (axis < 0) return;  // starts inside: keep what Bullet found
  btVector3 n(0, 0, 0);
  n[axis] = sign;
  cb.m_closestHitFraction = tIn;
  cb.m_hitPointWorld = from.lerp(to, tIn);
  cb.m_hitNormalWorld = t.getBasis() * n;
}

}  // namespace detail

using namespace detail;

// ---------------------------------------------------------------- set-up

PhysicsWorld::Impl::Impl(PhysicsWorld* s) : self(s), dispatcher(&config) {
  dyn = std::make_unique<DynamicsWorld>(this, &dispatcher, &broadphase, &solver, &config);
  filter = std::make_unique<PairFilter>();
  dyn->getPairCache()->setOverlapFilterCallback(filter.get());
  dyn->setGravity(ToBt(gravity));
  dyn->setInternalTickCallback(&PreTickCallback, this, true);
  // Static objects sleep and are moved by hand, so only moving bodies need their boxes refreshed.
  dyn->setForceUpdateAllAabbs(false);
  auto& si = dyn->getSolverInfo();
  si.m_numIterations = 20;
  si.m_splitImpulse = 1;
}

PhysicsWorld::Impl::~Impl() {
  // Components may outlive us: take everything out of Bullet and forget them.
  for (auto* j : joints) {
    DropJoint(j);
    j->state().world = nullptr;
  }
  for (auto* w : wheels) {
    DropTyre(w);
    w->state().world = nullptr;
  }
  for (auto* c : colliders) {
    RemoveOwnObject(c);
    c->state().world = nullptr;
    c->state().body = nullptr;
  }
  for (auto* b : bodies) {
    TakeOutBody(b);
    b->state().rb.reset();
    b->state().compound.reset();
    b->state().colliders.clear();
    b->state().world = nullptr;
  }
  dyn.reset();
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(this)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(World& world) { return world.GetSystem<PhysicsWorld>(); }

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(const glm::vec3& g) {
  impl_->gravity = g;
  impl_->dyn->setGravity(ToBt(g));
  for (auto* b : impl_->bodies) {
    auto& s = b->state();
    if (!s.inWorld) continue;
    s.rb->setGravity(b->useGravity() ? ToBt(g) : btVector3(0, 0, 0));
    s.rb->activate(true);
  }
}

int PhysicsWorld::solverIterations() const { return impl_->dyn->getSolverInfo().m_numIterations; }
void PhysicsWorld::setSolverIterations(int n) { impl_->dyn->getSolverInfo().m_numIterations = std::max(1, n); }
long long PhysicsWorld::stepCount() const { return impl_->steps; }

// ---------------------------------------------------------------- registration

void PhysicsWorld::Add(RigidBody* b) {
  auto& s = b->state();
  if (s.world) return;
  s.world = this;
  s.pending = true;
  impl_->anyPending = true;
  impl_->world = &b->world();
  impl_->bodies.push_back(b);
  impl_->rebindAll = true;  // colliders below it now belong to it
}

void PhysicsWorld::Remove(RigidBody* b) {
  auto& s = b->state();
  if (s.world != this) return;
  impl_->TakeOutBody(b);
  s.keepVelocity = false;
  s.savedLinear = btVector3(0, 0, 0);
  s.savedAngular = btVector3(0, 0, 0);
  for (auto* c : impl_->colliders) {
    if (c->state().body == b) {
      c->state().body = nullptr;
      c->state().proxy.body = nullptr;
      c->state().pending = true;
    }
  }
  s.colliders.clear();
  s.rb.reset();
  s.compound.reset();
  Erase(impl_->bodies, b);
  s.world = nullptr;
  impl_->rebindAll = true;
  impl_->anyPending = true;
  impl_->listsDirty = true;
}

void PhysicsWorld::Add(Collider* c) {
  auto& s = c->state();
  if (s.world) return;
  s.world = this;
  s.pending = true;
  s.shapeDirty = true;
  impl_->anyPending = true;
  impl_->world = &c->world();
  impl_->colliders.push_back(c);
}

void PhysicsWorld::Remove(Collider* c) {
  auto& s = c->state();
  if (s.world != this) return;
  impl_->ExitPairsOf(c);
  impl_->Unbind(c);
  Erase(impl_->colliders, c);
  s.world = nullptr;
  impl_->listsDirty = true;
}

void PhysicsWorld::Add(WheelCollider* w) {
  auto& s = w->state();
  if (s.world) return;
  s.world = this;
  impl_->world = &w->world();
  impl_->wheels.push_back(w);
}

void PhysicsWorld::Remove(WheelCollider* w) {
  auto& s = w->state();
  if (s.world != this) return;
  impl_->DropTyre(w);
  Erase(impl_->wheels, w);
  s.world = nullptr;
  s.grounded = false;
  s.hit = WheelHit{};
}

void PhysicsWorld::Add(Joint* j) {
  auto& s = j->state();
  if (s.world) return;
  s.world = this;
  s.pending = true;
  impl_->anyPending = true;
  impl_->world = &j->world();
  impl_->joints.push_back(j);
}

void PhysicsWorld::Remove(Joint* j) {
  auto& s = j->state();
  if (s.world != this) return;
  impl_->DropJoint(j);
  Erase(impl_->joints, j);
  s.world = nullptr;
}

void PhysicsWorld::MarkDirty(RigidBody* b) {
  if (b->state().world != this) return;
  b->state().pending = true;
  impl_->anyPending = true;
}

void PhysicsWorld::MarkDirty(Collider* c) {
  auto& s = c->state();
  if (s.world != this) return;
  s.pending = true;
  s.shapeDirty = true;
  impl_->anyPending = true;
}

void PhysicsWorld::MarkDirty(Joint* j) {
  if (j->state().world != this) return;
  impl_->DropJoint(j);
  impl_->anyPending = true;
}

// ---------------------------------------------------------------- binding

void PhysicsWorld::Impl::RefreshLists() {
  listsDirty = false;
  statics.clear();
  followers.clear();
  for (auto* c : colliders) {
    auto& s = c->state();
    if (!s.object) continue;
    (s.body ? followers : statics).push_back(c);
  }
}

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
  return b && b->state().world == self ? b : nullptr;
}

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
  anyPending = anyPending || waiting;
  if (listsDirty) RefreshLists();
  for (auto* w : wheels) {
    RigidBody* b = FindBody(*w);
    btRigidBody* rb = b && b->state().world == self && b->state().inWorld ? b->state().rb.get() : nullptr;
    auto& ws = w->state();
    if (ws.tyreBody == rb) continue;
    DropTyre(w);
    if (!rb) continue;
    ws.tyre = std::make_unique<TyreConstraint>(*rb);
    ws.tyreBody = rb;
    dyn->addConstraint(ws.tyre.get(), false);
  }
  SyncPoses();
  graveyard.clear();
}

void PhysicsWorld::Impl::Bind(Collider* c) {
  auto& s = c->state();
  s.pending = false;
  RigidBody* b = BodyFor(c);
  const bool member = b && !c->isTrigger();
  RemoveOwnObject(c);
  if (s.body) {
    auto& list = s.body->state().colliders;
    if (std::find(list.begin(), list.end(), c) != list.end() && (!member || s.body != b)) {
      Erase(list, c);
      s.body->state().pending = true;
    }
  }
  s.body = b;
  if (member) {
    auto& list = b->state().colliders;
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
  if (std::find(list.begin(), list.end(), c) == list.end()) return;
  Erase(list, c);
  // At once: the compound must not keep a shape its collider is about to free.
  if (!stepping) {
    RebuildBody(b);
  } else {
    b->state().pending = true;
    anyPending = true;
  }
}

void PhysicsWorld::Impl::AddOwnObject(Collider* c) {
  auto& s = c->state();
  const glm::vec3 scale = c->transform()->lossyScale();
  if (s.shapeDirty || !s.shape || s.builtScale != scale) {
    if (s.shape) graveyard.push_back(std::move(s.shape));
    s.shape = BuildShape(*c, scale, false);
    s.builtScale = scale;
    s.shapeDirty = false;
  }
  if (!s.shape) return;
  s.object = std::make_unique<btCollisionObject>();
  auto* o = s.object.get();
  o->setCollisionShape(s.shape.get());
  o->setFriction(c->friction());
  o->setRestitution(c->bounciness());
  s.proxy.kind = c->isTrigger() ? ProxyKind::Trigger : ProxyKind::Static;
  s.proxy.body = s.body;
  s.proxy.collider = c;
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
    s.followOffset = MakeTransform(bt->position(), bt->rotation()).inverse() * pose;
    o->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    o->forceActivationState(ISLAND_SLEEPING);
  }
  o->setWorldTransform(s.body && s.body->state().inWorld ? ObjectPose(s.body->state()) * s.followOffset : pose);
  dyn->addCollisionObject(o, group, MaskOf(group));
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
    if (j->state().a == rb || j->state().b == rb) DropJoint(j);
  }
}

void PhysicsWorld::Impl::DropTyre(WheelCollider* w) {
  auto& s = w->state();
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
  s.pending = true;
  anyPending = true;
}

namespace {
// Linear and angular drag [1/s] as Bullet's per-second damping fractions: v·e^(-drag·t).
btScalar Damping(float drag) { return static_cast<btScalar>(1.0 - std::exp(-std::max(0.f, drag))); }
}  // namespace

void PhysicsWorld::Impl::RebuildBody(RigidBody* b) {
  auto& s = b->state();
  s.pending = false;
  TakeOutBody(b);
  s.rb.reset();
  s.compound.reset();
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
    children.push_back({cs.shape.get(), inv * (ct->TransformPoint(c->center()) - bodyPos), inv * ct->rotation(),
                        c->Volume(scale)});
    kept.push_back(c);
  }
  s.colliders = kept;  // child index i is s.colliders[i]

  glm::vec3 com(0.f);
  if (s.comSet) {
    com = s.comExplicit;
  } else if (!children.empty()) {
    float total = 0.f;
    for (auto& ch : children) {
      com += ch.pos * ch.volume;
      total += ch.volume;
    }
    if (total > 0.f) {
      com /= total;
    } else {
      com = glm::vec3(0.f);
      for (auto& ch : children) com += ch.pos;
      com /= static_cast<float>(children.size());
    }
  }
  s.com = com;

  s.compound = std::make_unique<btCompoundShape>();
  for (auto& ch : children) {
    s.compound->addChildShape(MakeTransform(ch.pos - com, ch.rot), ch.shape);
  }

  const bool kinematic = b->isKinematic();
  const btScalar mass = kinematic ? 0 : b->mass();
  btVector3 inertia(0, 0, 0);
  if (!kinematic) {
    if (s.compound->getNumChildShapes() > 0) {
      s.compound->calculateLocalInertia(mass, inertia);
    } else {
      inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a 0.5 m ball
    }
  }
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, s.compound.get(), inertia);
  info.m_friction = s.colliders.empty() ? 0.6f : s.colliders.front()->friction();
  info.m_restitution = s.colliders.empty() ? 0.f : s.colliders.front()->bounciness();
  info.m_linearDamping = Damping(b->drag());
  info.m_angularDamping = Damping(b->angularDrag());
  // Bullet's default thresholds would let a slowly rolling car fall asleep.
  info.m_linearSleepingThreshold = 0.02f;
  info.m_angularSleepingThreshold = 0.02f;
  info.m_startWorldTransform = MakeTransform(bodyPos, bodyRot) * btTransform(btQuaternion::getIdentity(), ToBt(com));
  s.rb = std::make_unique<btRigidBody>(info);
  btRigidBody* rb = s.rb.get();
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
      rb->setCcdMotionThreshold(smallest * 0.5f);
      rb->setCcdSweptSphereRadius(smallest * 0.4f);
    }
  }
  s.proxy.kind = ProxyKind::Body;
  s.proxy.body = b;
  s.proxy.collider = nullptr;
  rb->setUserPointer(&s.proxy);
  const int group = kinematic ? kKinematic : kDynamic;
  dyn->addRigidBody(rb, group, MaskOf(group));
  rb->setGravity(b->useGravity() ? ToBt(gravity) : btVector3(0, 0, 0));
  if (!kinematic && s.keepVelocity) {
    rb->setLinearVelocity(s.savedLinear);
    rb->setAngularVelocity(b->freezeRotation() ? btVector3(0, 0, 0) : s.savedAngular);
  }
  s.keepVelocity = true;
  s.inWorld = true;
  s.writtenVersion = bt->version();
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
  if (glm::length(axis) < 1e-6f) axis = glm::vec3(1, 0, 0);
  axis = glm::normalize(axis);
  // A frame whose z axis is the hinge axis: Bullet's hinge turns about z.
  btVector3 z = ToBt(axis), x, y;
  btPlaneSpace1(z, x, y);
  btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
  const btTransform frame(basis, pivot);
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
    c->setLimit(glm::radians(std::min(l.min, l.max)), glm::radians(std::max(l.min, l.max)));
  }
  s.a = ra;
  s.b = rbB;
  s.constraint = std::move(c);
  dyn->addConstraint(s.constraint.get(), !j->enableCollision());
  ra->activate(true);
  if (rbB) rbB->activate(true);
}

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
    if (!b->isKinematic()) {
      // Moved by hand: a teleport. The velocity stays, as it would for a thrown object.
      s.rb->setInterpolationWorldTransform(pose);
      s.rb->activate(true);
      s.prevPos = s.currPos = p;
      s.prevRot = s.currRot = q;
    }
    dyn->updateSingleAabb(s.rb.get());
  }
  for (size_t i = 0; i < statics.size(); ++i) {
    Collider* c = statics[i];
    auto& s = c->state();
    if (!s.object || s.body) continue;
    const Transform* t = c->transform();
    if (t->version() == s.seenVersion) continue;
    if (t->lossyScale() != s.builtScale) {
      s.shapeDirty = true;
      Bind(c);
      listsDirty = true;
      continue;
    }
    s.seenVersion = t->version();
    s.object->setWorldTransform(ShapePose(*c));
    dyn->updateSingleAabb(s.object.get());
  }
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::Impl::PreTick(float h) {
  for (auto* c : followers) {
    auto& s = c->state();
    if (!s.object || !s.body || !s.body->state().inWorld) continue;
    s.object->setWorldTransform(ObjectPose(s.body->state()) * s.followOffset);
    dyn->updateSingleAabb(s.object.get());
  }
  dyn->updateAabbs();  // moving bodies, so the wheels' rays see where they are now
  for (auto* w : wheels) StepWheel(*w, *this, h);
}

Collider* PhysicsWorld::Impl::ColliderAt(const btCollisionObject* o, int childIndex) const {
  auto* p = o ? static_cast<const Proxy*>(o->getUserPointer()) : nullptr;
  if (!p) return nullptr;
  if (p->kind != ProxyKind::Body) return p->collider;
  const auto& list = p->body->state().colliders;
  if (list.empty()) return nullptr;
  if (childIndex >= 0 && childIndex < static_cast<int>(list.size())) return list[childIndex];
  return list.front();
}

namespace {
btVector3 VelocityAt(const btCollisionObject* o, const btVector3& p) {
  const btRigidBody* rb = btRigidBody::upcast(o);
  if (!rb) return btVector3(0, 0, 0);
  return rb->getVelocityInLocalPoint(p - rb->getCenterOfMassPosition());
}
}  // namespace

void PhysicsWorld::Impl::ScanPairs() {
  triggersNow.Clear();
  contactsNow.Clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    auto* p0 = static_cast<const Proxy*>(o0->getUserPointer());
    auto* p1 = static_cast<const Proxy*>(o1->getUserPointer());
    if (!p0 || !p1) continue;
    int deepest = 0;
    for (int k = 1; k < points; ++k) {
      if (m->getContactPoint(k).getDistance() < m->getContactPoint(deepest).getDistance()) deepest = k;
    }
    const btManifoldPoint& pt = m->getContactPoint(deepest);
    Collider* c0 = ColliderAt(o0, pt.m_index0);
    Collider* c1 = ColliderAt(o1, pt.m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    const Pair key = c0 < c1 ? Pair{c0, c1} : Pair{c1, c0};
    const btScalar dist = pt.getDistance();
    if (p0->kind == ProxyKind::Trigger || p1->kind == ProxyKind::Trigger) {
      if (dist < 0 || (triggersPrev.Has(key) && dist < kTouch)) triggersNow.Insert(key);
      continue;
    }
    const bool known = contactsPrev.Has(key) || heldContacts.count(key) != 0;
    if (dist >= kTouch && !known) continue;
    if (!contactsNow.Insert(key) || known) continue;
    // A new contact: velocities are still those from before the impact.
    const btVector3 pa = pt.getPositionWorldOnA();
    const btVector3 pb = pt.getPositionWorldOnB();
    const btVector3 v0 = VelocityAt(o0, pa);
    const btVector3 v1 = VelocityAt(o1, pb);
    const glm::vec3 point = ToGlm((pa + pb) * 0.5f);
    const glm::vec3 normalOnB = ToGlm(pt.m_normalWorldOnB);
    auto sideOf = [](const Proxy* p, Collider* c) {
      return p->kind == ProxyKind::Body ? p->body->gameObject() : c->gameObject();
    };
    Event e{EventKind::Contact, Ref<Collider>(c0), Ref<Collider>(c1), {}, {}};
    e.forA = Collision{sideOf(p1, c1), c1, ToGlm(v0 - v1), point, normalOnB};
    e.forB = Collision{sideOf(p0, c0), c0, ToGlm(v1 - v0), point, -normalOnB};
    events.push_back(std::move(e));
  }
}

void PhysicsWorld::FixedStep(World& world, float h) {
  auto& im = *impl_;
  im.world = &world;
  if (h <= 0.f) return;
  im.Sync();
  im.stepping = true;
  im.dyn->stepSimulation(h, 0, h);
  im.stepping = false;
  im.lastStep = h;
  ++im.steps;

  for (auto* b : im.bodies) {
    auto& s = b->state();
    if (!s.inWorld || b->isKinematic()) continue;
    s.prevPos = s.currPos;
    s.prevRot = s.currRot;
    if (!s.rb->isActive()) continue;
    const btTransform pose = ObjectPose(s);
    s.currPos = ToGlm(pose.getOrigin());
    s.currRot = glm::normalize(ToGlm(pose.getRotation()));
    b->transform()->SetPositionAndRotation(s.currPos, s.currRot);
    s.writtenVersion = b->transform()->version();
  }

  for (auto& p : im.triggersNow.order) {
    const auto kind = im.triggersPrev.Has(p) ? Impl::EventKind::TriggerStay : Impl::EventKind::TriggerEnter;
    im.events.push_back({kind, Ref<Collider>(p.a), Ref<Collider>(p.b), {}, {}});
  }
  for (auto& p : im.triggersPrev.order) {
    if (!im.triggersNow.Has(p)) im.events.push_back({Impl::EventKind::TriggerExit, Ref<Collider>(p.a), Ref<Collider>(p.b), {}, {}});
  }
  im.AgeHeldContacts();
  std::swap(im.triggersPrev, im.triggersNow);
  std::swap(im.contactsPrev, im.contactsNow);
  im.triggersNow.Clear();
  im.contactsNow.Clear();
  im.Deliver();
}

void PhysicsWorld::AfterFrameStep(World& world) {
  auto& im = *impl_;
  const auto& t = world.time();
  const float alpha = im.lastStep > 0.f
                          ? std::clamp(static_cast<float>((t.time - t.fixedTime) / im.lastStep), 0.f, 1.f)
                          : 1.f;
  for (auto* b : im.bodies) {
    auto& s = b->state();
    if (!b->interpolate() || !s.inWorld || b->isKinematic()) continue;
    b->transform()->SetPositionAndRotation(glm::mix(s.prevPos, s.currPos, alpha), glm::slerp(s.prevRot, s.currRot, alpha));
    s.writtenVersion = b->transform()->version();
  }
}

// ---------------------------------------------------------------- callbacks

void PhysicsWorld::Impl::PairSet::RemoveWith(const Collider* c) {
  order.erase(std::remove_if(order.begin(), order.end(),
                             [&](const Pair& p) {
                               if (p.a != c && p.b != c) return false;
                               set.erase(p);
                               return true;
                             }),
              order.end());
}

void PhysicsWorld::Impl::DeliverTrigger(Collider* self, Collider* other, EventKind kind) {
  GameObject* go = self->gameObject();
  if (go->destroyed() || !go->activeInHierarchy()) return;
  auto call = [&](Component& comp) {
    switch (kind) {
      case EventKind::TriggerEnter: comp.OnTriggerEnter(other); break;
      case EventKind::TriggerStay: comp.OnTriggerStay(other); break;
      case EventKind::TriggerExit: comp.OnTriggerExit(other); break;
      case EventKind::Contact: break;
    }
  };
  World& w = go->world();
  w.ForEachLiveComponent(go, call);
  RigidBody* rb = FindBody(*self);
  if (rb && rb->gameObject() != go && rb->gameObject()->activeInHierarchy()) w.ForEachLiveComponent(rb->gameObject(), call);
}

void PhysicsWorld::Impl::DeliverContact(Collider* self, const Collision& c) {
  GameObject* go = self->gameObject();
  if (go->destroyed() || !go->activeInHierarchy()) return;
  auto call = [&](Component& comp) { comp.OnCollisionEnter(c); };
  World& w = go->world();
  w.ForEachLiveComponent(go, call);
  RigidBody* rb = FindBody(*self);
  if (rb && rb->gameObject() != go && rb->gameObject()->activeInHierarchy()) w.ForEachLiveComponent(rb->gameObject(), call);
}

void PhysicsWorld::Impl::Deliver() {
  auto batch = std::move(events);
  events.clear();
  for (auto& e : batch) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) continue;
    if (e.kind == EventKind::Contact) {
      DeliverContact(a, e.forA);
      if (e.b.get() && e.a.get()) DeliverContact(b, e.forB);
    } else {
      DeliverTrigger(a, b, e.kind);
      if (e.b.get() && e.a.get()) DeliverTrigger(b, a, e.kind);
    }
  }
}

void PhysicsWorld::Impl::HoldContactsOf(const RigidBody* body) {
  for (const auto& p : contactsPrev.order) {
    if (p.a->attachedRigidbody() == body || p.b->attachedRigidbody() == body) heldContacts[p] = kHeldContactGrace;
  }
}

void PhysicsWorld::Impl::AgeHeldContacts() {
  auto heldStill = [](const Collider* c) {
    const RigidBody* b = c->attachedRigidbody();
    return b && b->isKinematic();
  };
  for (auto it = heldContacts.begin(); it != heldContacts.end();) {
    if (contactsNow.Has(it->first)) {  // touching again: ordinary bookkeeping takes over
      it = heldContacts.erase(it);
    } else if (heldStill(it->first.a) || heldStill(it->first.b)) {
      it->second = kHeldContactGrace;
      ++it;
    } else if (--it->second <= 0) {  // let go and not touching: the contact is over
      it = heldContacts.erase(it);
    } else {
      ++it;
    }
  }
}

void PhysicsWorld::Impl::ExitPairsOf(Collider* c) {
  for (auto it = heldContacts.begin(); it != heldContacts.end();) {
    it = it->first.a == c || it->first.b == c ? heldContacts.erase(it) : std::next(it);
  }
  // The other side hears that c left; c itself is on its way out.
  std::vector<Collider*> others;
  const bool tell = !c->state().dying;
  for (auto& p : triggersPrev.order) {
    if (p.a == c) others.push_back(p.b);
    if (p.b == c) others.push_back(p.a);
  }
  triggersPrev.RemoveWith(c);
  triggersNow.RemoveWith(c);
  contactsPrev.RemoveWith(c);
  contactsNow.RemoveWith(c);
  for (auto* o : others) {
    if (tell && !o->destroyed() && o->state().world == self) DeliverTrigger(o, c, EventKind::TriggerExit);
  }
}

// ---------------------------------------------------------------- line tests

bool PhysicsWorld::Impl::Cast(const btVector3& from, const btVector3& to, RaycastHit* hit) const {
  const_cast<Impl*>(this)->Sync();
  if ((to - from).length2() <= 0) return false;
  RayCallback cb(from, to, nullptr);
  dyn->rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  RefineHit(cb, from, to);
  if (hit) {
    hit->point = ToGlm(cb.m_hitPointWorld);
    hit->normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
    hit->distance = static_cast<float>((to - from).length() * cb.m_closestHitFraction);
    hit->collider = ColliderAt(cb.m_collisionObject, cb.child);
    hit->rigidbody = hit->collider ? FindBody(*hit->collider) : nullptr;
    auto* p = static_cast<const Proxy*>(cb.m_collisionObject->getUserPointer());
    if (p && p->kind == ProxyKind::Static) hit->rigidbody = nullptr;
  }
  return true;
}

bool PhysicsWorld::Linecast(const glm::vec3& a, const glm::vec3& b, RaycastHit* hit) const {
  return impl_->Cast(ToBt(a), ToBt(b), hit);
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, RaycastHit* hit) const {
  const float len = glm::length(dir);
  if (len <= 1e-12f || !(maxDistance > 0.f)) return false;
  const float reach = std::min(maxDistance, 1e6f);  // an "infinite" ray still needs an end point
  return impl_->Cast(ToBt(origin), ToBt(origin + dir / len * reach), hit);
}

}  // namespace engine
