/*
 * Turns pointer drags over a UI element into a clamped wheel angle and shows it by rotating the
 * element. Start hooks the press, drag and release handlers to the element's event trigger; a
 * press records the reference angle and each drag adds the change since the previous event. Update
 * unwinds the angle towards zero once neither a finger nor ShowSteer holds it. Angles are in
 * degrees, positive clockwise.
 */
#include "game/vehicle/SteeringWheel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/World.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {
constexpr float kPi = 3.14159265358979f;

// The tolerance is relative with a tiny absolute floor, so against 0 only an angle that is itself
// practically zero counts as equal.
bool Approximately(float a, float b) {
  return std::fabs(b - a) <
         std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.f * std::numeric_limits<float>::denorm_min());
}
}  // namespace

void SteeringWheel::Start() {
  engine::Graphic* element = UI_Element.get();
  if (!element) return;
  rectT = element->rectTransform();
  auto* trigger = element->gameObject()->GetComponent<engine::EventTrigger>();
  if (!trigger) trigger = element->gameObject()->AddComponent<engine::EventTrigger>();
  // The listeners keep a Ref and test it on each event, so they call nothing once it yields null.
  engine::Ref<SteeringWheel> self(this);
  trigger->AddListener(engine::EventTriggerType::PointerDown, [self](engine::PointerEventData& e) {
    if (auto* w = self.get()) w->PressEvent(e);
  });
  trigger->AddListener(engine::EventTriggerType::Drag, [self](engine::PointerEventData& e) {
    if (auto* w = self.get()) w->DragEvent(e);
  });
  trigger->AddListener(engine::EventTriggerType::PointerUp, [self](engine::PointerEventData& e) {
    if (auto* w = self.get()) w->ReleaseEvent(e);
  });
  centerPoint = ComputeCenter();
}

glm::vec2 SteeringWheel::ComputeCenter() const {
  const engine::RectTransform* rect = rectT.get();
  if (!rect) return centerPoint;
  const auto corners = rect->GetWorldCorners();
  const glm::vec2 b(corners[0]);
  const glm::vec2 t(corners[2]);
  return {b.x + (t.x - b.x) / 2.f, t.y - (t.y - b.y) / 2.f};
}

// acos gives 0 to 180 and cannot tell left from right: straight right and straight left are both
// 90. DragEvent takes the sign from the pointer's side.
float SteeringWheel::PointerAngle(glm::vec2 screen) const {
  const glm::vec2 v = screen - centerPoint;
  const float len = glm::length(v);
  if (len < 1e-15f) return 0.f;
  const float cosine = std::clamp(v.y / len, -1.f, 1.f);
  return std::acos(cosine) * 180.f / kPi;
}

void SteeringWheel::PressEvent(engine::PointerEventData& e) {
  // The layout may have moved the wheel since start (a resized window): measure afresh.
  centerPoint = ComputeCenter();
  wheelBeingHeld = true;
  wheelPrevAngle = PointerAngle(e.position);
}

void SteeringWheel::DragEvent(engine::PointerEventData& e) {
  const float a = PointerAngle(e.position);
  if (glm::length(e.position - centerPoint) > kDeadRadius) {
    if (e.position.x > centerPoint.x) {
      // Clockwise is positive on both sides: 80 to 90 on the right adds 10, and 90 to 80 on the
      // left also adds 10.
      wheelAngle += a - wheelPrevAngle;
    } else {
      wheelAngle -= a - wheelPrevAngle;
    }
  }
  wheelAngle = std::clamp(wheelAngle, -maximumSteeringAngle, maximumSteeringAngle);
  // Updated inside the dead radius too, so leaving it does not add the whole jump at once.
  wheelPrevAngle = a;
}

void SteeringWheel::ReleaseEvent(engine::PointerEventData& e) {
  DragEvent(e);
  wheelBeingHeld = false;
}

void SteeringWheel::ShowSteer(float steer) {
  if (wheelBeingHeld) return;
  // clamp would let a NaN through, hence the finite test first.
  steer = std::isfinite(steer) ? std::clamp(steer, -1.f, 1.f) : 0.f;
  wheelAngle = steer * maximumSteeringAngle;
  deviceHeld_ = steer != 0.f;
  ApplyRotation();
}

void SteeringWheel::ApplyRotation() {
  if (auto* rect = rectT.get()) rect->transform()->setLocalEulerAngles({0.f, 0.f, -wheelAngle});
}

void SteeringWheel::Update() {
  if (wheelBeingHeld) deviceHeld_ = false;
  if (!wheelBeingHeld && !deviceHeld_ && !Approximately(0.f, wheelAngle)) {
    const float step = wheelReleasedSpeed * world().time().deltaTime;
    if (std::fabs(step) > std::fabs(wheelAngle)) {
      // Stops overshoot: with a step of 4 degrees, an angle of 3 becomes 0, not -1.
      wheelAngle = 0.f;
    } else if (wheelAngle > 0.f) {
      wheelAngle -= step;
    } else {
      wheelAngle += step;
    }
  }
  ApplyRotation();
}

}  // namespace game
