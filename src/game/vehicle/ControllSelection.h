#pragma once
// Two small actions for the buttons of a settings screen: remember the chosen control type,
// and hide an object (the page the choice was made on).
#include "engine/core/Component.h"

namespace game {

class ControllSelection : public engine::Component {
 public:
  // Stores "Controll": 0 arrow buttons, 1 steering wheel, 2 tilt.
  void SelectControl(int id);
  void SetFalse(engine::GameObject* target);
};

}  // namespace game
