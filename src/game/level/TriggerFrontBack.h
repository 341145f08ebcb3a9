#pragma once
// A sensor at one end of the bay: sets tFront or tBack while the vehicle's end collider
// ("Front" or "Back") is inside.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/level/TriggerType.h"

namespace game {

class ParkingManager;

class TriggerFrontBack : public engine::Component {
 public:
  engine::Ref<ParkingManager> manager;
  TriggerType triggerType = TriggerType::Front;

  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

 private:
  void Set(engine::Collider* other, bool inside);
};

}  // namespace game
