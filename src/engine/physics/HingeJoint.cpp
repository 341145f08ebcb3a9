#include "engine/physics/HingeJoint.h"

#include <algorithm>

#include "engine/physics/PhysicsInternal.h"

namespace engine {

namespace {
btHingeConstraint* HingeOf(const Joint& j) { return static_cast<btHingeConstraint*>(j.state().constraint.get()); }
}  // namespace

void HingeJoint::setUseLimits(bool on) {
  useLimits_ = on;
  setLimits(limits_);
}

void HingeJoint::setLimits(const JointLimits& l) {
  limits_ = l;
  // Applied in place, so the angle keeps its zero from when the joint was made.
  if (auto* h = HingeOf(*this)) {
    if (useLimits_) {
      h->setLimit(glm::radians(std::min(l.min, l.max)), glm::radians(std::max(l.min, l.max)));
    } else {
      h->setLimit(1.f, -1.f);  // lower above upper: free
    }
  }
}

float HingeJoint::angle() const {
  auto* h = HingeOf(*this);
  return h ? glm::degrees(static_cast<float>(h->getHingeAngle())) : 0.f;
}

}  // namespace engine
