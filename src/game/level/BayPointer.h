#pragma once
// An arrow on the HUD that points to the bay while the camera in use cannot see it: at the
// screen's edge while the bay is out of the view, over the bay's place on the screen while
// something stands between the camera and the bay. It goes once the bay is in plain view.
// It never covers a control of the HUD: where one is in its way it stands nearer the screen's
// centre, on the same line, so it still points the same way. It goes while a page covers the
// HUD (the pause menu, the level's end). HUD only: it reads the scene and
// never changes the simulation.
#include <vector>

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
  float aimHeight = 0.5f;   // the sight line ends this far above the bay's mark, clear of the ground
  float controlGap = 10.f;  // canvas units left between the arrow and a control it keeps clear of

  engine::Ref<engine::RectTransform> arrow;  // anchored at the canvas's bottom-left
  engine::Ref<engine::GameObject> bay;        // found by the tag "ParkPlace" when not set
  std::vector<engine::Ref<engine::RectTransform>> keepClearOf;  // the HUD's controls, while shown
  std::vector<engine::Ref<engine::GameObject>> hideUnder;  // pages over the HUD: none while one is shown

  struct Placement {
    bool show = false;
    glm::vec2 at{0.f};      // pixels from the bottom-left
    float degrees = 0.f;    // turn of an arrow drawn pointing up, anticlockwise
  };
  // Where the arrow goes for a bay seen at `screen` (pixels, z the depth: negative behind the
  // camera) on a screen of `size` pixels, `inset` pixels in from the edges. `hidden` says
  // something stands between the camera and the bay: inside the view the arrow then stands
  // `inset` above the bay pointing down at it (below it, pointing up, near the top edge).
  static Placement Place(const glm::vec3& screen, glm::vec2 size, float inset, float margin, bool hidden = false);
  // `at` moved toward `from` along the line between them, as little as it takes for an arrow
  // reaching `half` from its centre to overlap none of `boxes` (pixels: min x, min y, max x,
  // max y). `from` itself is never moved.
  static glm::vec2 KeepClear(glm::vec2 at, glm::vec2 from, glm::vec2 half, const std::vector<glm::vec4>& boxes);
  // Whether a collider other than the bay's own or the player's vehicle's lies on the line from
  // `eye` to the bay's centre.
  bool Hidden(const glm::vec3& eye, const glm::vec3& centre) const;

  void LateUpdate() override;

 private:
  engine::Camera* InUse() const;
  bool looked_ = false;
};

}  // namespace game
