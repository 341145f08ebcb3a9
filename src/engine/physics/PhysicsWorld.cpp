/*
 * Runs the physics step and answers line tests on top of a Bullet world, and turns Bullet's
 * contact manifolds into trigger and collision callbacks. Adding, removing or marking a component
 * mostly sets flags; Sync does the binding before the next step or cast. In a step, PreTick moves
 * riding triggers and runs the wheels, ScanPairs gathers pairs between collision detection and the
 * solver, then FixedStep copies poses back and Deliver calls the components. The previous and
 * current pair sets carry state between steps: comparing them is what tells an enter from a stay
 * or an exit.
 */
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
  // Bullet asks this when two boxes first overlap, not on each step. Both directions of group and
  // mask must agree, so one side refusing is enough to drop the pair.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
      return false;
    }
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    auto* x0 = o0 ? static_cast<Proxy*>(o0->getUserPointer()) : nullptr;
    auto* x1 = o1 ? static_cast<Proxy*>(o1->getUserPointer()) : nullptr;
    // The null test matters: static colliders carry no body, and two null bodies must not count as
    // the same one.
    if (x0 && x1 && x0->body && x0->body == x1->body) return false;
    return true;
  }
};

// The world user info is the Impl handed to setInternalTickCallback, which is how a plain function
// gets back to its object.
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

// The table has to stay symmetric, because PairFilter tests both directions: a bit added to one
// row does nothing until the matching row has it too. Example: kStatic gets 2 | 16 = 18, and
// kKinematic is 4, so 4 & 18 = 0 and the two never pair.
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

// Steps back from the centre of mass to the object's origin, in the body's own axes. Example: an
// unrotated body with com (0, -0.3, 0) whose Bullet origin is at y = 1.0 gives an object at y =
// 1.3. Needs s.rb to exist.
btTransform ObjectPose(const BodyState& s) {
  return s.rb->getCenterOfMassTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-s.com));
}

// Starts at the component's own object and climbs. A disabled body does not stop the search, so an
// enabled one further up can take over. Returns null when the root is passed without a match.
RigidBody* FindBody(const Component& c) {
  for (const Transform* t = c.transform(); t; t = t->parent()) {
    for (auto* b : t->gameObject()->GetComponents<RigidBody>()) {
      if (b->isActiveAndEnabled()) return b;
    }
  }
  return nullptr;
}

// Carries position and rotation only: a btTransform has no place for scale, which BuildShape puts
// into the shape itself.
btTransform ShapePose(const Collider& c) {
  const Transform* t = c.transform();
  return MakeTransform(t->TransformPoint(c.center()), t->rotation());
}

// Replaces Bullet's group and mask test entirely. Objects without a Proxy are ignored as well,
// since a hit on one could not be traced to a collider.
bool RayCallback::needsCollision(btBroadphaseProxy* proxy) const {
  // Our groups say who collides with whom, not who is seen by rays: only triggers are skipped.
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (o == skip) return false;
  auto* p = static_cast<const Proxy*>(o->getUserPointer());
  return p && p->kind != ProxyKind::Trigger;
}

btScalar RayCallback::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) {
  // For a compound Bullet reports the child's index in the triangle index field. It is written on
  // each accepted hit, and reset to -1 when there is no shape info, so that a nearer plain shape
  // does not inherit the child of a farther compound.
  child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
  return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
}

// Clips the segment against the three pairs of faces of the box, in the box's own frame, where the
// fractions along the segment are the same as in the world. Every early return leaves Bullet's hit
// as it was.
void RefineHit(RayCallback& cb, const btVector3& from, const btVector3& to) {
  if (!cb.hasHit()) return;
  const btCollisionObject* o = cb.m_collisionObject;
  const btCollisionShape* shape = o->getCollisionShape();
  btTransform t = o->getWorldTransform();
  if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    auto* compound = static_cast<const btCompoundShape*>(shape);
    if (cb.child < 0 || cb.child >= compound->getNumChildShapes()) return;
    // A compound's hit belongs to one child, so the child's pose and shape stand in for the whole
    // from here on.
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
    // Parallel to this pair of faces: dividing by d[k] would blow up. The segment either lies
    // between them and the axis sets no limit, or it misses the box.
    if (std::fabs(d[k]) < 1e-12f) {
      if (a[k] < -half[k] || a[k] > half[k]) return;
      continue;
    }
    btScalar t0 = (-half[k] - a[k]) / d[k];
    btScalar t1 = (half[k] - a[k]) / d[k];
    btScalar s = -1;
    // The segment enters by the negative face unless it runs towards the negative side. Example:
    // half 0.5, a = 1.5, d = -2 gives t0 = 1 and t1 = 0.5; after the swap it enters at 0.5 through
    // the positive face, so the normal is +1 on that axis.
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    if (t0 > tIn) {
      tIn = t0;
      axis = k;
      sign = s;
    }
    // The box is hit only while the latest entry comes before the earliest exit over the axes seen
    // so far.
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
  // The last argument asks for the callback at the start of the step, before collision detection,
  // so what the wheels do there counts in the same step.
  dyn->setInternalTickCallback(&PreTickCallback, this, true);
  // Static objects sleep and are moved by hand, so only moving bodies need their boxes refreshed.
  dyn->setForceUpdateAllAabbs(false);
  auto& si = dyn->getSolverInfo();
  si.m_numIterations = 20;
  // Split impulse pushes overlapping bodies apart without feeding that correction into their
  // velocities, so resolving a deep overlap does not throw them.
  si.m_splitImpulse = 1;
}

