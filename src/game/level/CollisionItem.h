#pragma once
// An ordinary obstacle. Each counted hit by the vehicle takes a life icon, sounds the alarm
// and opens a 3 s window in which this obstacle ignores further contacts; the third counted
// collision of the level fails the attempt.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class ParkingManager;

class CollisionItem : public engine::Component {
 public:
  static constexpr int kFailAt = 3;
  static constexpr float kIgnoreSeconds = 3.f;
  static constexpr float kIconDelay = 2.f;

  engine::Ref<ParkingManager> triggerManager;
  bool CanCollid = false;  // true while contacts are ignored

  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  engine::Routine IgnoreWindow();
};

}  // namespace game
