#include "game/scenes/Scenes.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/scenes/GameSceneBuilder.h"
#include "game/scenes/GarageSceneBuilder.h"
#include "game/scenes/LevelDataError.h"
#include "game/scenes/LevelLayoutLoader.h"
#include "game/scenes/MenuSceneBuilder.h"
#include "game/scenes/SandboxSceneBuilder.h"
#include "game/scenes/SceneContent.h"
#include "game/scenes/StartSceneBuilder.h"
#include "game/vehicle/VehicleCatalogue.h"

namespace game {

namespace {
// Build indices: 0 is where every run starts, 1 the menu it leads on to (and a level's exits
// lead to); the empty world is for runs that want nothing at all.
constexpr int kStartSceneIndex = 0;
constexpr int kMenuSceneIndex = 1;
constexpr int kGameSceneIndex = 2;
// The garage flow's level scenes, one per class.
constexpr int kMainLevelIndex = 3;
constexpr int kBusLevelIndex = 4;
constexpr int kTruckLevelIndex = 5;
// The garage flow's garages, one per class.
constexpr int kCarGarageIndex = 6;
constexpr int kBusGarageIndex = 7;
constexpr int kTruckGarageIndex = 8;
constexpr int kSandboxSceneIndex = 90;
constexpr int kEmptySceneIndex = 91;

// One class's layouts, checked for its vehicles: a bad level plays the open yard, the others
// as written; a file that cannot be read plays the open yard for every level.
std::vector<LevelLayout> LoadLayouts(const std::filesystem::path& file, VehicleType type) {
  const LevelRules rules = LevelRules::For(type);
  try {
    std::vector<std::string> refused;
    auto layouts = LevelLayoutLoader::LoadFile(file, &refused, rules);
    for (const auto& r : refused) engine::Log::Error("Level data: " + r + "; that level plays the open car park");
    return layouts;
  } catch (const LevelDataError& e) {
    engine::Log::Error(std::string("Level data: ") + e.what() + "; every level plays the open car park");
    std::vector<LevelLayout> out;
    for (int n = 0; n < rules.levelCount; ++n) out.push_back(LevelLayoutLoader::FallbackLayout(n, rules));
    return out;
  }
}

}  // namespace

// Vehicles come from the one vehicle catalogue (data/vehicles/); a bad entry or file is
// refused alone and logged by the loader. Levels come from levels/levels.json (cars),
// bus.json and truck.json.
std::shared_ptr<const SceneContent> LoadSceneContent(const std::filesystem::path& dataDir) {
  auto content = std::make_shared<SceneContent>();
  content->dataDir = dataDir;
  VehicleCatalogue::Load(dataDir);
  if (VehicleCatalogue::Get().Count(VehicleType::Car) == 0) {
    const auto carFile = dataDir / "vehicles" / "car.json";
    std::error_code ec;
    std::string why = !std::filesystem::exists(carFile, ec) ? carFile.string() + " is missing"
                                                            : "no catalogue holds a vehicle of class \"Car\" (see the refusals above)";
    engine::Log::Error("GameScene has no car to drive: " + why);
  }
  content->layouts = LoadLayouts(dataDir / "levels" / "levels.json", VehicleType::Car);
  content->busLayouts = LoadLayouts(dataDir / "levels" / "bus.json", VehicleType::Bus);
  content->truckLayouts = LoadLayouts(dataDir / "levels" / "truck.json", VehicleType::Truck);
  return content;
}

namespace {

struct SceneEntry {
  const char* name;
  int buildIndex;
  engine::SceneBuilder build;
};

// Every scene of the game, by build index.
std::vector<SceneEntry> Scenes(std::shared_ptr<const SceneContent> content, const std::filesystem::path& dataDir) {
  return {
      {StartSceneBuilder::kSceneName, kStartSceneIndex,
       [dataDir](engine::World& w) { StartSceneBuilder::Build(w, dataDir); }},
      {MenuSceneBuilder::kSceneName, kMenuSceneIndex,
       [content](engine::World& w) { MenuSceneBuilder::Build(w, *content); }},
      {GameSceneBuilder::kSceneName, kGameSceneIndex,
       [content](engine::World& w) { GameSceneBuilder::Build(w, *content); }},
      {GameSceneBuilder::kMainLevel.name, kMainLevelIndex,
       [content](engine::World& w) { GameSceneBuilder::Build(w, *content, GameSceneBuilder::kMainLevel); }},
      {GameSceneBuilder::kBusLevel.name, kBusLevelIndex,
       [content](engine::World& w) { GameSceneBuilder::Build(w, *content, GameSceneBuilder::kBusLevel); }},
      {GameSceneBuilder::kTruckLevel.name, kTruckLevelIndex,
       [content](engine::World& w) { GameSceneBuilder::Build(w, *content, GameSceneBuilder::kTruckLevel); }},
      {GarageSceneBuilder::kCarGarage.name, kCarGarageIndex,
       [content](engine::World& w) { GarageSceneBuilder::Build(w, *content, GarageSceneBuilder::kCarGarage); }},
      {GarageSceneBuilder::kBusGarage.name, kBusGarageIndex,
       [content](engine::World& w) { GarageSceneBuilder::Build(w, *content, GarageSceneBuilder::kBusGarage); }},
      {GarageSceneBuilder::kTruckGarage.name, kTruckGarageIndex,
       [content](engine::World& w) { GarageSceneBuilder::Build(w, *content, GarageSceneBuilder::kTruckGarage); }},
      {SandboxSceneBuilder::kSceneName, kSandboxSceneIndex,
       [dataDir](engine::World& w) { SandboxSceneBuilder::Build(w, dataDir); }},
      {kEmptySceneName, kEmptySceneIndex, [](engine::World&) {}},
  };
}

}  // namespace

std::vector<std::string> SceneNames() {
  std::vector<std::string> names;
  for (const auto& s : Scenes(nullptr, {})) names.push_back(s.name);
  return names;
}

void RegisterScenes(engine::World& world, std::shared_ptr<const SceneContent> content) {
  const std::filesystem::path dataDir = content->dataDir;
  for (auto& s : Scenes(std::move(content), dataDir)) world.RegisterScene(s.name, s.buildIndex, std::move(s.build));
}

void RegisterScenes(engine::World& world, const std::filesystem::path& dataDir) {
  RegisterScenes(world, LoadSceneContent(dataDir));
}

}  // namespace game
