#pragma once
// A scrolling backdrop for a page: the UI image on the same object slides its sprite along x
// with the game clock. The offset is kept within one repeat of the sprite.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace game {

class Parallax : public engine::Component {
 public:
  float speed = 0.5f;       // texture units per second
  float start = 0.f;        // offset at game time 0
  glm::vec2 offset{0.f};    // working state: only x changes

  void Update() override;
};

}  // namespace game
