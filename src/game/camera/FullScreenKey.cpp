#include "game/camera/FullScreenKey.h"

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

namespace game {

void FullScreenKey::Update() {
  engine::InputSystem* input = engine::Input::Of(world());
  if (!input) return;
  const bool alt = input->GetKey("left alt") || input->GetKey("right alt");
  const bool altEnter = alt && (input->GetKeyDown("return") || input->GetKeyDown("enter"));
  if (!input->GetKeyDown("f11") && !altEnter) return;
  engine::Screen::setFullScreen(!engine::Screen::fullScreen());
}

}  // namespace game
