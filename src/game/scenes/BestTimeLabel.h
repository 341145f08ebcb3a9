#pragma once
// Keeps a text showing the best time of the level being played (the completion page's line).
#include "engine/core/Component.h"

namespace game {

class BestTimeLabel : public engine::Component {
 public:
  void Update() override;
};

}  // namespace game
