#pragma once
// The game's scenes, registered with the world by name and build index.
#include <filesystem>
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

// The names RegisterScenes registers, by build index (for checking a name before a world exists).
std::vector<std::string> SceneNames();

inline constexpr const char* kEmptySceneName = "Empty";

}  // namespace game
