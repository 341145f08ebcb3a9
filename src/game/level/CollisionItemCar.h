#pragma once
// A parked car. Each counted hit shows (HitFeedback: no life icon goes), sounds the level's
// alarm and the car's own, starts one more blink of its indicator lights and opens a 3 s ignore window; the fourth counted collision
// of the level fails the attempt (the vehicle stays drivable).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Light;
}  // namespace engine

namespace game {

class ParkingManager;

class CollisionItemCar : public engine::Component {
 public:
  static constexpr int kFailAt = 4;
  static constexpr float kIgnoreSeconds = 3.f;

  engine::Ref<ParkingManager> triggerManager;
  bool CanCollid = false;
  std::vector<engine::Ref<engine::Light>> AlarmLights;
  float AlarmDelay = 1.f;  // blink half-period [s]

  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  engine::Routine AlarmBlink();
  engine::Routine IgnoreWindow();

  engine::Ref<engine::AudioSource> levelAlarm_;  // the controller's alarm, outliving the controller
};

}  // namespace game
