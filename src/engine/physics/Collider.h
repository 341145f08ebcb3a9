#pragma once
// Base of the collision shapes. A collider on (or under) an object with a RigidBody moves with
// that body; without one it is static and follows its transform when moved. A trigger takes no
// part in contacts: it reports enter / stay / exit of the non-trigger colliders (and of triggers
// on bodies) that overlap it, and is skipped by line tests.
//
// Shapes use the object's world scale (lossyScale) at the time they are built; changing a shape
// property, the trigger flag or the scale of a static collider rebuilds it.
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Component.h"

namespace engine {

class RigidBody;
namespace detail {
struct ColliderState;
}

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return trigger_; }
  void setTrigger(bool on);
  // Surface material. Bullet combines the two sides of a contact by product (friction) and
  // product (bounciness).
  float friction() const { return friction_; }
  void setFriction(float f);
  float bounciness() const { return bounciness_; }
  void setBounciness(float b);
  // Offset of the shape in the object's local space.
  glm::vec3 center() const { return center_; }
  void setCenter(const glm::vec3& c);

  // The enabled body on this object or the nearest parent, or nullptr for a static collider.
  RigidBody* attachedRigidbody() const;

  // Volume of the shape at the given scale [m³]; weights the automatic centre of mass.
  virtual float Volume(const glm::vec3& scale) const = 0;

  void OnEnable() override;
  void OnDisable() override;

  detail::ColliderState& state() const { return *state_; }

 protected:
  Collider();
  void Changed();

 private:
  bool trigger_ = false;
  float friction_ = 0.6f;
  float bounciness_ = 0.f;
  glm::vec3 center_{0.f};
  std::unique_ptr<detail::ColliderState> state_;
};

}  // namespace engine
