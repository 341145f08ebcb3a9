#pragma once
// One of the four bay sensors: keeps its flag on the parking controller true while the
// vehicle's body or trailer stays inside.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class ParkingManager;

class ParkingTrigger : public engine::Component {
 public:
  int tNum = 0;  // 1..4 set t0..t3; any other number sets nothing
  engine::Ref<ParkingManager> tManager;

  void Start() override;
  void OnTriggerStay(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

 private:
  void SetFlag(bool inside);
};

}  // namespace game
