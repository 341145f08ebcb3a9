/*
 * Mirrors the screen's state onto an optional tick image each frame, then flips that state on a
 * key press.
 */
#include "game/camera/FullScreenKey.h"

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

namespace game {

void FullScreenKey::Toggle() { engine::Screen::setFullScreen(!engine::Screen::fullScreen()); }

void FullScreenKey::Update() {
  if (engine::Image* t = tick.get()) {
    const bool on = engine::Screen::fullScreen();
    if (t->enabled() != on) t->setEnabled(on);
  }
  engine::InputSystem* input = engine::Input::Of(world());
  if (!input) return;
  const bool alt = input->GetKey("left alt") || input->GetKey("right alt");
  // Alt may have been held for a while, but Return or Enter must go down this very frame, so
  // holding both toggles once.
  const bool altEnter = alt && (input->GetKeyDown("return") || input->GetKeyDown("enter"));
  reader_.Read(*input);
  if (!reader_.pressed(Action::FullScreen) && !altEnter) return;
  Toggle();
}

}  // namespace game
