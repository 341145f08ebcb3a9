#pragma once
// Shows on the HUD what the driver's controls are doing, whichever device works them: a pedal
// held down sinks and lights, a steering arrow held lights, the gear knob names the gear.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class CarInput;

class HudControls : public engine::Component {
 public:
  // How far a held pedal sinks (its plate's scale).
  static constexpr float kPressedScale = 0.93f;

  engine::Ref<CarInput> input;
  engine::Ref<engine::RectTransform> acceleratorPlate, brakePlate;
  engine::Ref<engine::GameObject> acceleratorHeld, brakeHeld, steerLeftHeld, steerRightHeld;
  engine::Ref<engine::Text> gearLabel;

  void Update() override;
};

}  // namespace game
