#include "game/scenes/Scenes.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/scenes/GameSceneBuilder.h"
#include "game/scenes/LevelDataError.h"
#include "game/scenes/LevelLayoutLoader.h"
#include "game/scenes/SceneContent.h"
#include "game/scenes/TitleSceneBuilder.h"
#include "game/vehicle/VehicleDataLoader.h"

namespace game {

namespace {
// Build index of the level scene: 0 is the start-up scene, 1 the menu it loads.
constexpr int kGameSceneIndex = 2;
constexpr int kMenuSceneIndex = 1;

std::shared_ptr<SceneContent> LoadContent(const std::filesystem::path& dataDir) {
  auto content = std::make_shared<SceneContent>();
  content->dataDir = dataDir;
  std::string error;
  for (auto& vehicle : VehicleDataLoader::TryLoadDirectory(dataDir / "vehicles", &error)) {
    if (vehicle.vehicleClass == VehicleType::Car) content->cars.push_back(std::move(vehicle));
  }
  if (content->cars.empty()) engine::Log::Error("GameScene has no car to drive" + (error.empty() ? "" : ": " + error));
  try {
    content->layouts = LevelLayoutLoader::LoadFile(dataDir / "levels" / "levels.json");
  } catch (const LevelDataError& e) {
    engine::Log::Error(std::string("Level data: ") + e.what() + "; every level plays the open car park");
    for (int n = 0; n < LevelLayoutLoader::kLevelCount; ++n) content->layouts.push_back(LevelLayoutLoader::FallbackLayout(n));
  }
  return content;
}
}  // namespace

std::vector<std::string> SceneNames() { return {TitleSceneBuilder::kSceneName, GameSceneBuilder::kSceneName}; }

void RegisterScenes(engine::World& world, const std::filesystem::path& dataDir) {
  auto content = LoadContent(dataDir);
  world.RegisterScene(TitleSceneBuilder::kSceneName, kMenuSceneIndex,
                      [dataDir](engine::World& w) { TitleSceneBuilder::Build(w, dataDir); });
  world.RegisterScene(GameSceneBuilder::kSceneName, kGameSceneIndex,
                      [content](engine::World& w) { GameSceneBuilder::Build(w, *content); });
}

}  // namespace game
