#pragma once
// Draws its object's renderer only while one camera is the one showing: the driver's cabin is
// seen from the seat and nowhere else (from outside it would poke through the body's glass).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace game {

class ShownWithCamera : public engine::Component {
 public:
  engine::Ref<engine::Camera> camera;

  void Start() override { LateUpdate(); }
  // After the frame's camera switches, before drawing.
  void LateUpdate() override;
};

}  // namespace game
