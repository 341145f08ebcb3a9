#pragma once
// The start scene (build index 0): the object that lives for the whole run, carrying the ad
// facade and the reward router, the first-run defaults of a fresh save, and a splash page
// (data/ui/splash.json) while the facade's three seconds run; then the facade loads "Menu".
#include <filesystem>

namespace engine {
class World;
}

namespace game {

class AdController;

class StartSceneBuilder {
 public:
  static constexpr const char* kSceneName = "Start";
  // The object that survives every load.
  static constexpr const char* kKeeperName = "StartUp";

  static void Build(engine::World& world, const std::filesystem::path& dataDir);

  // What the start scene leaves behind, for a run that jumps straight into another scene: the
  // first-run defaults and the surviving facade and router, without the later pull to the
  // menu. Call before the first scene loads.
  static void PrepareJumpIn(engine::World& world);

 private:
  // The facade already alive (the start scene entered again), or a new keeper object.
  static AdController* EnsureKeeper(engine::World& world, bool loadsFirstScene);
};

}  // namespace game
