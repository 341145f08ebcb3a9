#pragma once
// The bound full-screen key (F11 by default) or Alt+Enter switches between a window and full screen (Screen::setFullScreen, which the
// settings page calls too).
#include "engine/core/Component.h"
#include "game/state/Bindings.h"

namespace game {

class FullScreenKey : public engine::Component {
 public:
  void Update() override;

 private:
  ActionReader reader_;
};

}  // namespace game
