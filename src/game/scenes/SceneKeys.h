#pragma once
// Keyboard and game-controller shortcuts of the level that are not driving, as bound
// (Bindings): Pause (Escape or the controller's start button) closes the settings page, or
// pauses and resumes; Camera (C or back) changes the camera. They press the on-screen
// buttons, so a key does exactly what the button does.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/scenes/ControlsMenu.h"
#include "game/state/Bindings.h"

namespace game {

class SceneKeys : public engine::Component {
 public:
  engine::Ref<engine::GameObject> pauseButton;
  engine::Ref<engine::GameObject> resumeButton;
  engine::Ref<engine::GameObject> cameraButton;
  engine::Ref<engine::GameObject> settingsCloseButton;
  // While the controls page is open it has the keys to itself.
  engine::Ref<ControlsMenu> controls;

  void Update() override;

 private:
  static void Press(const engine::Ref<engine::GameObject>& button);
  ActionReader reader_;
};

}  // namespace game
