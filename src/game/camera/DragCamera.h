#pragma once
// Switches the orbit camera's drag input on and off from a UI control (the drag area of
// the level's HUD: on while pressed, off when released).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/camera/CameraMove.h"

namespace game {

class DragCamera : public engine::Component {
 public:
  engine::Ref<CameraMove> cm;

  void Start() override;
  void EnableDrag(bool state);

 private:
  engine::Routine StartUp();
};

}  // namespace game
