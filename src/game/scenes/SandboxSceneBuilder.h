#pragma once
// "Sandbox": a small parking yard with one vehicle of each class, day and night lighting, and
// a UI page that exercises every control, its transitions and its sounds. It is the place to
// look at the presentation layer without playing a level.
#include <filesystem>

namespace engine {
class World;
}

namespace game {

class SandboxSceneBuilder {
 public:
  static constexpr const char* kSceneName = "Sandbox";
  // Vehicles come from `dataDir`/vehicles; a missing or bad catalogue is logged and the yard
  // is built without them.
  static void Build(engine::World& world, const std::filesystem::path& dataDir);
};

}  // namespace game
