#include "game/garage/CarLoader.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "game/state/Keys.h"
#include "game/state/VehicleType.h"

namespace game {

int CarLoader::ResolveId(int stored, size_t templateCount) {
  if (stored >= 0 && static_cast<size_t>(stored) < templateCount) return stored;
  return 0;
}

void CarLoader::Awake() {
  if (Car.empty()) {
    engine::Log::Error("CarLoader on " + name() + " has no car templates; no car is placed");
    return;
  }
  const int stored = engine::Prefs::GetInt(Keys::SelectedVehicle(VehicleType::Car), 0);
  const int id = ResolveId(stored, Car.size());
  // An id from an older set of cars would otherwise leave the level without a vehicle.
  if (id != stored) {
    engine::Log::Error("CarLoader: stored CarID " + std::to_string(stored) + " has no car; placing car 0");
  }
  const engine::Prefab& prefab = Car[static_cast<size_t>(id)];
  if (!prefab) {
    engine::Log::Error("CarLoader: car template " + std::to_string(id) + " is empty; no car is placed");
    return;
  }
  spawned_ = prefab.Instantiate(world(), transform()->position(), transform()->rotation());
}

}  // namespace game
