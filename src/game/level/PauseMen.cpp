/*
 * Holds a level still through the world's time scale and the car's kinematic state, both set by
 * PauseNow along with the page. Resume and Retry undo all three, while Exit restores time and car
 * and then leaves for the menu. The pause button and a lost focus share PauseNow and differ only
 * in the ad.
 */
#include "game/level/PauseMen.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "game/ads/AdController.h"
#include "game/level/GameManager.h"
#include "game/level/ParkingManager.h"
#include "game/menu/SoundManager.h"

namespace game {

namespace {
void Click() {
  if (auto* s = SoundManager::instance.get()) s->OnClick();
}
void Release() {
  if (auto* gm = GameManager::instance.get()) gm->ResetCarKinematic();
}
}  // namespace

void PauseMen::Pause() { PauseNow(true); }

void PauseMen::OnApplicationFocus(bool focused) {
  if (focused) return;
  // Only a drive in progress: the controls are up and the clock runs (no page is open).
  auto* page = PauseMenu.get();
  auto* pm = ParkingManager::instance.get();
  auto* controls = pm ? pm->Controller.get() : nullptr;
  // ParkingManager switches its Controller off on completion and on timeout, so hidden controls
  // mean the attempt is over. A time scale of 0 means it is already paused.
  if (!page || page->activeSelf() || !controls || !controls->activeInHierarchy() || world().time().timeScale == 0.f) return;
  engine::Log::Info("Focus lost: pausing");
  PauseNow(false);  // no ad for a player who merely switched windows
}

void PauseMen::PauseNow(bool withAd) {
  if (auto* gm = GameManager::instance.get()) gm->SetIsKinematic();
  engine::Log::Info("Paused");
  if (withAd) {
    if (auto* ads = AdController::instance.get()) ads->ShowInterstitialAd();
  }
  if (auto* page = PauseMenu.get()) page->SetActive(true);
  world().time().timeScale = 0.f;
  if (auto* s = SoundManager::instance.get()) s->quickTransClip();
}

void PauseMen::Resume() {
  Release();
  if (auto* page = PauseMenu.get()) page->SetActive(false);
  world().time().timeScale = 1.f;
  Click();
}

void PauseMen::Retry() {
  Release();
  if (auto* page = PauseMenu.get()) page->SetActive(false);
  // Set before the scene is requested, so that the reload does not begin with time stopped.
  world().time().timeScale = 1.f;
  world().LoadScene(world().activeSceneName());
  Click();
}

void PauseMen::Exit() {
  world().time().timeScale = 1.f;
  Release();
  Click();
  if (auto* gm = GameManager::instance.get()) gm->LoadSceneBy("Menu");
}

void PauseMen::ButtonMoreGames() { engine::Application::OpenURL(moreGamesUrl); }

}  // namespace game
