#pragma once
// Links what exists only once the car has been placed: the parking controller's guide pointer
// is the pointer riding on the car. Runs in its creation step, after the car loader's.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class ParkingManager;

class LevelWiring : public engine::Component {
 public:
  engine::Ref<ParkingManager> parking;

  void Awake() override;
};

}  // namespace game
