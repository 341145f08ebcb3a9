/*
 * Derives each wheel's spring, damper, force point and travel from the mass it carries at that
 * moment, with FixedUpdate supplying the body and gravity values and Tune doing the sums.
 */
#include "game/vehicle/EasySuspension.h"

#include <cmath>
#include <glm/glm.hpp>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

namespace game {

void EasySuspension::Tune(engine::WheelCollider& wheel, float sprungMass, float centreOfMassHeight,
                          float gravity) const {
  const float m = sprungMass;
  engine::JointSpring spring = wheel.suspensionSpring;
  // Stiffness is mass times frequency squared: 300 kg at 10 rad/s gives 30000 N/m, and a ratio of
  // 0.8 then gives a damper of 4800.
  const float root = std::sqrt(m) * naturalFrequency;
  spring.spring = root * root;
  spring.damper = 2.f * dampingRatio * std::sqrt(spring.spring * m);
  wheel.suspensionSpring = spring;

  const float wheelHeight = transform()->InverseTransformPoint(wheel.transform()->position()).y;
  wheel.forceAppPointDistance = (centreOfMassHeight - wheelHeight) + wheel.radius - forceShift;

  // A wheel that carries nothing (not yet weighed, or lifted off) has no spring to rest on;
  // dividing by it would throw the travel to infinity.
  if (spring.targetPosition > 0.f && setSuspensionDistance && spring.spring > 0.f) {
    // Travel at which the spring bears the load at its target position: 300 kg, 30000 N/m and a
    // target of 0.5 give about 0.196 m.
    wheel.suspensionDistance = m * gravity / (spring.targetPosition * spring.spring);
  }
}

void EasySuspension::FixedUpdate() {
  auto* body = GetComponent<engine::RigidBody>();
  const float comHeight = body ? body->centerOfMass().y : 0.f;
  auto* physics = engine::PhysicsWorld::Of(world());
  const float gravity = physics ? glm::length(physics->gravity()) : 9.81f;
  const uint64_t stamp = engine::WheelCollider::changes();
  // The flag forces the first gathering even if the stamp equals its initial 0.
  if (!gathered_ || stamp != wheelsGathered_) {
    wheels_ = gameObject()->GetComponentsInChildren<engine::WheelCollider>();
    wheelsGathered_ = stamp;
    gathered_ = true;
  }
  for (auto* wheel : wheels_) {
    Tune(*wheel, wheel->sprungMass(), comHeight, gravity);
  }
}

}  // namespace game
