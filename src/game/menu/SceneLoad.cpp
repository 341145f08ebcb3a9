/*
 * Shows or hides a loading page around a request for a scene, testing for a pending load first so
 * that a repeated press leaves the page as it is.
 */
#include "game/menu/SceneLoad.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/menu/PageTween.h"

namespace game {

namespace {
// A null page is allowed: nothing is shown and the load still goes ahead.
void Show(engine::GameObject* page, bool on) {
  if (!page) return;
  page->SetActive(on);
  if (auto* tween = page->GetComponent<PageTween>()) on ? tween->TweenPage() : tween->DeTweenPage();
}
}  // namespace

bool LoadBehindPage(engine::World& world, engine::GameObject* loadingPage, const std::string& scene,
                    const std::string& who) {
  if (world.sceneLoadPending()) return false;
  if (!world.HasScene(scene)) {
    engine::Log::Error(who + ": no scene \"" + scene + "\" to load");
    Show(loadingPage, false);
    return false;
  }
  Show(loadingPage, true);
  return world.LoadScene(scene);
}

}  // namespace game
