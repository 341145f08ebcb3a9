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
  if (vehicleType == VehicleType::Car && gm && gm->IsLastLevel(GameData::GetLevel())) {
    // No layout follows the last one: the player goes back to the menu, the stored level stays.
    gm->LoadScene("Menu");
    Click();
    return;
  }
  switch (vehicleType) {
    case VehicleType::Bus:
    case VehicleType::Truck: {
      const std::string key = Keys::LevelID(vehicleType);
      engine::Prefs::SetInt(key, engine::Prefs::GetInt(key) + 1);
      break;
    }
    case VehicleType::Car:
      GameData::SetLevel(GameData::GetLevel() + 1);
      break;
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
