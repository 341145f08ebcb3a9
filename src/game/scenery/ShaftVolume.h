#pragma once
// A light shaft under a lamp that fades in with distance: faint when the camera is close (so
// it never fogs the view of a car driving under it), fully drawn from `multiplier` units on.
// Works only while it is in view.
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Material;
}

namespace game {

class ShaftVolume : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;   // working state: the main camera's object
  std::shared_ptr<engine::Material> mat;    // working state: the shaft's own material
  glm::vec4 mainColor{1.f};                 // working state: "_TintColor" at start
  float multiplier = 100.f;                 // distance at which the shaft is fully opaque
  float MaxDistance = 0.f;                  // kept for the scenes; not read
  float distance = 0.f;                     // working state: last distance to the camera
  glm::vec3 eulerAngleOffset{0.f};          // kept for the scenes; not read
  bool canCompute = false;                  // working state: the shaft is in view

  void Start() override;
  void Update() override;
  void OnBecameVisible() override { canCompute = true; }
  void OnBecameInvisible() override { canCompute = false; }

  // The tint alpha at `dist`: dist / multiplier, held within 0..1.
  static float AlphaAt(float dist, float multiplier);
};

}  // namespace game
