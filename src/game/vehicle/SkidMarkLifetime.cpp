#include "game/vehicle/SkidMarkLifetime.h"

#include "engine/core/World.h"

namespace game {

void SkidMarkLifetime::Start() { lastPosition_ = transform()->position(); }

void SkidMarkLifetime::Update() {
  if (removing_) return;
  const glm::vec3 p = transform()->position();
  // Moved by its skid (only free marks are moved): still being laid down.
  const bool laying = transform()->parent() == nullptr && p != lastPosition_;
  lastPosition_ = p;
  if (laying) {
    idle_ = 0.f;
    return;
  }
  idle_ += world().time().deltaTime;
  if (idle_ >= lifetime) {
    removing_ = true;
    world().Destroy(gameObject());
  }
}

}  // namespace game
