#pragma once
// What the level scene is built from, read once when the scenes are registered: the car
// catalogue and the level layouts.
#include <filesystem>
#include <string>
#include <vector>

#include "game/scenes/LevelLayout.h"
#include "game/vehicle/VehicleTuning.h"

namespace game {

struct SceneContent {
  std::vector<VehicleTuning> cars;      // the car class only, in catalogue order: car id = index
  std::vector<LevelLayout> layouts;   // one per level, index = level number
  std::filesystem::path dataDir;      // where the UI pages are read from
};

}  // namespace game
