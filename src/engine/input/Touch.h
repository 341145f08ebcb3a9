#pragma once
// One finger on the touch screen, as the game reads it for the current frame.
#include <glm/glm.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;               // small and stable while the finger is down; reused afterwards
  glm::vec2 position{0.f};        // screen pixels, origin bottom-left, y up
  glm::vec2 deltaPosition{0.f};   // movement since the previous frame (0 in Began)
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
