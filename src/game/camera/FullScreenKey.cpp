#include "game/camera/FullScreenKey.h"

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

namespace game {

void FullScreenKey::Update() {
  engine::InputSystem* input = engine::Input::Of(world());
  if (!input || !input->GetKeyDown("f11")) return;
  engine::Screen::setFullScreen(!engine::Screen::fullScreen());
}

}  // namespace game
