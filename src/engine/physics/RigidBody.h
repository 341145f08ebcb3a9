#pragma once
// A simulated body. Its colliders are the non-trigger colliders on its object and on child
// objects that have no body of their own; together they form one compound shape. Without a
// PhysicsWorld in the World the values are only stored.
//
// Interpolation: with interpolate() on, the transform is moved each frame (after the frame
// steps, before late frame steps and drawing) to the pose between the last two physics steps
// that matches the time left over in the fixed-step accumulator. position()/rotation() always
// give the latest physics pose. Moving the transform by hand teleports the body at the next
// physics step; a kinematic body follows its transform and pushes dynamic bodies.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/core/Component.h"

namespace engine {

class PhysicsWorld;
class WheelCollider;
namespace detail {
struct BodyState;
}

enum class ForceMode {
  Force,           // [N], spread over the next physics step
  Acceleration,    // [m/s²], spread over the next physics step, mass ignored
  Impulse,         // [N·s], at once
  VelocityChange,  // [m/s], at once, mass ignored
};

class RigidBody : public Component {
 public:
  RigidBody();
  ~RigidBody() override;

  float mass() const { return mass_; }
  void setMass(float kg);  // clamped to a small positive value
  // Local to the body's object. Until set it is the volume centre of the colliders.
  glm::vec3 centerOfMass() const;
  void setCenterOfMass(const glm::vec3& local);
  void ResetCenterOfMass();
  glm::vec3 worldCenterOfMass() const;

  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;  // [rad/s], world
  void setAngularVelocity(const glm::vec3& w);
  glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;

  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool on);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  bool freezeRotation() const { return freezeRotation_; }
  void setFreezeRotation(bool on);
  float drag() const { return drag_; }          // [1/s] linear
  void setDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d);
  bool interpolate() const { return interpolate_; }
  void setInterpolate(bool on) { interpolate_ = on; }

  // Latest physics pose of the body's object (the transform pose when not simulated).
  glm::vec3 position() const;
  glm::quat rotation() const;

  void AddForce(const glm::vec3& f, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const glm::vec3& localF, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& t, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& f, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);

  void WakeUp();
  void Sleep();
  bool isSleeping() const;

  void OnEnable() override;
  void OnDisable() override;

  detail::BodyState& state() const { return *state_; }

 private:
  float mass_ = 1.f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  bool freezeRotation_ = false;
  bool interpolate_ = false;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  std::unique_ptr<detail::BodyState> state_;
};

}  // namespace engine
