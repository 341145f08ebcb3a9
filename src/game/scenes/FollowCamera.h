#pragma once
// A plain chase camera for the level: stays behind and above the vehicle tagged "Player" and
// looks at it. The camera button steps through three distances.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class FollowCamera : public engine::Component {
 public:
  struct View {
    float distance;  // behind the vehicle [m]
    float height;    // above it [m]
  };
  static constexpr View kViews[] = {{7.5f, 3.2f}, {13.f, 7.f}, {3.f, 24.f}};
  static constexpr int kViewCount = 3;

  float smoothing = 6.f;  // [1/s]; how fast the camera catches up
  int view = 0;

  void NextView() { view = (view + 1) % kViewCount; }
  // Where the camera wants to be for a vehicle at `pos` facing `forward`.
  glm::vec3 DesiredPosition(const glm::vec3& pos, const glm::vec3& forward) const;

  void LateUpdate() override;

 private:
  engine::Ref<engine::GameObject> target_;
  bool placed_ = false;
};

}  // namespace game
