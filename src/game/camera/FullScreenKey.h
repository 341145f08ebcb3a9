#pragma once
// F11 or Alt+Enter switches between a window and full screen (Screen::setFullScreen, which the
// settings page calls too).
#include "engine/core/Component.h"

namespace game {

class FullScreenKey : public engine::Component {
 public:
  void Update() override;
};

}  // namespace game
