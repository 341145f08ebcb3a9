#pragma once
// A follow camera that damps its position in the vehicle's own frame (so it swings round
// with the vehicle) and, optionally, eases its look rotation too.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class SmoothFollow2 : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;  // the vehicle
  float distance = 3.f;
  float height = 3.f;
  float damping = 5.f;
  bool smoothRotation = true;
  bool followBehind = true;
  float rotationDamping = 10.f;

  void Start() override;
  void LateUpdate() override;
};

}  // namespace game
