#pragma once
// A hinge about axis through anchor, with optional angle limits: a trailer on its tow hitch
// uses the body's up as axis and limits of about ±60° so it cannot fold into the cab.
#include "engine/physics/Joint.h"

namespace engine {

struct JointLimits {
  float min = 0.f;  // [degrees]
  float max = 0.f;  // [degrees]
};

class HingeJoint : public Joint {
 public:
  bool useLimits() const { return useLimits_; }
  void setUseLimits(bool on);
  JointLimits limits() const { return limits_; }
  void setLimits(const JointLimits& l);
  // Current angle about the axis relative to the pose when the joint was made [degrees].
  float angle() const;

 private:
  bool useLimits_ = false;
  JointLimits limits_{};
};

}  // namespace engine
