#pragma once
// The game's scenes, registered with the world by name and build index.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

// The one place every scene is registered: "Start" (0, where every run starts), "Menu" (1),
// "GameScene" (2), the garage flow's levels "MainLevel", "BusLevel", "TruckLevel" (3 to 5) and
// garages "Garage", "Garage Bus", "Garage Truck" (6 to 8), "Sandbox" (90) and "Empty" (91, nothing at all). Reads the content under dataDir (vehicles/, levels/)
// once; a content file that fails its checks is logged with the file, entry and field at
// fault, and the scene is built from a safe stand-in instead.
void RegisterScenes(engine::World& world, const std::filesystem::path& dataDir);

struct SceneContent;
// The same in two steps: the content read and checked (it fills the vehicle catalogue, so
// nothing may read that meanwhile; it touches no world, so it may run on another thread while
// the program opens its window), then the scenes registered with it.
std::shared_ptr<const SceneContent> LoadSceneContent(const std::filesystem::path& dataDir);
void RegisterScenes(engine::World& world, std::shared_ptr<const SceneContent> content);

// The names RegisterScenes registers, by build index (for checking a name before a world exists).
std::vector<std::string> SceneNames();

inline constexpr const char* kEmptySceneName = "Empty";

}  // namespace game
