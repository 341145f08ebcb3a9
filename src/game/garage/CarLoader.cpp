#include "game/garage/CarLoader.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "game/state/Keys.h"
#include "game/vehicle/VehicleFactory.h"

namespace game {

std::vector<engine::Prefab> CarLoader::Templates(const VehicleCatalogue& catalogue, Dress dress) {
  std::vector<engine::Prefab> out;
  for (const CatalogueEntry& car : catalogue.Entries(VehicleType::Car)) {
    out.emplace_back(car.name, [car, dress](engine::GameObject& root) {
      VehicleFactory::Build(root, car.tuning);
      if (dress) dress(root, car);
    });
  }
  return out;
}

void CarLoader::Awake() {
  if (Car.empty()) {
    engine::Log::Error("CarLoader on " + name() + " has no car templates; no car is placed");
    return;
  }
  const int stored = engine::Prefs::GetInt(Keys::SelectedVehicle(VehicleType::Car), 0);
  int id = VehicleCatalogue::Get().Selected(VehicleType::Car);
  if (static_cast<size_t>(id) >= Car.size()) id = 0;
  // An id from an older set of cars, or of a car never bought, would otherwise put a car the
  // player does not have (or none at all) in the level.
  if (id != stored) {
    engine::Log::Error("CarLoader: stored CarID " + std::to_string(stored) + " is not a car the player owns; placing car " +
                       std::to_string(id));
  }
  const engine::Prefab& prefab = Car[static_cast<size_t>(id)];
  if (!prefab) {
    engine::Log::Error("CarLoader: car template " + std::to_string(id) + " is empty; no car is placed");
    return;
  }
  spawned_ = prefab.Instantiate(world(), transform()->position(), transform()->rotation());
}

}  // namespace game
