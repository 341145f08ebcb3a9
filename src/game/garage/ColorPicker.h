#pragma once
// The paint shop of the showroom: eight colours, free, stored per vehicle of the class
// ("CarColor2", "BusColor0") and painted at once on the copy on display. The showroom says
// which vehicle that is (Show); the swatches take the displayed vehicle's colours, its own
// first.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/state/VehicleType.h"

namespace engine {
class Graphic;
}

namespace game {

class ColorLoader;

class ColorPicker : public engine::Component {
 public:
  VehicleType vehicleType = VehicleType::Car;
  std::vector<engine::Ref<engine::Graphic>> swatches;  // one per colour button; optional

  // Stores colour 0..7 for the vehicle on display and paints its copy; another index, or no
  // vehicle on display, stores and paints nothing.
  void SetColor(int id);
  // The vehicle now on display: its id within the class and the paint of its copy.
  void Show(int vehicleID, ColorLoader* paint);

  int vehicleID() const { return vehicleID_; }

 private:
  int vehicleID_ = -1;
  engine::Ref<ColorLoader> paint_;
};

}  // namespace game
