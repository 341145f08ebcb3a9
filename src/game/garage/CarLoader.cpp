/*
 * Builds one template per catalogue entry and, when the loader awakes, instantiates the one the
 * player selected. Templates builds the vehicle first, then Customise adds rims and paint, and the
 * scene's own dressing comes last, so it finds a finished vehicle. Awake indexes Car with a
 * catalogue index, so the list must keep the catalogue's order.
 */
#include "game/garage/CarLoader.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "game/garage/CarRings.h"
#include "game/garage/ColorLoader.h"
#include "game/state/Keys.h"
#include "game/vehicle/VehicleFactory.h"

namespace game {

std::vector<engine::Prefab> CarLoader::Templates(const VehicleCatalogue& catalogue, Dress dress, VehicleType type) {
  std::vector<engine::Prefab> out;
  for (const CatalogueEntry& car : catalogue.Entries(type)) {
    // The entry and the dressing are captured by value, so the builder holds no reference to the
    // loop variable or to the catalogue.
    out.emplace_back(car.name, [car, dress](engine::GameObject& root) {
      const BuiltVehicle built = VehicleFactory::Build(root, car.tuning);
      Customise(root, car, built);
      if (dress) dress(root, car);
    });
  }
  return out;
}

void CarLoader::Customise(engine::GameObject& root, const CatalogueEntry& vehicle, const BuiltVehicle& built) {
  // Cars change rims; every vehicle takes its paint.
  if (vehicle.vehicleClass == VehicleType::Car) CarRings::Fit(root, vehicle.tuning.wheel, vehicle.index);
  auto* paint = root.AddComponent<ColorLoader>();
  paint->Colors = ColorLoader::Palette(vehicle.tuning.body.colour);
  paint->mat = built.paint;
  paint->CarID = vehicle.index;
  paint->vehicleType = vehicle.vehicleClass;
}

void CarLoader::Awake() {
  const std::string key = Keys::SelectedVehicle(vehicleType);
  const std::string what = vehicleType == VehicleType::Bus ? "bus" : vehicleType == VehicleType::Truck ? "truck" : "car";
  if (Car.empty()) {
    engine::Log::Error("CarLoader on " + name() + " has no " + what + " templates; no " + what + " is placed");
    return;
  }
  const int stored = engine::Prefs::GetInt(key, 0);
  int id = VehicleCatalogue::Get().Selected(vehicleType);
  // The cast turns a negative id into a huge number, so this one test catches both ends: with 5
  // templates, 5 and -1 both become 0, which exists because an empty list has already returned.
  if (static_cast<size_t>(id) >= Car.size()) id = 0;
  // An id from an older set of vehicles, or of one never bought, would otherwise put a
  // vehicle the player does not have (or none at all) in the level.
  if (id != stored) {
    engine::Log::Error("CarLoader: stored " + key + " " + std::to_string(stored) + " is not a " + what +
                       " the player owns; placing " + what + " " + std::to_string(id));
  }
  const engine::Prefab& prefab = Car[static_cast<size_t>(id)];
  if (!prefab) {
    engine::Log::Error("CarLoader: " + what + " template " + std::to_string(id) + " is empty; no " + what + " is placed");
    return;
  }
  spawned_ = prefab.Instantiate(world(), transform()->position(), transform()->rotation());
}

}  // namespace game
