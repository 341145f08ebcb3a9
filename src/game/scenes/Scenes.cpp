#include "game/scenes/Scenes.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/scenes/GameSceneBuilder.h"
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
constexpr int kSandboxSceneIndex = 90;
constexpr int kEmptySceneIndex = 91;

// Vehicles come from the one vehicle catalogue (data/vehicles/); a bad entry or file is
// refused alone and logged by the loader. Levels come from levels/levels.json; a bad level
// plays the open car park, the others as written.
std::shared_ptr<SceneContent> LoadContent(const std::filesystem::path& dataDir) {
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
  const auto levelFile = dataDir / "levels" / "levels.json";
  try {
    std::vector<std::string> refused;
    content->layouts = LevelLayoutLoader::LoadFile(levelFile, &refused);
    for (const auto& r : refused) engine::Log::Error("Level data: " + r + "; that level plays the open car park");
  } catch (const LevelDataError& e) {
    engine::Log::Error(std::string("Level data: ") + e.what() + "; every level plays the open car park");
    content->layouts.clear();
    for (int n = 0; n < LevelLayoutLoader::kLevelCount; ++n) content->layouts.push_back(LevelLayoutLoader::FallbackLayout(n));
  }
  return content;
}
}  // namespace

namespace {

struct SceneEntry {
  const char* name;
  int buildIndex;
  engine::SceneBuilder build;
};

// Every scene of the game, by build index.
std::vector<SceneEntry> Scenes(std::shared_ptr<SceneContent> content, const std::filesystem::path& dataDir) {
  return {
      {StartSceneBuilder::kSceneName, kStartSceneIndex,
       [dataDir](engine::World& w) { StartSceneBuilder::Build(w, dataDir); }},
      {MenuSceneBuilder::kSceneName, kMenuSceneIndex,
       [content](engine::World& w) { MenuSceneBuilder::Build(w, *content); }},
      {GameSceneBuilder::kSceneName, kGameSceneIndex,
       [content](engine::World& w) { GameSceneBuilder::Build(w, *content); }},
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

void RegisterScenes(engine::World& world, const std::filesystem::path& dataDir) {
  for (auto& s : Scenes(LoadContent(dataDir), dataDir)) world.RegisterScene(s.name, s.buildIndex, std::move(s.build));
}

}  // namespace game
