#include "game/camera/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace game {

void CameraShake::ShakeAll(engine::World& world, float strength, float seconds) {
  for (CameraShake* s : world.FindObjectsOfType<CameraShake>(true)) s->Shake(strength, seconds);
}

void CameraShake::Shake(float strength, float seconds) {
  if (seconds <= 0.f || strength <= 0.f) return;
  const float now = left_ > 0.f ? strength_ * (left_ / seconds_) : 0.f;
  if (now > strength) return;
  strength_ = strength;
  seconds_ = seconds;
  left_ = seconds;
}

void CameraShake::TakeBack() {
  if (applied_ == glm::vec3(0.f)) return;
  engine::Transform* t = transform();
  // Placed again since (a follow camera sets its position every frame): nothing to take back.
  if (t->localPosition() == leftAt_) t->setLocalPosition(base_);
  applied_ = glm::vec3(0.f);
}

void CameraShake::LateUpdate() {
  TakeBack();
  if (left_ <= 0.f) return;
  const float dt = world().time().deltaTime;
  left_ = std::max(0.f, left_ - dt);
  clock_ += dt;
  if (left_ <= 0.f) return;
  const float fade = left_ / seconds_;
  const float a = strength_ * fade * fade;
  // Three unrelated wobbles: it reads as a knock, not a sway.
  applied_ = a * glm::vec3(std::sin(clock_ * 71.f), 0.6f * std::sin(clock_ * 53.f + 1.3f), std::sin(clock_ * 61.f + 2.1f));
  engine::Transform* t = transform();
  base_ = t->localPosition();
  leftAt_ = base_ + applied_;
  t->setLocalPosition(leftAt_);
}

void CameraShake::OnDisable() { TakeBack(); }

}  // namespace game