// Constraints go first because they refer to rigid bodies, and each rigid body goes before the
// compound shape it uses. With world set to null, a later Remove from a component returns at once.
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
  // Done by hand because filter is declared after dyn and would otherwise be destroyed first,
  // while the world's pair cache still points to it.
  dyn.reset();
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(this)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(World& world) { return world.GetSystem<PhysicsWorld>(); }

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

// Gravity is stored per Bullet body, so each one is set again: those without useGravity get zero,
// and sleeping ones are woken so that they react to the change.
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
// Clamped to at least one iteration; zero or a negative count would leave contacts unsolved.
void PhysicsWorld::setSolverIterations(int n) { impl_->dyn->getSolverInfo().m_numIterations = std::max(1, n); }
long long PhysicsWorld::stepCount() const { return impl_->steps; }

// ---------------------------------------------------------------- registration

void PhysicsWorld::Add(RigidBody* b) {
  auto& s = b->state();
  // Adding twice is harmless: the world pointer doubles as the registered flag, here and in the
  // other Add methods.
  if (s.world) return;
  s.world = this;
  s.pending = true;
  impl_->anyPending = true;
  impl_->world = &b->world();
  impl_->bodies.push_back(b);
  impl_->rebindAll = true;  // colliders below it now belong to it
}

// Clears the saved motion, so a body that is enabled again starts at rest. Its colliders are
// released and marked pending, to be bound anew to another body or as static ones.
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
      // The proxy is what Bullet's callbacks read, so a pointer left here would outlive the body.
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
  // Comes before Unbind, while the collider is still registered, because it calls OnTriggerExit on
  // the other side straight away instead of queueing an event.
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
  // Without this reset a disabled wheel would go on reporting the ground it last touched.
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

// Unlike a body or a collider, which only get flagged, a joint loses its constraint here at once.
void PhysicsWorld::MarkDirty(Joint* j) {
  if (j->state().world != this) return;
  impl_->DropJoint(j);
  impl_->anyPending = true;
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::Impl::PreTick(float h) {
  for (auto* c : followers) {
    auto& s = c->state();
    // A body that is out of the world has no current Bullet pose to follow.
    if (!s.object || !s.body || !s.body->state().inWorld) continue;
    s.object->setWorldTransform(ObjectPose(s.body->state()) * s.followOffset);
    // Moving an object by hand leaves its broadphase box behind, and the overlap test would go on
    // using the old place.
    dyn->updateSingleAabb(s.object.get());
  }
  dyn->updateAabbs();  // moving bodies, so the wheels' rays see where they are now
  for (auto* w : wheels) StepWheel(*w, *this, h);
}

// childIndex matters only for a body's compound, whose children match the collider list by index;
// a static mesh may pass a triangle number, which is ignored. An unknown index falls back to the
// first collider, and an empty list gives null.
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
// Linear velocity plus the part due to spin at the point p. Anything that is not a rigid body
// counts as standing still.
btVector3 VelocityAt(const btCollisionObject* o, const btVector3& p) {
  const btRigidBody* rb = btRigidBody::upcast(o);
  if (!rb) return btVector3(0, 0, 0);
  return rb->getVelocityInLocalPoint(p - rb->getCenterOfMassPosition());
}
}  // namespace

