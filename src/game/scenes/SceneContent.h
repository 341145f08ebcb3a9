#pragma once
// What the level scenes are built from, read once when the scenes are registered: the level
// layouts of each class. Their vehicles are the vehicle catalogue's
// (game::VehicleCatalogue::Get()).
#include <filesystem>
#include <string>
#include <vector>

#include "game/scenes/LevelLayout.h"
#include "game/state/VehicleType.h"

namespace game {

struct SceneContent {
  std::vector<LevelLayout> layouts;       // the car levels, one per level, index = level number
  std::vector<LevelLayout> busLayouts;    // the bus yards, the same way
  std::vector<LevelLayout> truckLayouts;  // the truck yards
  std::filesystem::path dataDir;          // where the UI pages are read from

  const std::vector<LevelLayout>& Layouts(VehicleType type) const {
    return type == VehicleType::Bus ? busLayouts : type == VehicleType::Truck ? truckLayouts : layouts;
  }
};

}  // namespace game
