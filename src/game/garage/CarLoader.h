#pragma once
// Places the vehicle the player chose in a level: a copy of that vehicle's template at the
// loader's own pose, made when the loader is created so it exists before anything in the
// scene starts. The templates are the vehicle catalogue's vehicles of the loader's class, in
// its order; the choice is the catalogue's (the stored "CarID", "BusID" or "TruckID" when that
// vehicle is owned, else the class's first).
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "game/vehicle/VehicleCatalogue.h"
#include "game/vehicle/VehicleFactory.h"

namespace game {

class CarLoader : public engine::Component {
 public:
  // Templates of the class indexed by catalogue index.
  std::vector<engine::Prefab> Car;
  VehicleType vehicleType = VehicleType::Car;

  void Awake() override;

  // The copy made, or empty when there was no template to copy.
  engine::GameObject* spawned() const { return spawned_.get(); }

  // One template per vehicle of the class in the catalogue, built by the vehicle factory and
  // wearing the player's rims (cars) and paint for that vehicle (Customise); `dress` adds what the
  // scene wants on every copy (cameras, pointers).
  using Dress = std::function<void(engine::GameObject& root, const CatalogueEntry& car)>;
  static std::vector<engine::Prefab> Templates(const VehicleCatalogue& catalogue, Dress dress = {},
                                               VehicleType type = VehicleType::Car);
  // The rim styles (cars) and the paint of a built vehicle: CarRings and ColorLoader for it.
  static void Customise(engine::GameObject& root, const CatalogueEntry& vehicle, const BuiltVehicle& built);

 private:
  engine::Ref<engine::GameObject> spawned_;
};

}  // namespace game
