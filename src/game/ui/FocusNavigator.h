#pragma once
// Moves the keyboard focus between the controls a player can see, by direction: the arrow keys
// and a pad's d-pad or left stick go to the nearest visible control that way, a pad's A presses
// the focused one (Enter does so through the UI already). A control counts as visible when a
// finger on its centre would reach it: on screen, active, interactable and not covered by a
// page or shade, so pages slid away or dialogs on top are respected without knowing them.
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class Selectable;
}

namespace game {

class FocusNavigator : public engine::Component {
 public:
  // While this says so another page owns the keys (the controls page's own highlight).
  std::function<bool()> suspended;

  // Steps the focus one control in the direction (x right, y up, screen pixels); with nothing
  // focused it takes the visible control nearest the middle of the screen. False when none is visible.
  bool Move(glm::vec2 direction);
  // Presses the focused control; false when nothing visible is focused.
  bool Submit();

  void Update() override;

 private:
  bool padHeld_ = false;  // the stick stays past its threshold: one step per push
};

}  // namespace game