// Rebuilds both current pair sets from the manifolds and queues an event for each new contact.
// Trigger events wait for FixedStep, which compares the finished sets.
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
    // One manifold holds several points; the deepest one decides whether the pair touches and
    // supplies the collider indices, point and normal.
    for (int k = 1; k < points; ++k) {
      if (m->getContactPoint(k).getDistance() < m->getContactPoint(deepest).getDistance()) deepest = k;
    }
    const btManifoldPoint& pt = m->getContactPoint(deepest);
    Collider* c0 = ColliderAt(o0, pt.m_index0);
    Collider* c1 = ColliderAt(o1, pt.m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    // Ordered by address, so that a pair has the same key whichever way round Bullet lists its
    // bodies.
    const Pair key = c0 < c1 ? Pair{c0, c1} : Pair{c1, c0};
    const btScalar dist = pt.getDistance();
    if (p0->kind == ProxyKind::Trigger || p1->kind == ProxyKind::Trigger) {
      // Entering and leaving use different limits to stop flicker. Example: -0.002 enters, 0.006
      // on the next step still counts as inside, and 0.012 ends the overlap.
      if (dist < 0 || (triggersPrev.Has(key) && dist < kTouch)) triggersNow.Insert(key);
      continue;
    }
    const bool known = contactsPrev.Has(key) || heldContacts.count(key) != 0;
    // The distance limit applies to new contacts only. A known pair at 0.015 stays listed as long
    // as its manifold has a point, so a small bounce does not raise a second event.
    if (dist >= kTouch && !known) continue;
    // Inserted even when known, or the pair would look new on the next step. A pair with several
    // manifolds raises its event only at the first.
    if (!contactsNow.Insert(key) || known) continue;
    // A new contact: velocities are still those from before the impact.
    const btVector3 pa = pt.getPositionWorldOnA();
    const btVector3 pb = pt.getPositionWorldOnB();
    const btVector3 v0 = VelocityAt(o0, pa);
    const btVector3 v1 = VelocityAt(o1, pb);
    const glm::vec3 point = ToGlm((pa + pb) * 0.5f);
    const glm::vec3 normalOnB = ToGlm(pt.m_normalWorldOnB);
    // For a body's compound the callback names the body's object, not the child object that holds
    // the collider.
    auto sideOf = [](const Proxy* p, Collider* c) {
      return p->kind == ProxyKind::Body ? p->body->gameObject() : c->gameObject();
    };
    Event e{EventKind::Contact, Ref<Collider>(c0), Ref<Collider>(c1), {}, {}};
    // Each side gets its own velocity relative to the other and a normal pointing towards itself.
    // Example: A at 10 m/s into a resting wall gets 10 along its path, and the wall gets -10.
    e.forA = Collision{sideOf(p1, c1), c1, ToGlm(v0 - v1), point, normalOnB};
    e.forB = Collision{sideOf(p0, c0), c0, ToGlm(v1 - v0), point, -normalOnB};
    events.push_back(std::move(e));
  }
}

// Advances by one step of h and then reports it. Contact events are queued during the step, ahead
// of the trigger events, and callbacks come last, when the poses and pair sets are already up to
// date.
void PhysicsWorld::FixedStep(World& world, float h) {
  auto& im = *impl_;
  im.world = &world;
  if (h <= 0.f) return;
  im.Sync();
  im.stepping = true;
  // Zero substeps makes Bullet take a single step of exactly h, with no leftover time kept inside
  // it.
  im.dyn->stepSimulation(h, 0, h);
  im.stepping = false;
  im.lastStep = h;
  ++im.steps;

  for (auto* b : im.bodies) {
    auto& s = b->state();
    if (!s.inWorld || b->isKinematic()) continue;
    // Done before the sleep test: once a body sleeps, the previous pose catches up with the
    // current one and interpolation stops moving it.
    s.prevPos = s.currPos;
    s.prevRot = s.currRot;
    if (!s.rb->isActive()) continue;
    const btTransform pose = ObjectPose(s);
    s.currPos = ToGlm(pose.getOrigin());
    s.currRot = glm::normalize(ToGlm(pose.getRotation()));
    b->transform()->SetPositionAndRotation(s.currPos, s.currRot);
    // Remembers our own write, so that a later change of the transform by someone else can be told
    // apart from it.
    s.writtenVersion = b->transform()->version();
  }

  for (auto& p : im.triggersNow.order) {
    const auto kind = im.triggersPrev.Has(p) ? Impl::EventKind::TriggerStay : Impl::EventKind::TriggerEnter;
    im.events.push_back({kind, Ref<Collider>(p.a), Ref<Collider>(p.b), {}, {}});
  }
  for (auto& p : im.triggersPrev.order) {
    if (!im.triggersNow.Has(p)) im.events.push_back({Impl::EventKind::TriggerExit, Ref<Collider>(p.a), Ref<Collider>(p.b), {}, {}});
  }
  // Has to run before the swap, while contactsNow still holds this step's contacts.
  im.AgeHeldContacts();
  // Swapped before Deliver, so a callback that removes a collider makes ExitPairsOf look through
  // the overlaps of this step, including those just entered.
  std::swap(im.triggersPrev, im.triggersNow);
  std::swap(im.contactsPrev, im.contactsNow);
  im.triggersNow.Clear();
  im.contactsNow.Clear();
  im.Deliver();
}

