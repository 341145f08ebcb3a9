#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

using detail::ToBt;
using detail::ToGlm;

namespace {

// Forward slip is reported as (wheel rim speed − ground speed) / reference speed times this:
// positive while the wheel spins under drive, negative while it skids under braking. The
// drive code's traction control compares it with its slip limit, so this is the one place
// to change the convention.
constexpr float kForwardSlipSign = 1.f;

constexpr float kStickyEnter = 0.2f;    // [m/s] contact speed below which a tyre may hold
constexpr float kStickyLeave = 0.3f;    // [m/s] and above which it lets go
constexpr float kStickyDelay = 1.f;     // [s] an undriven, unbraked wheel waits before holding
constexpr float kThrottle = 1.f;        // [N·m] drive torque that counts as throttle
constexpr float kRolling = 0.015f;      // rolling resistance a free wheel holds at rest, times load
constexpr float kReach = 0.002f;        // [m] a holding tyre may be pulled off its anchor before it slides
constexpr float kSlipFloorFree = 4.f;   // [m/s] least slip reference without torque (calms rolling)
constexpr float kSlipFloorTorque = 0.1f;  // [m/s] added to the reference with torque applied
constexpr float kSteepest = 0.70710678f;  // cos 45°: steeper ground is not a wheel contact
constexpr float kTyreErp = 0.2f;

float Finite(float v, float fallback = 0.f) { return std::isfinite(v) ? v : fallback; }

}  // namespace

// ---------------------------------------------------------------- the holding constraint

