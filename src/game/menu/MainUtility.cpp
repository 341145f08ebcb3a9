/*
 * Prepares the save when a garage scene's object awakes and gives buttons their small actions. The
 * object actions ignore a null target, while loading, links and quitting are passed on to shared
 * helpers.
 */
#include "game/menu/MainUtility.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/store/Prefs.h"
#include "game/menu/SceneLoad.h"
#include "game/menu/Settings.h"
#include "game/state/GameData.h"

namespace game {

bool MainUtility::developerKeys = false;

void MainUtility::Awake() {
  // Runs before the grading is applied, so that a fresh save already has its defaults.
  FirstRun::Apply(startingScore);
  // A save wiped with the developer key has its grading off again.
  Settings::ApplyColourGrading(world());
}

void MainUtility::Update() {
  if (!developerKeys) return;
  auto* input = engine::Input::Of(world());
  if (!input) return;
  // The wipe is handled before the coin key: with both pressed in one frame, the coins are added
  // to the balance read after the wipe.
  if (input->GetKeyDown("h")) {
    engine::Prefs::DeleteAll();
    engine::Log::Info("MainUtility: PlayerPrefs.DeleteAll (developer key H): the save is wiped");
  }
  if (input->GetKeyDown("e")) GameData::SetCoins(GameData::GetCoins() + kDeveloperCoins);
}

void MainUtility::SetTrue(engine::GameObject* target) {
  if (target) target->SetActive(true);
}

void MainUtility::SetFalse(engine::GameObject* target) {
  if (target) target->SetActive(false);
}

void MainUtility::ToggleObject(engine::GameObject* target) {
  // Flips the object's own flag, not whether its parents let it show.
  if (target) target->SetActive(!target->activeSelf());
}

bool MainUtility::LoadLevel(const std::string& name) { return LoadBehindPage(world(), Loading.get(), name, "MainUtility"); }

bool MainUtility::OpenURL(const std::string& url) { return engine::Application::OpenURL(url); }

void MainUtility::Exit() { engine::Application::Quit(); }

}  // namespace game
