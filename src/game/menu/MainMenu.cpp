#include "game/menu/MainMenu.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "game/menu/PageTween.h"

namespace game {

namespace {
void Show(engine::GameObject* page, bool on) {
  if (!page) return;
  page->SetActive(on);
  if (auto* tween = page->GetComponent<PageTween>()) on ? tween->TweenPage() : tween->DeTweenPage();
}
}  // namespace

void MainMenu::LoadLevel(const std::string& name) {
  Show(Loading.get(), true);
  if (!world().LoadScene(name)) {
    engine::Log::Error("MainMenu: no scene \"" + name + "\" to load");
    Show(Loading.get(), false);
  }
}

void MainMenu::Exit() { engine::Application::Quit(); }

}  // namespace game
