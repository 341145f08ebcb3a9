#pragma once
// The on-screen steering wheel: dragged round by the player's finger, it springs back to
// straight ahead when let go. Its angle, over the full lock, is the steering of control type 1.
// Keys, a game controller or the autopilot turn it too (ShowSteer), so it always shows the
// steering the car gets.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class Graphic;
class RectTransform;
struct PointerEventData;
}  // namespace engine

namespace game {

class SteeringWheel : public engine::Component {
 public:
  // Pointer moves closer than this to the centre do not turn the wheel: there the angle jumps.
  static constexpr float kDeadRadius = 20.f;

  engine::Ref<engine::Graphic> UI_Element;
  engine::Ref<engine::RectTransform> rectT;
  glm::vec2 centerPoint{0.f};
  float maximumSteeringAngle = 200.f;
  float wheelReleasedSpeed = 200.f;
  float wheelAngle = 0.f;
  float wheelPrevAngle = 0.f;
  bool wheelBeingHeld = false;

  float GetClampedValue() const { return wheelAngle / maximumSteeringAngle; }
  float GetAngle() const { return wheelAngle; }

  void PressEvent(engine::PointerEventData& e);
  void DragEvent(engine::PointerEventData& e);
  void ReleaseEvent(engine::PointerEventData& e);
  // Another source steers (-1..1, clamped): the wheel stands at that angle until the next
  // call, without springing back; 0 lets it stand straight. A finger on the wheel wins.
  void ShowSteer(float steer);
  bool turnedByDevice() const { return deviceHeld_; }

  // Unsigned angle in degrees between straight up and the point seen from the centre.
  float PointerAngle(glm::vec2 screen) const;
  // Centre of the wheel's rectangle on screen, from its corners.
  glm::vec2 ComputeCenter() const;

  void Start() override;
  void Update() override;

 private:
  void ApplyRotation();
  bool deviceHeld_ = false;
};

}  // namespace game
