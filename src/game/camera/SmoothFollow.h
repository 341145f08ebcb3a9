#pragma once
// The level's main camera: follows the vehicle from behind, damping height always and yaw
// only once the vehicle moves. Its start-up plays the level's reload marker: "Loaded" not 3
// becomes 3, then 7 a frame later; 3 becomes 7. It leaves the window as it is (the stored
// resolution is the program start's and the settings page's, ResolutionChoice).
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"

namespace game {

class SmoothFollow : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;  // the vehicle; its transform is followed
  float distance = 10.f;
  float height = 5.f;
  float heightDamping = 2.f;
  float rotationDamping = 3.f;  // recomputed from the vehicle's speed every frame
  glm::vec3 offset{0.f};
  engine::Ref<engine::RigidBody> CarRigidBody;

  void Start() override;
  void LateUpdate() override;

  // Follows this vehicle (and its rigid body) from now on; nullptr stops following.
  void Follow(engine::GameObject* vehicle);

 private:
  engine::Routine StartUp();
};

}  // namespace game
