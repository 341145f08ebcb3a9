#include "game/camera/DragCamera.h"

#include "engine/core/World.h"

namespace game {

void DragCamera::Start() { StartCoroutine(StartUp()); }

engine::Routine DragCamera::StartUp() {
  // The orbit camera rides on the vehicle, which exists only once the first frame is over.
  co_await engine::EndOfFrame{};
  if (engine::GameObject* orbit = world().FindWithTag("Camera4")) cm = orbit->GetComponent<CameraMove>();
}

void DragCamera::EnableDrag(bool state) {
  // Before the orbit camera is found (or on a vehicle without one) there is nothing to turn.
  if (CameraMove* move = cm.get()) move->canDrag = state;
}

}  // namespace game
