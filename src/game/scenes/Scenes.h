#pragma once
// The game's scenes, registered with the world by name and build index.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

// Reads the content under dataDir (vehicles/, levels/) once and registers the scene builders.
// A content file that fails its checks is logged with the file, entry and field at fault, and
// the scene is built from a safe stand-in instead.
void RegisterScenes(engine::World& world, const std::filesystem::path& dataDir);

// The names RegisterScenes registers, in build order.
std::vector<std::string> SceneNames();

}  // namespace game
