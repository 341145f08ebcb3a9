#pragma once
// A physics wheel on a child object of a vehicle body; the object's position (plus center) is
// the hardpoint, its up axis the suspension direction (upwards), its forward axis the rolling
// direction before steering. The wheel casts down from the hardpoint each physics step and
// pushes the body with a spring-damper suspension and tyre forces from the friction curves.
//
// At rest the tyre holds the contact point with a friction constraint instead of the curves
// (sticky mode: a locked wheel below 0.2 m/s, or any wheel without drive torque that stayed
// below 0.2 m/s for a second); slips read 0 then, and a body whose wheels all hold may sleep.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/core/Component.h"
#include "engine/physics/JointSpring.h"
#include "engine/physics/WheelFrictionCurve.h"
#include "engine/physics/WheelHit.h"

namespace engine {

class RigidBody;
namespace detail {
struct WheelState;
}

class WheelCollider : public Component {
 public:
  WheelCollider();
  ~WheelCollider() override;

  float motorTorque = 0.f;  // [N·m], positive drives forward
  float brakeTorque = 0.f;  // [N·m], >= 0; the largest float locks the wheel
  float steerAngle = 0.f;   // [degrees] about the wheel's up, positive turns right
  float radius = 0.5f;                // [m]
  float mass = 20.f;                  // [kg], wheel inertia is mass·radius²/2
  float suspensionDistance = 0.3f;    // [m] of travel below the hardpoint
  float forceAppPointDistance = 0.f;  // [m] up from the base of the resting wheel
  float wheelDampingRate = 0.25f;     // [N·m·s] spin damping
  glm::vec3 center{0.f};              // hardpoint offset in the object's local space
  JointSpring suspensionSpring;
  WheelFrictionCurve forwardFriction{0.4f, 1.f, 0.8f, 0.5f, 1.f};
  WheelFrictionCurve sidewaysFriction{0.2f, 1.f, 0.5f, 0.75f, 1.f};

  // Share of the body mass this wheel carries: the split of the body mass over its wheels
  // that puts their centre at the centre of mass with the least variance.
  float sprungMass() const;
  // Grows whenever a wheel or rigid body is made, switched on or off or destroyed, or any
  // transform changes its parent: a list of wheels gathered from the hierarchy still holds
  // while this has not changed.
  static uint64_t changes();
  float rpm() const;  // wheel spin, revolutions per minute
  bool isGrounded() const;
  // Pose of the visible wheel: suspension travel, steer and spin included.
  void GetWorldPose(glm::vec3& pos, glm::quat& rot) const;
  // False, with a zeroed hit, while the wheel is in the air.
  bool GetGroundHit(WheelHit& hit) const;
  RigidBody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

  detail::WheelState& state() const { return *state_; }

 private:
  std::unique_ptr<detail::WheelState> state_;
};

}  // namespace engine
