#include "game/scenes/SceneKeys.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace game {

void SceneKeys::Press(const engine::Ref<engine::GameObject>& button) {
  engine::GameObject* o = button.get();
  if (!o || !o->activeInHierarchy()) return;
  if (auto* b = o->GetComponent<engine::Button>()) b->Press();
}

void SceneKeys::Update() {
  auto* input = engine::Input::Of(world());
  if (!input) return;
  reader_.Read(*input);
  if (auto* c = controls.get(); c && c->ownsFrame()) return;
  if (reader_.pressed(Action::Pause)) {
    // Only one of these is on screen at a time: the settings and pause pages hide the row of
    // the pause button.
    engine::GameObject* close = settingsCloseButton.get();
    engine::GameObject* resume = resumeButton.get();
    if (close && close->activeInHierarchy()) {
      Press(settingsCloseButton);
    } else if (resume && resume->activeInHierarchy()) {
      Press(resumeButton);
    } else {
      Press(pauseButton);
    }
  }
  if (reader_.pressed(Action::Camera)) Press(cameraButton);
}

}  // namespace game
