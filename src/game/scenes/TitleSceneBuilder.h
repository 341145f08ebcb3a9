#pragma once
// "Menu" until the main menu is built: a title page that starts the stored level again, so a
// level's exit buttons lead somewhere instead of leaving the player on the loading page. The
// page is data/ui/title.json.
#include <filesystem>

namespace engine {
class World;
}

namespace game {

class TitleSceneBuilder {
 public:
  static constexpr const char* kSceneName = "Menu";
  static void Build(engine::World& world, const std::filesystem::path& dataDir);
};

}  // namespace game
