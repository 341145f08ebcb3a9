#pragma once
// The rim styles of one car copy: for each of the four styles one rim object per wheel, all
// fitted to the same wheels, of which one style is shown. When the copy is created it shows the
// style fitted to its car ("<car>RingID"); a stored value that is no style leaves the rims as
// built (style 0).
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

struct WheelSetupTuning;

class CarRings : public engine::Component {
 public:
  static constexpr int kStyles = 4;

  std::vector<engine::Ref<engine::GameObject>> rings_0;
  std::vector<engine::Ref<engine::GameObject>> rings_1;
  std::vector<engine::Ref<engine::GameObject>> rings_2;
  std::vector<engine::Ref<engine::GameObject>> rings_3;
  // The car this copy is, as the catalogue counts cars; set on the template.
  int carID = 0;

  void Awake() override;

  // Shows the style fitted to carID.
  void ShowStored();
  // Shows style 0 to 3 on every wheel and hides the others; false, and nothing changed, for
  // another value.
  bool Show(int style);
  // The style whose rims are all shown and no other's; -1 when the rims are mixed or missing.
  int shown() const;

  // The style fitted to a car, 0 when the stored value is no style.
  static int Fitted(int carID);

  // Adds the rims of styles 1 to 3 beside each wheel's "Rim" (style 0, as the vehicle factory
  // builds it) of the car under `root`, hidden, in the rim's material, and the component that
  // switches them. nullptr when `root` is no car with four wheels.
  static CarRings* Fit(engine::GameObject& root, const WheelSetupTuning& wheel, int carID);

 private:
  std::array<std::vector<engine::Ref<engine::GameObject>>*, kStyles> styles();
  std::array<const std::vector<engine::Ref<engine::GameObject>>*, kStyles> styles() const;
};

}  // namespace game
