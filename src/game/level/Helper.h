#pragma once
// The guide pointer: turns about the vertical axis only to face the bay ("ParkPlace") and hides
// for good once it comes within DistanceToHide of it. Removes itself in the garage.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class Helper : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Target;
  float DistanceToHide = 0.f;
  bool Started = false;

  void Start() override;
  void Update() override;

 private:
  engine::Routine StartUp();
};

}  // namespace game
