#pragma once
// A flare that faces the camera and widens with distance, so a far lamp still reads as a
// point of light. Within `FadeDist` of the camera its x scale follows the distance; further
// away it keeps the last width.
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

enum class FlareType : int32_t { Negative = 0, Positive = 1 };

class SimpleFlare : public engine::Component {
 public:
  FlareType flareType = FlareType::Negative;  // how the width grows with distance
  float multiplier = 3.f;                    // growth factor
  float FadeDist = 100.f;                    // beyond this distance the width stays
  bool canCompute = false;                   // working state: the flare is in view
  bool canFade = false;                      // working state: within FadeDist
  float Dist = 0.f;                          // working state: last distance to the camera
  engine::Ref<engine::GameObject> cam;       // the camera; the main camera when not set
  engine::Ref<engine::GameObject> target;    // what turns and stretches; this object when not set
  glm::vec3 temp{1.f};                       // working state: target's local scale at start
  bool positive = false;                     // working state: flareType is Positive

  void Start() override;
  void Update() override;
  void OnBecameVisible() override { canCompute = true; }
  void OnBecameInvisible() override { canCompute = false; }

  // The x scale at distance `dist` for a flare whose resting x scale is `baseX`.
  static float WidthAt(FlareType type, float multiplier, float baseX, float dist);
};

}  // namespace game
