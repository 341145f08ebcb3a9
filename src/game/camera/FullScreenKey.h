#pragma once
// The bound full-screen key (F11 by default) or Alt+Enter switches between a window and full screen (Screen::setFullScreen, which the
// settings page calls too).
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "game/state/Bindings.h"

namespace game {

class FullScreenKey : public engine::Component {
 public:
  // Shown while the game is full screen, whichever way it got there (settings button, key or
  // script); optional.
  engine::Ref<engine::Image> tick;

  void Update() override;
  // What the settings page's full-screen button does.
  static void Toggle();

 private:
  ActionReader reader_;
};

}  // namespace game
