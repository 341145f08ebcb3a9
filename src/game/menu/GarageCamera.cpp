/*
 * Points the garage's camera and moves it between stations. Start stores the game mode and shows
 * one class's objects, Update turns the camera and reads the next-station input, and the station
 * requests all meet in Glide. Glide is handed a station already checked against camPosition, then
 * keeps a single MoveResource coroutine running through glide_.
 */
#include "game/menu/GarageCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/store/Prefs.h"
#include "game/state/Keys.h"

namespace game {

std::string GarageCamera::GameMode(VehicleType type) {
  switch (type) {
    case VehicleType::Car: return "car";
    case VehicleType::Bus: return "bus";
    case VehicleType::Truck: return "truck";
  }
  return "";
}

void GarageCamera::Start() {
  const std::string mode = GameMode(vehicleType);
  if (!mode.empty()) engine::Prefs::SetString(Keys::kGameMode, mode);
  for (int c = 0; c < 3; ++c) {
    // A type outside the known classes matches no index, so all panels and spawn points are
    // hidden.
    const bool mine = Keys::IsValid(vehicleType) && c == static_cast<int>(vehicleType);
    if (auto* m = menus[static_cast<size_t>(c)].get()) m->SetActive(mine);
    if (auto* p = spawnPoints[static_cast<size_t>(c)].get()) p->SetActive(mine);
  }
}

void GarageCamera::Update() {
  engine::GameObject* aim = target.get();
  if (!aim) return;
  transform()->LookAt(aim->transform()->position());
  auto* input = engine::Input::Of(world());
  if (!input) return;
  const bool pad = input->controllerConnected(0);
  if (input->GetKeyDown("n") || (pad && input->GetControllerButtonDown("rightshoulder", 0))) NextTarget();
}

void GarageCamera::NextTarget() {
  if (camPosition.empty()) return;
  const int last = static_cast<int>(camPosition.size()) - 1;
  // With three stations the order is 0, 1, 2, 0; a negative targetPosition also restarts at 0.
  Glide(targetPosition >= last || targetPosition < 0 ? 0 : targetPosition + 1);
}

void GarageCamera::DeActivateTarget() {
  if (targetPosition == 1 && !camPosition.empty()) Glide(0);
}

void GarageCamera::GoTarget(int number) {
  if (number < 0 || number >= static_cast<int>(camPosition.size())) {
    engine::Log::Error("GarageCamera: no station " + std::to_string(number) + " (the garage has " +
                       std::to_string(camPosition.size()) + ")");
    return;
  }
  Glide(number);
}

void GarageCamera::Glide(int station) {
  // Set before the movement begins, so a request made during a glide counts from the destination,
  // not from where the camera is.
  targetPosition = station;
  // Two running glides would both write the position each frame, so the earlier one is stopped
  // first.
  if (!glide_.done()) StopCoroutine(glide_);
  glide_ = StartCoroutine(MoveResource(engine::Ref<engine::GameObject>(gameObject()),
                                       camPosition[static_cast<size_t>(station)], cameraMoveSpeed));
}

engine::Routine GarageCamera::MoveResource(engine::Ref<engine::GameObject> resource, glm::vec3 endPosition,
                                           float speed) {
  engine::Transform* moved = resource.get() ? resource.get()->transform() : nullptr;
  if (!moved) co_return;
  const glm::vec3 start = moved->position();
  // Written as a negation so that NaN lands here too.
  if (!(speed > 0.f) || !std::isfinite(speed)) {
    moved->setPosition(endPosition);
    co_return;
  }
  float t = 0.f;
  for (;;) {
    t += world().time().unscaledDeltaTime * speed;
    // Looked up again after each wait, because the object may be gone by the next frame.
    moved = resource.get() ? resource.get()->transform() : nullptr;
    if (!moved) co_return;
    if (t >= 1.f) {
      moved->setPosition(endPosition);
      co_return;
    }
    // At speed 2 and 0.125 s frames, t grows by 0.25, so the fourth step lands on the end.
    moved->setPosition(start + (endPosition - start) * std::max(t, 0.f));
    co_await engine::NextFrame{};
  }
}

}  // namespace game
