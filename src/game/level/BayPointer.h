#pragma once
// An arrow at the edge of the HUD that points to the bay while the bay is out of the view of
// the camera in use, and goes when the bay comes into view.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace game {

class BayPointer : public engine::Component {
 public:
  float edgeInset = 80.f;  // from the screen's edges, canvas units
  float viewMargin = 0.02f; // of the screen: a bay this close to an edge counts as out of view

  engine::Ref<engine::RectTransform> arrow;  // anchored at the canvas's bottom-left
  engine::Ref<engine::GameObject> bay;        // found by the tag "ParkPlace" when not set

  struct Placement {
    bool show = false;
    glm::vec2 at{0.f};      // pixels from the bottom-left
    float degrees = 0.f;    // turn of an arrow drawn pointing up, anticlockwise
  };
  // Where the arrow goes for a bay seen at `screen` (pixels, z the depth: negative behind the
  // camera) on a screen of `size` pixels, `inset` pixels in from the edges.
  static Placement Place(const glm::vec3& screen, glm::vec2 size, float inset, float margin);

  void LateUpdate() override;

 private:
  engine::Camera* InUse() const;
  bool looked_ = false;
};

}  // namespace game
