#pragma once
// Scrolling water: two textures of the surface's material slide at their own speeds with the
// game clock (so they stand still while the game is paused). The offsets are kept within one
// texture repeat, which looks the same and keeps their precision in a long session.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Renderer;
}

namespace game {

class WaterScroll : public engine::Component {
 public:
  float scrollSpeed1 = -0.07f;   // texture units per second, first texture
  float scrollSpeed2 = -0.07f;   // texture units per second, second texture
  engine::Ref<engine::Renderer> rend;  // the water surface; this object's renderer when not set
  std::string name1 = "_MainTex";
  std::string name2 = "_SpecTex";

  void Start() override;
  void Update() override;

  // The offset after `seconds` of game time at `speed`, within (-1, 1).
  static float OffsetAt(double seconds, float speed);
};

}  // namespace game
