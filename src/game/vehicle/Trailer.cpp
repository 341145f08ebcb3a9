/*
 * Copies each physics wheel's pose onto its mesh every frame, and on each fixed step sets the
 * wheel's motor torque by ground contact. Start reaches the body for the centre of mass through
 * the first wheel.
 */
#include "game/vehicle/Trailer.h"

#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

namespace game {

void Trailer::Start() {
  if (Wheel_Colliders.empty() || !Wheel_Colliders[0]) {
    engine::Log::Error("Trailer on " + name() + " has no wheels");
  } else if (auto* body = Wheel_Colliders[0]->attachedRigidbody()) {
    body->setCenterOfMass(centerOfMass);
  }
  rigid = GetComponent<engine::RigidBody>();
  if (rigid) rigid->setInterpolate(true);
}

void Trailer::Update() {
  for (size_t i = 0; i < Wheel_Colliders.size(); ++i) {
    // A wheel without a matching mesh is skipped, so the lists may differ in length.
    if (!Wheel_Colliders[i] || i >= Wheel_Transforms.size() || !Wheel_Transforms[i]) continue;
    glm::vec3 pos;
    glm::quat rot;
    Wheel_Colliders[i]->GetWorldPose(pos, rot);
    Wheel_Transforms[i]->transform()->SetPositionAndRotation(pos, rot);
  }
}

void Trailer::FixedUpdate() {
  for (auto& w : Wheel_Colliders) {
    if (!w) continue;
    engine::WheelHit hit;
    w->motorTorque = w->GetGroundHit(hit) ? kRollTorque : 0.f;
  }
}

}  // namespace game
