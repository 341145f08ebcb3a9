#pragma once
// A short shake of a camera, laid over wherever else puts it: each frame the shake's last
// offset is taken back (unless something has placed the camera since) and the next one
// added, so the camera ends exactly where it would have been without it.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class World;
}

namespace game {

class CameraShake : public engine::Component {
 public:
  // Shakes every camera that carries a shake: `strength` metres at first, fading over
  // `seconds`. A shake while one runs takes the stronger of the two.
  static void ShakeAll(engine::World& world, float strength, float seconds);

  void Shake(float strength, float seconds);
  bool shaking() const { return left_ > 0.f; }
  glm::vec3 offset() const { return applied_; }

  void LateUpdate() override;
  void OnDisable() override;

 private:
  void TakeBack();
  float strength_ = 0.f;
  float seconds_ = 0.f;
  float left_ = 0.f;
  float clock_ = 0.f;
  glm::vec3 applied_{0.f};
  glm::vec3 base_{0.f};    // where the camera was before the last offset
  glm::vec3 leftAt_{0.f};  // the local position the last offset left
};

}  // namespace game
