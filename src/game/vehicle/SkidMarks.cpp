#include "game/vehicle/SkidMarks.h"

#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/WheelCollider.h"

namespace game {

void SkidMarks::Update() {
  engine::WheelHit hit;
  if (CorrespondingCollider) CorrespondingCollider->GetGroundHit(hit);
  Step(hit);
}

void SkidMarks::Step(const engine::WheelHit& hit) {
  // Marks are decoration: nothing that goes wrong here may stop the frame.
  try {
    if (debug) engine::Log::Info(std::to_string(hit.sidewaysSlip));
    const float slip = std::abs(hit.sidewaysSlip);
    if (slip > onSlip) {
      if (!skiding) {
        Begin(hit);
      } else {
        Follow();
      }
    } else if (slip <= offSlip && skiding) {
      skiding = false;
    }
  } catch (const std::exception&) {
  }
}

void SkidMarks::Begin(const engine::WheelHit& hit) {
  if (!skidMark) return;  // no template: nothing to lay, and the skid does not start
  const glm::vec3 pos = transform()->position();
  const glm::quat rot = transform()->rotation();
  engine::GameObject* mark = skidMark.Instantiate(world(), pos, rot);
  mark->setName("skid");
  mark->transform()->SetParent(transform());
  skid = mark;
  // The road effect belongs to this skid only; one left from an earlier skid stays where it lay.
  road.reset();
  if (hit.collider && hit.collider->CompareTag("Road") && roadFX) {
    engine::GameObject* fx = roadFX.Instantiate(world(), pos, rot);
    fx->transform()->SetParent(transform());
    road = fx;
  }
  skiding = true;
}

void SkidMarks::Follow() {
  const glm::vec3 pos = transform()->position();
  if (skid) {
    skid->transform()->SetParent(nullptr);
    skid->transform()->setPosition(pos);
  }
  if (road) {
    road->transform()->SetParent(nullptr);
    road->transform()->setPosition(pos);
  }
}

}  // namespace game
