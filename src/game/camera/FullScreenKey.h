#pragma once
// F11 switches between a window and full screen, keeping the screen's size.
#include "engine/core/Component.h"

namespace game {

class FullScreenKey : public engine::Component {
 public:
  void Update() override;
};

}  // namespace game
