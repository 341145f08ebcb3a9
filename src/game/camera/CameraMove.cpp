/*
 * Orbits the camera round the object tagged Player, turned by a finger or mouse drag and moved in
 * and out by the scroll wheel or a pinch. StartUp takes the opening angles from the scene and
 * looks up the target after a short wait; until then LateUpdate does nothing. Each LateUpdate then
 * folds input into x, y and distance and derives the camera's pose from them.
 */
#include "game/camera/CameraMove.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"

namespace game {

// Takes off at most one full turn before clamping, so 370 is judged as 10.
float CameraMove::ClampAngle(float angle, float min, float max) {
  if (angle < -360.f) angle += 360.f;
  if (angle > 360.f) angle -= 360.f;
  return std::clamp(angle, min, max);
}

void CameraMove::Start() { StartCoroutine(StartUp()); }

engine::Routine CameraMove::StartUp() {
  const glm::vec3 e = transform()->eulerAngles();
  // x holds the turn about the vertical axis and y the tilt, named after the drag that changes
  // them, hence the swap.
  x = e.y;
  y = e.x;
  if (auto* body = GetComponent<engine::RigidBody>()) body->setFreezeRotation(true);
  co_await engine::WaitForSeconds{0.3f};
  target = world().FindWithTag("Player");
}

void CameraMove::LateUpdate() {
  engine::GameObject* vehicle = target.get();
  if (!canDrag || !vehicle || !GetComponent<engine::Camera>()) return;

  engine::InputSystem* input = engine::Input::Of(world());
  const float scroll = input ? input->GetAxis("Mouse ScrollWheel") : 0.f;
  distance = std::clamp(distance + scroll * distance, minDistance, maxDistance);

  // Without an input system this is 0, which is what lets the touch branches use input unchecked.
  const int touches = input ? input->touchCount() : 0;
  if (touches == 1 && input->GetTouch(0).phase == engine::TouchPhase::Moved) {
    const glm::vec2 move = input->GetTouch(0).deltaPosition;
    x += move.x * xSpeed * 0.02f;
    y -= move.y * ySpeed * 0.02f;
  } else if (touches == 0 && input && input->GetMouseButton(0)) {
    // On a desktop the held left button drags like one finger.
    const glm::vec2 move = input->mouseDelta();
    x += move.x * xSpeed * 0.02f;
    y -= move.y * ySpeed * 0.02f;
  }
  if (touches >= 2) {
    const engine::Touch& a = input->GetTouch(0);
    const engine::Touch& b = input->GetTouch(1);
    if (a.phase == engine::TouchPhase::Moved || b.phase == engine::TouchPhase::Moved) {
      curDist = glm::distance(a.position, b.position);
      // The difference of the two movements is used, so fingers sliding together cancel out: 3 and
      // -3 along one line give 6, times pinchSpeed / 10.
      const float step = glm::length(a.deltaPosition - b.deltaPosition) * pinchSpeed / 10.f;
      // Spreading the fingers moves the camera away; the clamp waits for the next frame.
      distance += curDist > lastDist ? step : -step;
      lastDist = curDist;
    }
  }
  if (touches == 2) {
    x += input->GetAxis("Mouse X") * xSpeed * 0.02f;
    y -= input->GetAxis("Mouse Y") * ySpeed * 0.02f;
  }
  y = ClampAngle(y, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));

  const glm::quat rotation = engine::Transform::Euler({y, x, 0.f});
  const glm::vec3 desired = rotation * glm::vec3(0.f, 0.f, -distance) + vehicle->transform()->position();
  // cameraSpeed is a whole number, so t is either 0, where the camera turns but keeps its place,
  // or 1, where it goes straight to the desired point.
  const float t = static_cast<float>(std::clamp(cameraSpeed, 0, 1));
  const glm::vec3 pos = transform()->position();
  transform()->setPosition(pos + (desired - pos) * t);
  transform()->setRotation(rotation);
}

}  // namespace game
