#pragma once
// Base of joints between the body on this object and connectedBody (or the world when none).
// anchor and axis are in this object's local space; the connected side is taken from the pose
// both bodies have when the joint is made. The two bodies do not collide with each other
// unless enableCollision is set.
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class RigidBody;
namespace detail {
struct JointState;
}

class Joint : public Component {
 public:
  ~Joint() override;

  RigidBody* connectedBody() const { return connectedBody_.get(); }
  void setConnectedBody(RigidBody* b);
  glm::vec3 anchor() const { return anchor_; }
  void setAnchor(const glm::vec3& a);
  glm::vec3 axis() const { return axis_; }
  void setAxis(const glm::vec3& a);
  bool enableCollision() const { return enableCollision_; }
  void setEnableCollision(bool on);

  void OnEnable() override;
  void OnDisable() override;

  detail::JointState& state() const { return *state_; }

 protected:
  Joint();
  void Changed();

 private:
  Ref<RigidBody> connectedBody_;
  glm::vec3 anchor_{0.f};
  glm::vec3 axis_{1.f, 0.f, 0.f};
  bool enableCollision_ = false;
  std::unique_ptr<detail::JointState> state_;
};

}  // namespace engine
