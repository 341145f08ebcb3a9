#pragma once
// What a garage scene holds for its settings station and its utility, built the same way in
// every garage: the settings page (data/ui/garage-settings.json) with Settings and the
// SettingsHud that wires it, on the object "Settings"; and "MainUtility", which applies the
// stored resolution and the first-run defaults when it is created and shows the loading page
// when a button loads a level.
#include <filesystem>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class MainUtility;
class SettingsHud;
class Theme;

class GarageSettings {
 public:
  static constexpr const char* kFile = "garage-settings.json";

  // The page and its driver; the hud's onBack is the station's way out. nullptr (logged)
  // when the page file is refused: the garage then has no settings page.
  static SettingsHud* Build(engine::World& world, const std::filesystem::path& dataDir, const Theme& theme);
  // The scene's utility; `loading` is the page LoadLevel shows (may be nullptr).
  static MainUtility* Utility(engine::World& world, engine::GameObject* loading);
};

}  // namespace game