namespace detail {

TyreConstraint::TyreConstraint(btRigidBody& body)
    : btTypedConstraint(POINT2POINT_CONSTRAINT_TYPE, body, btTypedConstraint::getFixedBody()) {
  dir[0] = btVector3(0, 0, 1);
  dir[1] = btVector3(1, 0, 0);
}

void TyreConstraint::getInfo1(btConstraintInfo1* info) {
  info->m_numConstraintRows = active ? 2 : 0;
  info->nub = 0;
}

void TyreConstraint::getInfo2(btConstraintInfo2* info) {
  const btTransform& t = m_rbA.getCenterOfMassTransform();
  const btVector3 pA = t * anchorBody;
  const btVector3 rA = pA - t.getOrigin();
  for (int i = 0; i < 2; ++i) {
    const int row = i * info->rowskip;
    const btVector3& d = dir[i];
    const btVector3 ang = rA.cross(d);
    for (int k = 0; k < 3; ++k) {
      info->m_J1linearAxis[row + k] = d[k];
      info->m_J1angularAxis[row + k] = ang[k];
      if (info->m_J2linearAxis) info->m_J2linearAxis[row + k] = -d[k];
    }
    info->m_constraintError[row] = info->fps * kTyreErp * (anchorGround - pA).dot(d);
    info->m_lowerLimit[row] = -bound[i];
    info->m_upperLimit[row] = bound[i];
  }
}

// ---------------------------------------------------------------- one step of one wheel

namespace {

struct Spin {
  float I;       // inertia
  float damping; // wheelDampingRate
  float h;
};

// Implicit spin update: I(ω' − ω)/h = T − B − c·ω' − F(ω'r)·r, where the brake B opposes the
// spin and never drives it past zero, and F is the tyre's forward force. Locks when the brake
// can hold the wheel still this step.
template <class Tyre>
float NextOmega(const Spin& s, float omega, float motor, float brake, float r, float fMax, Tyre&& F) {
  const float inertiaRate = s.I / s.h;
  const float need = motor - F(0.f) * r + inertiaRate * omega;  // brake torque that holds ω' = 0
  if (brake > 0.f && std::fabs(need) <= brake) return 0.f;
  const float B = brake > 0.f ? std::copysign(brake, need) : 0.f;
  const float denom = inertiaRate + s.damping;
  float lo = (inertiaRate * omega + motor - B - fMax * r) / denom;
  float hi = (inertiaRate * omega + motor - B + fMax * r) / denom;
  if (B > 0.f) lo = std::max(lo, 0.f);
  if (B < 0.f) hi = std::min(hi, 0.f);
  if (lo > hi) return 0.f;
  auto g = [&](float w) { return inertiaRate * (w - omega) - motor + s.damping * w + F(w * r) * r + B; };
  for (int i = 0; i < 48 && hi - lo > 1e-6f * (1.f + std::fabs(hi)); ++i) {
    const float mid = 0.5f * (lo + hi);
    if (g(mid) > 0.f) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return 0.5f * (lo + hi);
}

void Airborne(WheelCollider& w, WheelState& st, float D, const Spin& s, float motor, float brake) {
  st.grounded = false;
  st.offset = D;
  st.hit = WheelHit{};
  st.sticky = false;
  st.slowTime = 0.f;
  if (st.tyre) st.tyre->active = false;
  st.omega = NextOmega(s, st.omega, motor, brake, w.radius, 0.f, [](float) { return 0.f; });
  st.spin = std::fmod(st.spin + st.omega * s.h, glm::two_pi<float>());
}

}  // namespace

RigidBody* WheelBody(const WheelCollider& w) {
  auto& st = w.state();
  const uint64_t now = WheelCollider::changes();
  if (!st.bodyFound || st.bodyFoundAt != now) {
    st.body = FindBody(w);
    st.bodyFoundAt = now;
    st.bodyFound = true;
  }
  return st.body;
}

void StepWheel(WheelCollider& w, PhysicsWorld::Impl& impl, float h) {
  auto& st = w.state();
  RigidBody* body = WheelBody(w);
  BodyState* bs = body && body->state().world == impl.self && body->state().inWorld ? &body->state() : nullptr;
  const float r = std::max(Finite(w.radius, 0.5f), 0.01f);
  const float D = std::max(Finite(w.suspensionDistance), 0.f);
  const float motor = Finite(w.motorTorque);
  const float brake = std::isnan(w.brakeTorque) ? 0.f : std::max(w.brakeTorque, 0.f);
  const Spin spin{std::max(0.5f * std::max(Finite(w.mass, 20.f), 0.f) * r * r, 1e-3f),
                  std::max(Finite(w.wheelDampingRate), 0.f), h};
  if (!bs) {
    Airborne(w, st, D, spin, motor, brake);
    return;
  }
  btRigidBody* rb = bs->rb.get();
  const bool kinematic = body->isKinematic();

  // A parked body sleeps; throttle or a released brake wakes it.
  const bool drive = std::fabs(motor) > kThrottle;
  const bool released = st.inputsSeen && brake < st.lastBrake;
  st.lastMotor = motor;
  st.lastBrake = brake;
  st.inputsSeen = true;
  if (!kinematic && !rb->isActive()) {
    if (!drive && !released) return;
    rb->activate(true);
  }

  // Hardpoint and axes, from the pose Bullet has now.
  const Transform* bt = body->transform();
  const glm::quat inv = glm::inverse(bt->rotation());
  const glm::vec3 relPos = inv * (w.transform()->TransformPoint(w.center) - bt->position());
  const glm::quat relRot = inv * w.transform()->rotation();
  const btTransform obj = ObjectPose(*bs);
  const btVector3 hp = obj * ToBt(relPos);
  const btMatrix3x3 basis = obj.getBasis() * btMatrix3x3(ToBt(relRot));
  const btVector3 up = basis.getColumn(1).normalized();
  const btQuaternion steer(up, glm::radians(Finite(w.steerAngle)));
  const btVector3 heading = quatRotate(steer, basis.getColumn(2));

  const btVector3 from = hp + up * r;
  const btVector3 to = hp - up * (D + r);
  RayCallback ray(from, to, rb);
  impl.dyn->rayTest(from, to, ray);
  RefineHit(ray, from, to);
  if (!ray.hasHit() || ray.m_hitNormalWorld.normalized().dot(up) < kSteepest) {
    Airborne(w, st, D, spin, motor, brake);
    return;
  }

  // Suspension: F = m_s·(g·ŝ) + k·(x − x_rest) + c·ẋ, never pulling.
  const float target = std::clamp(Finite(w.suspensionSpring.targetPosition, 0.5f), 0.f, 1.f);
  const float toGround = static_cast<float>(ray.m_closestHitFraction) * (D + 2.f * r) - r;
  const float offset = std::clamp(toGround - r, 0.f, D);
  const float x = D - offset;
  const btVector3 com = rb->getCenterOfMassPosition();
  const btRigidBody* ground = btRigidBody::upcast(ray.m_collisionObject);
  const bool groundMoves = ground && !ground->isStaticObject();
  auto groundVel = [&](const btVector3& p) {
    return groundMoves ? ground->getVelocityInLocalPoint(p - ground->getCenterOfMassPosition()) : btVector3(0, 0, 0);
  };
  const btVector3 vHp = rb->getVelocityInLocalPoint(hp - com) - groundVel(hp);
  const float xdot = static_cast<float>(vHp.dot(-up));
  const float sprung = SprungMass(*body, w);
  const btVector3 g = body->useGravity() ? ToBt(impl.gravity) : btVector3(0, 0, 0);
  const float k = std::max(Finite(w.suspensionSpring.spring), 0.f);
  const float c = std::max(Finite(w.suspensionSpring.damper), 0.f);
  float Fs = sprung * std::max(0.f, static_cast<float>(g.dot(-up))) + k * (x - target * D) + c * xdot;
  Fs = std::max(Fs, 0.f);
  const float N = Fs;

  // Contact frame in the ground plane.
  const btVector3 n = ray.m_hitNormalWorld.normalized();
  const btVector3 cp = ray.m_hitPointWorld;
  btVector3 fwd = heading - n * heading.dot(n);
  if (fwd.length2() < 1e-8f) fwd = n.cross(basis.getColumn(0));
  fwd.normalize();
  const btVector3 side = n.cross(fwd);  // the wheel's right
  const btVector3 vCp = rb->getVelocityInLocalPoint(cp - com) - groundVel(cp);
  const float vx = static_cast<float>(vCp.dot(fwd));
  const float vy = static_cast<float>(vCp.dot(side));
  const float planar = static_cast<float>((vCp - n * vCp.dot(n)).length());
  const btVector3 app = hp - up * (D * (1.f - target) + r - Finite(w.forceAppPointDistance));

  const float muX = w.forwardFriction.Peak();
  const float muY = w.sidewaysFriction.Peak();
  const bool brakeHolds = brake >= muX * N * r;

  // Sticky mode: hold the contact point instead of integrating slip at a near standstill.
  TyreConstraint* tyre = st.tyre && st.tyreBody == rb ? st.tyre.get() : nullptr;
  const bool canStick = tyre && !drive && !groundMoves && !kinematic && N > 0.f;
  st.slowTime = canStick && planar < kStickyEnter ? st.slowTime + h : 0.f;
  if (st.sticky && (!canStick || planar > kStickyLeave)) st.sticky = false;
  if (!st.sticky && canStick && planar < kStickyEnter && (brakeHolds || st.slowTime >= kStickyDelay)) {
    st.sticky = true;
    tyre->anchorGround = cp;
    tyre->anchorBody = rb->getCenterOfMassTransform().inverse() * cp;
  }

  btVector3 force = up * Fs;
  float forwardSlip = 0.f;
  float sidewaysSlip = 0.f;
  if (st.sticky) {
    // Pulled harder than the tyre holds: the anchor slides along, keeping the pull bounded.
    btVector3 e = rb->getCenterOfMassTransform() * tyre->anchorBody - tyre->anchorGround;
    e -= n * e.dot(n);
    if (e.length() > 0.1f) {
      tyre->anchorGround = cp;
      tyre->anchorBody = rb->getCenterOfMassTransform().inverse() * cp;
    } else {
      for (const btVector3& d : {fwd, side}) {
        const btScalar ed = e.dot(d);
        if (std::fabs(ed) > kReach) tyre->anchorGround += d * (ed - std::copysign(kReach, ed));
      }
    }
    const float hold = brakeHolds ? muX * N : std::min(muX * N, brake / r + kRolling * N);
    tyre->dir[0] = fwd;
    tyre->dir[1] = side;
    tyre->bound[0] = hold * h;
    tyre->bound[1] = muY * N * h;
    tyre->active = true;
    st.omega = brakeHolds ? 0.f : vx / r;
  } else {
    if (tyre) tyre->active = false;
    const bool torque = motor != 0.f || brake > 0.f;
    auto slipAt = [&](float u) {
      const float ref = torque ? std::max(std::fabs(vx), std::fabs(u)) + kSlipFloorTorque
                               : std::max({std::fabs(vx), std::fabs(u), kSlipFloorFree});
      return (u - vx) / ref;
    };
    auto Fx = [&](float u) { return N * w.forwardFriction.Evaluate(slipAt(u)); };
    st.omega = kinematic ? vx / r : NextOmega(spin, st.omega, motor, brake, r, N * muX, Fx);
    const float sx = slipAt(st.omega * r);
    const float sy = std::atan(vy / (std::fabs(vx) + 1.f));
    float fx = N * w.forwardFriction.Evaluate(sx);
    float fy = -N * w.sidewaysFriction.Evaluate(sy);
    // Friction ellipse: grip used along one axis is not there for the other.
    if (N > 0.f && muX > 0.f && muY > 0.f) {
      const float ex = fx / (N * muX);
      const float ey = fy / (N * muY);
      const float m = ex * ex + ey * ey;
      if (m > 1.f) {
        const float scale = 1.f / std::sqrt(m);
        fx *= scale;
        fy *= scale;
      }
    }
    force += fwd * fx + side * fy;
    forwardSlip = kForwardSlipSign * sx;
    sidewaysSlip = sy;
  }

  if (!kinematic) {
    rb->applyForce(force, app - com);
    if (groundMoves && ground->getInvMass() > 0) {
      auto* other = const_cast<btRigidBody*>(ground);
      other->applyForce(-force, cp - other->getCenterOfMassPosition());
      other->activate(true);
    }
  }
  st.spin = std::fmod(st.spin + st.omega * h, glm::two_pi<float>());
  st.offset = offset;
  st.grounded = true;
  st.hit.point = ToGlm(cp);
  st.hit.normal = ToGlm(n);
  st.hit.forwardDir = ToGlm(fwd);
  st.hit.sidewaysDir = ToGlm(side);
  st.hit.force = Fs;
  st.hit.forwardSlip = forwardSlip;
  st.hit.sidewaysSlip = sidewaysSlip;
  st.hit.collider = impl.ColliderAt(ray.m_collisionObject, ray.child);
}

}  // namespace detail

// ---------------------------------------------------------------- the component

WheelCollider::WheelCollider() : state_(std::make_unique<detail::WheelState>()) { ++detail::wheelChanges; }

WheelCollider::~WheelCollider() {
  ++detail::wheelChanges;
  if (state_->world) state_->world->Remove(this);
}

void WheelCollider::OnEnable() {
  ++detail::wheelChanges;
  if (auto* pw = PhysicsWorld::Of(world())) pw->Add(this);
}

void WheelCollider::OnDisable() {
  ++detail::wheelChanges;
  if (state_->world) state_->world->Remove(this);
}

float WheelCollider::sprungMass() const {
  RigidBody* b = attachedRigidbody();
  return b ? detail::SprungMass(*b, *this) : 0.f;
}

uint64_t WheelCollider::changes() { return detail::wheelChanges + Transform::parentChanges(); }

float WheelCollider::rpm() const { return state_->omega * 60.f / glm::two_pi<float>(); }

bool WheelCollider::isGrounded() const { return state_->grounded; }

void WheelCollider::GetWorldPose(glm::vec3& pos, glm::quat& rot) const {
  const Transform* t = transform();
  const float D = std::max(Finite(suspensionDistance), 0.f);
  // Before the first step the wheel is drawn at its rest point.
  const float target = std::clamp(Finite(suspensionSpring.targetPosition, 0.5f), 0.f, 1.f);
  const float offset = state_->offset < 0.f ? D * (1.f - target) : state_->offset;
  pos = t->TransformPoint(center) - t->up() * offset;
  rot = t->rotation() * glm::angleAxis(glm::radians(Finite(steerAngle)), glm::vec3(0, 1, 0)) *
        glm::angleAxis(state_->spin, glm::vec3(1, 0, 0));
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!state_->grounded) {
    hit = WheelHit{};
    return false;
  }
  hit = state_->hit;
  return true;
}

RigidBody* WheelCollider::attachedRigidbody() const { return detail::WheelBody(*this); }

}  // namespace engine
