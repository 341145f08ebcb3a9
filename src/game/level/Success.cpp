#include "game/level/Success.h"

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/store/Prefs.h"
#include "game/level/GameManager.h"
#include "game/level/ParkingManager.h"
#include "game/menu/SoundManager.h"
#include "game/state/GameData.h"
#include "game/state/Keys.h"

namespace game {

namespace {
void Click() {
  if (auto* s = SoundManager::instance.get()) s->OnClick();
}
}  // namespace

void Success::Start() { StartCoroutine(FindManager()); }

engine::Routine Success::FindManager() {
  co_await engine::WaitForSeconds{kFindDelay};
  if (auto* o = world().FindWithTag("Manager")) manager = o->GetComponent<ParkingManager>();
}

void Success::ActiveHelper() {
  auto* m = manager.get();
  if (!m) return;
  if (auto* h = m->Helper.get()) h->SetActive(!h->activeSelf());
}

void Success::Continue() {
  auto* gm = GameManager::instance.get();
  // The garage flow's scenes go on through the class's picked level, the menu's car level
  // through "currentLevel"; after the last layout of either the player goes back to the menu
  // and the stored level stays.
  const bool classKey = vehicleType != VehicleType::Car || (gm && gm->classLevels);
  const std::string key = classKey ? Keys::LevelID(vehicleType) : Keys::kCurrentLevel;
  const int stored = classKey ? engine::Prefs::GetInt(key) : GameData::GetLevel();
  if (gm && gm->IsLastLevel(stored)) {
    gm->LoadScene("Menu");
    Click();
    return;
  }
  if (classKey) {
    engine::Prefs::SetInt(key, stored + 1);
  } else {
    GameData::SetLevel(stored + 1);
  }
  // Bus and Truck mark the unchanged "currentLevel": the menu's level page is the car's.
  GameData::SetIsLevelUnlock(GameData::GetLevel(), "true");
  if (gm) gm->LoadScene(world().activeSceneName());
  Click();
}

void Success::Retry() {
  Click();
  if (auto* gm = GameManager::instance.get()) gm->LoadScene(world().activeSceneName());
}

void Success::Exit() {
  Click();
  if (auto* gm = GameManager::instance.get()) gm->LoadSceneBy("Menu");
}

void Success::WatchVideoForReward(const std::string& rewardType) {
  if (auto* gm = GameManager::instance.get()) gm->WatchVideoFor(rewardType);
}

void Success::SkipLevelButton() { Click(); }

void Success::ButtonMoreGames() { engine::Application::OpenURL(moreGamesUrl); }

}  // namespace game
