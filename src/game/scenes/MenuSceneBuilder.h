#pragma once
// "Menu" (build index 1): the garage with its turntable and the eleven carousel cars, the camera
// rig the menu animator moves ("StartCamera" closer to the turntable, "Unlock" up and back), and
// the menu's pages from data/ui, driven by MenuControl through MenuHud.
#include <filesystem>

namespace engine {
class World;
}

namespace game {

struct SceneContent;

class MenuSceneBuilder {
 public:
  static constexpr const char* kSceneName = "Menu";
  // The page files of the menu, in drawing order within their canvases' orders.
  static constexpr const char* kPageFiles[] = {"main-menu.json", "car-selection.json", "coins.json",
                                               "level-selection.json", "menu-store.json", "insufficient-coins.json",
                                               "exit.json", "unlock-cars.json", "loading.json", "controls.json",
                                               "plate-picker.json"};

  static void Build(engine::World& world, const SceneContent& content);
};

}  // namespace game