// Draws each interpolated body between its last two step poses. Example: time 1.014, fixedTime
// 1.01 and a step of 0.01 give alpha 0.4. Only the transform is written; the Bullet body keeps its
// true pose, which the next step starts from.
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
  // The list and the set must lose the same pairs, so the predicate also erases from the set;
  // remove_if calls it exactly once per element.
  order.erase(std::remove_if(order.begin(), order.end(),
                             [&](const Pair& p) {
                               if (p.a != c && p.b != c) return false;
                               set.erase(p);
                               return true;
                             }),
              order.end());
}

// Calls the components on the collider's own object, then those on its body's object when that is
// a different one, so a vehicle hears about its child colliders.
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
  // Looked up after the first round of calls, which may have disabled or changed the body.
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
  // Moved out first, so the loop does not walk a list that could change under it while callbacks
  // run.
  auto batch = std::move(events);
  events.clear();
  for (auto& e : batch) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) continue;
    if (e.kind == EventKind::Contact) {
      DeliverContact(a, e.forA);
      // Both references are asked again, because the first callback may have destroyed either
      // collider.
      if (e.b.get() && e.a.get()) DeliverContact(b, e.forB);
    } else {
      DeliverTrigger(a, b, e.kind);
      if (e.b.get() && e.a.get()) DeliverTrigger(b, a, e.kind);
    }
  }
}

// Reads contactsPrev, which between steps holds the contacts of the last finished step.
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
      // While either body is kinematic the grace stays full; the countdown begins only after
      // release.
      it->second = kHeldContactGrace;
      ++it;
    } else if (--it->second <= 0) {  // let go and not touching: the contact is over
      it = heldContacts.erase(it);
    } else {
      ++it;
    }
  }
}

// Forgets every pair with this collider and tells the triggers' other sides. The partners are
// collected before the sets are cleared, and called only afterwards, so callbacks never run while
// a set is being walked.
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
    // A collider in its destructor is not handed to callbacks, and partners that are destroyed or
    // have left this world are skipped.
    if (tell && !o->destroyed() && o->state().world == self) DeliverTrigger(o, c, EventKind::TriggerExit);
  }
}

// ---------------------------------------------------------------- line tests

bool PhysicsWorld::Impl::Cast(const btVector3& from, const btVector3& to, RaycastHit* hit) const {
  // Components changed since the last step must be bound before the ray sees them, hence the cast
  // away from const.
  const_cast<Impl*>(this)->Sync();
  if ((to - from).length2() <= 0) return false;
  RayCallback cb(from, to, nullptr);
  dyn->rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  // Has to come before the hit is read, as it may replace the fraction, point and normal.
  RefineHit(cb, from, to);
  if (hit) {
    hit->point = ToGlm(cb.m_hitPointWorld);
    hit->normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
    // The fraction runs from 0 to 1 along the segment: 0.25 of a 20 m segment is 5 m.
    hit->distance = static_cast<float>((to - from).length() * cb.m_closestHitFraction);
    hit->collider = ColliderAt(cb.m_collisionObject, cb.child);
    hit->rigidbody = hit->collider ? FindBody(*hit->collider) : nullptr;
    auto* p = static_cast<const Proxy*>(cb.m_collisionObject->getUserPointer());
    // A collider bound as static reports no body, even if FindBody finds one on its object or
    // above.
    if (p && p->kind == ProxyKind::Static) hit->rigidbody = nullptr;
  }
  return true;
}

bool PhysicsWorld::Linecast(const glm::vec3& a, const glm::vec3& b, RaycastHit* hit) const {
  return impl_->Cast(ToBt(a), ToBt(b), hit);
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, RaycastHit* hit) const {
  const float len = glm::length(dir);
  // Rejects a direction too short to normalise, and, by the negated test, a NaN distance as well
  // as zero and negative ones.
  if (len <= 1e-12f || !(maxDistance > 0.f)) return false;
  const float reach = std::min(maxDistance, 1e6f);  // an "infinite" ray still needs an end point
  return impl_->Cast(ToBt(origin), ToBt(origin + dir / len * reach), hit);
}

}  // namespace engine
