#pragma once
// What the level scene is built from, read once when the scenes are registered: the level
// layouts. Its cars are the vehicle catalogue's (game::VehicleCatalogue::Get()).
#include <filesystem>
#include <string>
#include <vector>

#include "game/scenes/LevelLayout.h"

namespace game {

struct SceneContent {
  std::vector<LevelLayout> layouts;   // one per level, index = level number
  std::filesystem::path dataDir;      // where the UI pages are read from
};

}  // namespace game
