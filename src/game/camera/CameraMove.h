#pragma once
// The orbit camera: one finger (or the held left mouse button) turns it round the vehicle,
// two fingers pinch to zoom, the scroll wheel zooms. Nothing moves until canDrag is set,
// which the level's drag area does while it is pressed.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class CameraMove : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;  // the vehicle
  float distance = 1.5f;
  int cameraSpeed = 5;  // used as a 0..1 step, so any value from 1 up jumps straight there
  float xSpeed = 175.f;
  float ySpeed = 75.f;
  float pinchSpeed = 0.f;  // 0 turns pinch zoom off
  float lastDist = 0.f;    // finger distance of the previous pinch frame [px]
  float curDist = 0.f;     // [px]
  int yMinLimit = 10;
  int yMaxLimit = 80;
  float minDistance = 0.5f;
  float maxDistance = 1.5f;
  float x = 0.f;  // orbit yaw [deg]
  float y = 0.f;  // orbit pitch [deg]
  bool canDrag = false;

  static float ClampAngle(float angle, float min, float max);

  void Start() override;
  void LateUpdate() override;

 private:
  engine::Routine StartUp();
};

}  // namespace game
