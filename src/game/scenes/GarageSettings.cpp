/*
 * Loads the garage's settings page from its data file and, only when that succeeds, creates the
 * object that drives it; a separate call creates the scene's utility and gives it the loading page
 * to show.
 */
#include "game/scenes/GarageSettings.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/menu/MainUtility.h"
#include "game/menu/Settings.h"
#include "game/scenes/SettingsHud.h"
#include "game/ui/PageBuilder.h"
#include "game/ui/UiPage.h"

namespace game {

SettingsHud* GarageSettings::Build(engine::World& world, const std::filesystem::path& dataDir, const Theme& theme) {
  // Returning before "Settings" is created leaves no driver without a page.
  if (!PageBuilder::Load(world, dataDir, kFile, theme)) return nullptr;
  engine::GameObject* o = world.CreateGameObject("Settings");
  o->AddComponent<Settings>();
  return o->AddComponent<SettingsHud>();
}

MainUtility* GarageSettings::Utility(engine::World& world, engine::GameObject* loading) {
  auto* utility = world.CreateGameObject("MainUtility")->AddComponent<MainUtility>();
  utility->Loading = loading;
  return utility;
}

}  // namespace game
