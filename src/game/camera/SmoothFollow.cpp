#include "game/camera/SmoothFollow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/store/Prefs.h"

namespace game {

namespace {

// Shortest signed turn from `from` to `to`, degrees in (-180, 180].
float YawDifference(float from, float to) {
  float d = std::fmod(to - from, 360.f);
  if (d < 0.f) d += 360.f;
  if (d > 180.f) d -= 360.f;
  return d;
}

}  // namespace

void SmoothFollow::Start() { StartCoroutine(StartUp()); }

engine::Routine SmoothFollow::StartUp() {
  // The marker asks for the level to be loaded again unless it reads 3, so that the copy made
  // by that load finds 3, stores 7 and plays. This copy was built in this very frame, so the
  // load would only make the same level a second time: this one plays the second copy's part
  // instead, one frame later, and the stored marker goes through the same values.
  const bool secondCopysPart = engine::Prefs::GetInt("Loaded") != 3;
  engine::Prefs::SetInt("Loaded", secondCopysPart ? 3 : 7);
  co_await engine::EndOfFrame{};
  Follow(world().FindWithTag("Player"));
  if (secondCopysPart) {
    co_await engine::NextFrame{};
    engine::Prefs::SetInt("Loaded", 7);
  }
}

void SmoothFollow::Follow(engine::GameObject* vehicle) {
  target = vehicle;
  CarRigidBody = vehicle ? vehicle->GetComponent<engine::RigidBody>() : nullptr;
}

void SmoothFollow::LateUpdate() {
  engine::GameObject* vehicle = target.get();
  engine::RigidBody* body = CarRigidBody.get();
  if (!vehicle || !body) return;
  const engine::Transform* car = vehicle->transform();

  const float dt = world().time().deltaTime;
  const float wantedYaw = car->eulerAngles().y;
  const glm::quat wantedTurn = engine::Transform::Euler({0.f, wantedYaw, 0.f});
  const glm::vec3 focus = car->position() + wantedTurn * offset;
  const float wantedHeight = focus.y + height;

  float currentYaw = transform()->eulerAngles().y;
  float currentHeight = transform()->position().y;

  // Standing still the camera holds its heading, so the view does not swing while the
  // player turns the wheels in place; at 13.3 m/s and above it follows at full rate.
  const float speed = glm::length(body->velocity());
  rotationDamping = 3.f * std::min(3.f * speed / 40.f, 1.f);

  currentYaw += YawDifference(currentYaw, wantedYaw) * std::clamp(rotationDamping * dt, 0.f, 1.f);
  currentHeight += (wantedHeight - currentHeight) * std::clamp(heightDamping * dt, 0.f, 1.f);

  const glm::vec3 back = engine::Transform::Euler({0.f, currentYaw, 0.f}) * glm::vec3(0.f, 0.f, 1.f);
  glm::vec3 pos = focus - back * distance;
  pos.y = currentHeight;
  transform()->setPosition(pos);
  transform()->LookAt(focus);
}

}  // namespace game
