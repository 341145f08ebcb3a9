/*
 * Keeps a body's settings and passes them to its Bullet body while it is simulated; otherwise
 * setters store what they can for later and getters answer from the stored values or the
 * transform. Enabling and disabling register and unregister the body with its world, and the
 * shared wheelChanges counter is bumped at each such switch so that cached wheel-to-body links are
 * looked up again. Changes to the centre of mass or kinematic flag go through MarkDirty, while
 * mass, damping and gravity are written to Bullet directly. The second half divides the body's
 * mass among its wheels for the suspension and caches the result in the body's state.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

using detail::ToBt;
using detail::ToGlm;

namespace {
// Turns a decay rate into the fraction of velocity Bullet removes per second. Bullet scales
// velocity by (1 - damping)^dt, which gives exp(-drag·dt) here, so the decay does not depend on
// the step length. A drag of 0.05 becomes about 0.0488.
btScalar Damping(float drag) { return static_cast<btScalar>(1.0 - std::exp(-std::max(0.f, drag))); }
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool NonZero(const glm::vec3& v) { return v.x != 0.f || v.y != 0.f || v.z != 0.f; }
}  // namespace

RigidBody::RigidBody() : state_(std::make_unique<detail::BodyState>()) { ++detail::wheelChanges; }

RigidBody::~RigidBody() {
  ++detail::wheelChanges;
  if (state_->world) state_->world->Remove(this);
}

void RigidBody::OnEnable() {
  ++detail::wheelChanges;
  if (auto* pw = PhysicsWorld::Of(world())) pw->Add(this);
}

void RigidBody::OnDisable() {
  ++detail::wheelChanges;
  if (state_->world) state_->world->Remove(this);
}

// A non-finite mass becomes 1 and anything below 0.001 is raised to it, because zero mass means a
// static body to Bullet. Outside the simulation, or while kinematic, only the field changes.
void RigidBody::setMass(float kg) {
  mass_ = std::isfinite(kg) ? std::max(kg, 1e-3f) : 1.f;
  auto& s = *state_;
  if (!s.inWorld || kinematic_) return;
  // Fallback inertia for a body without shapes, so it can still be turned: 1200 kg gives 120 about
  // each axis.
  btVector3 inertia(0.1f * mass_, 0.1f * mass_, 0.1f * mass_);
  if (s.compound->getNumChildShapes() > 0) s.compound->calculateLocalInertia(mass_, inertia);
  s.rb->setMassProps(mass_, inertia);
  // setMassProps changes only the local inertia. The world tensor that AddTorque reads has to be
  // refreshed from it here.
  s.rb->updateInertiaTensor();
  // Bullet stores gravity as a force, mass times acceleration, so this comes after the new mass is
  // set.
  s.rb->setGravity(useGravity_ ? ToBt(s.world->gravity()) : btVector3(0, 0, 0));
  s.rb->activate(true);
}

glm::vec3 RigidBody::centerOfMass() const { return state_->comSet ? state_->comExplicit : state_->com; }

void RigidBody::setCenterOfMass(const glm::vec3& local) {
  if (!Finite(local)) return;
  auto& s = *state_;
  s.comSet = true;
  s.comExplicit = local;
  if (s.world) s.world->MarkDirty(this);
}

void RigidBody::ResetCenterOfMass() {
  state_->comSet = false;
  if (state_->world) state_->world->MarkDirty(this);
}

// The fallback rotates and moves the local centre but does not apply the object's scale.
glm::vec3 RigidBody::worldCenterOfMass() const {
  if (state_->inWorld) return ToGlm(state_->rb->getCenterOfMassPosition());
  return transform()->position() + transform()->rotation() * centerOfMass();
}

glm::vec3 RigidBody::velocity() const {
  const auto& s = *state_;
  if (s.inWorld) return ToGlm(s.rb->getLinearVelocity());
  return s.keepVelocity ? ToGlm(s.savedLinear) : glm::vec3(0.f);
}

// Outside the simulation the value is parked in savedLinear, and keepVelocity makes velocity()
// report it. A kinematic body ignores the call, and setting zero does not wake a sleeping one.
void RigidBody::setVelocity(const glm::vec3& v) {
  if (!Finite(v) || kinematic_) return;
  auto& s = *state_;
  if (s.inWorld) {
    s.rb->setLinearVelocity(ToBt(v));
    if (NonZero(v)) s.rb->activate(true);
    return;
  }
  s.savedLinear = ToBt(v);
  s.keepVelocity = true;
}

glm::vec3 RigidBody::angularVelocity() const {
  const auto& s = *state_;
  if (s.inWorld) return ToGlm(s.rb->getAngularVelocity());
  return s.keepVelocity ? ToGlm(s.savedAngular) : glm::vec3(0.f);
}

void RigidBody::setAngularVelocity(const glm::vec3& w) {
  if (!Finite(w) || kinematic_) return;
  auto& s = *state_;
  const glm::vec3 v = freezeRotation_ ? glm::vec3(0.f) : w;
  if (s.inWorld) {
    s.rb->setAngularVelocity(ToBt(v));
    if (NonZero(v)) s.rb->activate(true);
    return;
  }
  s.savedAngular = ToBt(v);
  s.keepVelocity = true;
}

// Bullet wants the offset from the centre of mass in world axes and returns v + ω × r. With ω =
// (0, 2, 0) and r = (1, 0, 0) the spin adds (0, 0, -2). Outside the simulation the spin is left
// out.
glm::vec3 RigidBody::GetPointVelocity(const glm::vec3& p) const {
  const auto& s = *state_;
  if (!s.inWorld) return velocity();
  return ToGlm(s.rb->getVelocityInLocalPoint(ToBt(p) - s.rb->getCenterOfMassPosition()));
}

void RigidBody::setKinematic(bool on) {
  if (kinematic_ == on) return;
  auto& s = *state_;
  // Has to run before the flag flips, while the body still counts as dynamic.
  if (on && s.world) s.world->impl().HoldContactsOf(this);
  kinematic_ = on;
  // Either way the body starts the new mode at rest.
  s.keepVelocity = false;
  if (s.inWorld) {
    s.savedLinear = btVector3(0, 0, 0);
    s.savedAngular = btVector3(0, 0, 0);
  }
  // Sync follows the mark at once here, whereas the centre of mass setters only mark the body.
  if (s.world) {
    s.world->MarkDirty(this);
    s.world->impl().Sync();
  }
}

void RigidBody::setUseGravity(bool on) {
  useGravity_ = on;
  auto& s = *state_;
  if (!s.inWorld) return;
  s.rb->setGravity(on ? ToBt(s.world->gravity()) : btVector3(0, 0, 0));
  s.rb->activate(true);
}

void RigidBody::setFreezeRotation(bool on) {
  freezeRotation_ = on;
  auto& s = *state_;
  if (!s.inWorld) return;
  s.rb->setAngularFactor(on ? 0.f : 1.f);
  // A zero angular factor blocks new spin but leaves the existing spin in place, so that is
  // cleared too.
  if (on) s.rb->setAngularVelocity(btVector3(0, 0, 0));
}

void RigidBody::setDrag(float d) {
  drag_ = std::isfinite(d) ? std::max(0.f, d) : 0.f;
  // Bullet takes both damping values together, so the unchanged one is passed again.
  if (state_->inWorld) state_->rb->setDamping(Damping(drag_), Damping(angularDrag_));
}

void RigidBody::setAngularDrag(float d) {
  angularDrag_ = std::isfinite(d) ? std::max(0.f, d) : 0.f;
  if (state_->inWorld) state_->rb->setDamping(Damping(drag_), Damping(angularDrag_));
}

glm::vec3 RigidBody::position() const {
  if (!state_->inWorld) return transform()->position();
  // Bullet's own transform sits at the centre of mass, so the object's pose has to be derived from
  // it.
  return ToGlm(detail::ObjectPose(*state_).getOrigin());
}

glm::quat RigidBody::rotation() const {
  if (!state_->inWorld) return transform()->rotation();
  return glm::normalize(ToGlm(detail::ObjectPose(*state_).getRotation()));
}

// Forces on a body that is not simulated are dropped, not stored. A zero force returns early and
// so does not wake a sleeping body. The mass-independent modes multiply by the mass that Bullet
// divides out again: 2 m/s² on 1200 kg is applied as 2400 N.
void RigidBody::AddForce(const glm::vec3& f, ForceMode mode) {
  auto& s = *state_;
  if (!s.inWorld || kinematic_ || !Finite(f) || !NonZero(f)) return;
  switch (mode) {
    case ForceMode::Force: s.rb->applyCentralForce(ToBt(f)); break;
    case ForceMode::Acceleration: s.rb->applyCentralForce(ToBt(f * mass_)); break;
    case ForceMode::Impulse: s.rb->applyCentralImpulse(ToBt(f)); break;
    case ForceMode::VelocityChange: s.rb->applyCentralImpulse(ToBt(f * mass_)); break;
  }
  s.rb->activate(true);
}

void RigidBody::AddRelativeForce(const glm::vec3& localF, ForceMode mode) { AddForce(rotation() * localF, mode); }

void RigidBody::AddTorque(const glm::vec3& t, ForceMode mode) {
  auto& s = *state_;
  if (!s.inWorld || kinematic_ || !Finite(t) || !NonZero(t)) return;
  // Acceleration and velocity change ignore the inertia, so they go through it here.
  const btMatrix3x3& invI = s.rb->getInvInertiaTensorWorld();
  // Torque is I·α, and Bullet holds only the inverse of I, so it is inverted back. An inverse
  // inertia of 0.01 per axis turns a request for 3 rad/s² into 300 N·m. A zero determinant means
  // some axis cannot be turned, and the scaled torque is then zero.
  const btScalar det = invI.determinant();
  const btVector3 scaled = det != 0 ? invI.inverse() * ToBt(t) : btVector3(0, 0, 0);
  switch (mode) {
    case ForceMode::Force: s.rb->applyTorque(ToBt(t)); break;
    case ForceMode::Acceleration: s.rb->applyTorque(scaled); break;
    case ForceMode::Impulse: s.rb->applyTorqueImpulse(ToBt(t)); break;
    case ForceMode::VelocityChange: s.rb->applyTorqueImpulse(scaled); break;
  }
  s.rb->activate(true);
}

// The lever arm also produces a torque. The mass-independent modes cancel the mass only for the
// linear part; the turning still depends on the inertia.
void RigidBody::AddForceAtPosition(const glm::vec3& f, const glm::vec3& p, ForceMode mode) {
  auto& s = *state_;
  if (!s.inWorld || kinematic_ || !Finite(f) || !Finite(p) || !NonZero(f)) return;
  const btVector3 rel = ToBt(p) - s.rb->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: s.rb->applyForce(ToBt(f), rel); break;
    case ForceMode::Acceleration: s.rb->applyForce(ToBt(f * mass_), rel); break;
    case ForceMode::Impulse: s.rb->applyImpulse(ToBt(f), rel); break;
    case ForceMode::VelocityChange: s.rb->applyImpulse(ToBt(f * mass_), rel); break;
  }
  s.rb->activate(true);
}

void RigidBody::WakeUp() {
  if (state_->inWorld) state_->rb->activate(true);
}

void RigidBody::Sleep() {
  auto& s = *state_;
  if (!s.inWorld || kinematic_) return;
  // Velocities are cleared first so that the body does not resume its old motion when it wakes.
  s.rb->setLinearVelocity(btVector3(0, 0, 0));
  s.rb->setAngularVelocity(btVector3(0, 0, 0));
  s.rb->setActivationState(ISLAND_SLEEPING);
}

bool RigidBody::isSleeping() const {
  return state_->inWorld && state_->rb->getActivationState() == ISLAND_SLEEPING;
}

namespace detail {

namespace {
// Solves the k×k system a·x = b in place (k ≤ 3); false when it is singular.
bool Solve(int k, double a[3][3], double b[3], double x[3]) {
  // Gaussian elimination with the largest remaining entry of each column as pivot, then back
  // substitution from the last row. Both a and b are overwritten.
  for (int c = 0; c < k; ++c) {
    int piv = c;
    for (int r = c + 1; r < k; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
    }
    if (std::fabs(a[piv][c]) < 1e-12) return false;
    std::swap(a[c], a[piv]);
    std::swap(b[c], b[piv]);
    for (int r = c + 1; r < k; ++r) {
      const double f = a[r][c] / a[c][c];
      for (int j = c; j < k; ++j) a[r][j] -= f * a[c][j];
      b[r] -= f * b[c];
    }
  }
  for (int r = k - 1; r >= 0; --r) {
    double v = b[r];
    for (int j = r + 1; j < k; ++j) v -= a[r][j] * x[j];
    x[r] = v / a[r][r];
  }
  return true;
}

// Masses m_i summing to M with Σ m_i·p_i = 0 (p relative to the centre of mass, in the ground
// plane), closest to an even split: m = M/n + Aᵀλ with (AAᵀ)λ = −A·(M/n). Directions along
// which the wheels do not spread (one axle) are dropped from the constraints.
std::vector<float> SplitMass(float M, const std::vector<glm::vec2>& p) {
  const size_t n = p.size();
  std::vector<float> out(n, M / static_cast<float>(n));
  if (n < 2) return out;
  const double even = static_cast<double>(M) / static_cast<double>(n);
  glm::dvec2 mean(0.0);
  for (auto& q : p) mean += glm::dvec2(q);
  mean /= static_cast<double>(n);
  // Spread is measured about the wheels' mean, not the centre of mass. Wheels that all share one
  // coordinate cannot balance along that axis, and its row would be a multiple of the row of ones,
  // making the system singular.
  double spread[2] = {0, 0};
  for (auto& q : p) {
    spread[0] += (q.x - mean.x) * (q.x - mean.x);
    spread[1] += (q.y - mean.y) * (q.y - mean.y);
  }
  // Rows of A: ones, then the axes that spread.
  std::vector<int> axes;
  for (int a = 0; a < 2; ++a) {
    if (spread[a] > 1e-8) axes.push_back(a);
  }
  const int k = 1 + static_cast<int>(axes.size());
  auto row = [&](int r, size_t i) -> double { return r == 0 ? 1.0 : static_cast<double>(p[i][axes[r - 1]]); };
  double a[3][3] = {};
  double rhs[3] = {};
  for (int r = 0; r < k; ++r) {
    for (int c = 0; c < k; ++c) {
      for (size_t i = 0; i < n; ++i) a[r][c] += row(r, i) * row(c, i);
    }
    double am = 0;
    for (size_t i = 0; i < n; ++i) am += row(r, i) * even;
    // The right side is what the even split leaves unmet. For 1200 kg on wheels at 1 and -2 along
    // one axis, the even 600 each leaves (0, 600); λ comes out as (66.7, 133.3) and the masses as
    // 800 and 400, which balance.
    rhs[r] = (r == 0 ? static_cast<double>(M) : 0.0) - am;
  }
  double lambda[3] = {};
  if (!Solve(k, a, rhs, lambda)) return out;
  double sum = 0;
  std::vector<double> m(n);
  for (size_t i = 0; i < n; ++i) {
    double v = even;
    for (int r = 0; r < k; ++r) v += row(r, i) * lambda[r];
    m[i] = std::max(0.0, v);  // a centre of mass outside the wheels cannot be met: no negative loads
    sum += m[i];
  }
  if (sum <= 0) return out;
  // Clamping can raise the total, so the loads are scaled back to M. Wheels at -1 and -3 solve to
  // 1800 and -600, are clamped to 1800 and 0, and end as 1200 and 0.
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<float>(m[i] * M / sum);
  return out;
}
}  // namespace

// Returns the share of the body's mass carried by wheel w, or 0 if w is not among the body's
// enabled wheels. The wheel list, the transform versions and the local positions are checked in
// turn, so that repeated calls for the wheels of one body rarely solve the split again.
float SprungMass(RigidBody& body, const WheelCollider& w) {
  auto& s = body.state();
  const Transform* bt = body.transform();
  // The wheels enabled now, and the bodies they hang from, are those of the last gathering
  // unless some wheel or body was switched or moved since, so the list holds no wheel that
  // has gone.
  const uint64_t stamp = wheelChanges + Transform::parentChanges();
  if (s.sprungGatherStamp != stamp) {
    s.sprungGathered.clear();
    for (auto* x : body.gameObject()->GetComponentsInChildren<WheelCollider>()) {
      // The search also reaches wheels under nested bodies, so each one is kept only if this is
      // the body it hangs from.
      if (x->isActiveAndEnabled() && WheelBody(*x) == &body) s.sprungGathered.push_back(x);
    }
    s.sprungGatherStamp = stamp;
  }
  const std::vector<WheelCollider*>& wheels = s.sprungGathered;
  const glm::vec3 com = body.centerOfMass();
  bool same = s.sprungForMass == body.mass() && s.sprungForCom == com && s.sprungWheels == wheels;
  // Slot 0 holds the body's transform version and slot i + 1 that of wheel i.
  bool unmoved = same && s.sprungVersions.size() == wheels.size() + 1 && s.sprungVersions[0] == bt->version();
  for (size_t i = 0; unmoved && i < wheels.size(); ++i) unmoved = s.sprungVersions[i + 1] == wheels[i]->transform()->version();
  if (!unmoved) {
    const glm::quat inv = glm::inverse(bt->rotation());
    const glm::vec3 origin = bt->position();
    std::vector<glm::vec3>& pos = s.sprungScratch;
    pos.clear();
    // Positions are taken relative to the body, so driving around changes the versions but not
    // these values. The 1e-5 tolerance below absorbs rounding, and the old split stays valid.
    for (auto* x : wheels) pos.push_back(inv * (x->transform()->TransformPoint(x->center) - origin));
    same = same && s.sprungPositions.size() == pos.size();
    for (size_t i = 0; same && i < pos.size(); ++i) same = glm::length(pos[i] - s.sprungPositions[i]) < 1e-5f;
    // Recorded even when the split is kept, so the next call can skip reading the positions.
    s.sprungVersions.assign(1, bt->version());
    for (auto* x : wheels) s.sprungVersions.push_back(x->transform()->version());
  }
  if (!same) {  // never while unmoved: the positions were just read
    const std::vector<glm::vec3>& pos = s.sprungScratch;
    std::vector<glm::vec2> ground;
    for (auto& p : pos) ground.emplace_back(p.x - com.x, p.z - com.z);
    s.sprungMasses = wheels.empty() ? std::vector<float>{} : SplitMass(body.mass(), ground);
    s.sprungWheels = wheels;
    s.sprungPositions = pos;
    s.sprungForMass = body.mass();
    s.sprungForCom = com;
  }
  for (size_t i = 0; i < s.sprungWheels.size(); ++i) {
    if (s.sprungWheels[i] == &w) return s.sprungMasses[i];
  }
  return 0.f;
}

}  // namespace detail
}  // namespace engine
