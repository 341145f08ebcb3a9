/*
 * Forwards the menu's buttons to LoadBehindPage, with this world and page, or to
 * Application::Quit.
 */
#include "game/menu/MainMenu.h"

#include "engine/platform/Application.h"
#include "game/menu/SceneLoad.h"

namespace game {

void MainMenu::LoadLevel(const std::string& name) { LoadBehindPage(world(), Loading.get(), name, "MainMenu"); }

void MainMenu::Exit() { engine::Application::Quit(); }

}  // namespace game
