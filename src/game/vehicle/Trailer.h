#pragma once
// A towed trailer: keeps its wheel meshes on its physics wheels, gives grounded wheels a tiny
// motor torque (on the fixed step) so they roll freely instead of holding, and sets its
// centre of mass.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class RigidBody;
class WheelCollider;
}  // namespace engine

namespace game {

class Trailer : public engine::Component {
 public:
  static constexpr float kRollTorque = 0.3f;  // [N·m]

  std::vector<engine::Ref<engine::WheelCollider>> Wheel_Colliders;
  std::vector<engine::Ref<engine::GameObject>> Wheel_Transforms;  // index-matched
  engine::Ref<engine::RigidBody> rigid;
  glm::vec3 centerOfMass{0.f};

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
};

}  // namespace game
