#pragma once
// Turns its object slowly about the vertical, on unscaled time, so what stands on it is seen
// from every side (the menu's turntable, a garage's display point).
#include "engine/core/Component.h"

namespace game {

class Turntable : public engine::Component {
 public:
  float degreesPerSecond = 14.f;
  void Update() override;
};

}  // namespace game
