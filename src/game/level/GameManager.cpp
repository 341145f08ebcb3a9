/*
 * Chooses and shows the level's layout, holds and releases the vehicle around the settings page,
 * and moves the player on to the next level or the menu. Awake registers the video callback and
 * the named music retry; Start then sets up music, layout and controls. A video request leaves its
 * purpose in rewardType, and the callback reads it to decide what to grant. Progress lives in
 * GameData and Prefs, so a reloaded scene picks it up from there. Most scene changes go through
 * LoadingRoutine, while CancelBtn loads the menu directly.
 */
#include "game/level/GameManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Application.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdController.h"
#include "game/ads/CallBacksController.h"
#include "game/level/LevelLoader.h"
#include "game/level/ParkingManager.h"
#include "game/menu/PageTween.h"
#include "game/menu/SoundManager.h"
#include "game/state/GameData.h"
#include "game/state/Keys.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/CarInput.h"

namespace game {

engine::Ref<GameManager> GameManager::instance;

namespace {
constexpr float kMusicRetry = 0.1f;
constexpr int kLastMusicLevel = 50;
constexpr float kLoadingFill = 100.f;
constexpr float kLoadingStep = 0.9f;

SoundManager* Sounds() { return SoundManager::instance.get(); }
void Click() {
  if (auto* s = Sounds()) s->OnClick();
}

// Prefers the body the car itself reports and falls back to one on the same object; null when
// there is no car or neither is found.
engine::RigidBody* BodyOf(CarController* car) {
  if (!car) return nullptr;
  if (auto* b = car->rigidBody()) return b;
  return car->GetComponent<engine::RigidBody>();
}

void Show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (auto* p = o.get()) p->SetActive(on);
}
}  // namespace

void GameManager::Awake() {
  instance = this;
  // LoadBgSound invokes itself by this name, so the name has to be registered before Start makes
  // the first call.
  RegisterInvoke("LoadBgSound", [this] { LoadBgSound(); });
  CallBacksController::RegisterOnCallBackVideo(CallBacksController::kGameManager, this,
                                               [this] { OnCallBackVideo(); });
}

void GameManager::Start() {
  LoadBgSound();
  SetLevel();
  CheckControlToggle();
}

void GameManager::OnDestroy() {
  // Clears the shared reference only if it still points here, so a manager that has already taken
  // over stays registered.
  if (instance.get() == this) instance.reset();
  CallBacksController::UnregisterOnCallBackVideo(CallBacksController::kGameManager, this);
}

// With classLevels each vehicle class has its own saved number; otherwise there is one for the
// whole game. StoreLevel has to choose the same way, or a level would be written where it isn't
// read.
int GameManager::StoredLevel() const {
  return classLevels ? engine::Prefs::GetInt(Keys::LevelID(vehicleType)) : GameData::GetLevel();
}

void GameManager::StoreLevel(int level) const {
  if (classLevels) {
    engine::Prefs::SetInt(Keys::LevelID(vehicleType), level);
  } else {
    GameData::SetLevel(level);
  }
}

void GameManager::SetLevel() {
  const int level =
      classLevels ? LevelLoader::Pick(vehicleType, static_cast<int>(levels.size())) : GameData::GetLevel();
  GameData::currentLevel = level;
  // All layouts go off first, so exactly one is on afterwards, or none if the number is out of
  // range.
  for (auto& l : levels) Show(l, false);
  if (level >= 0 && static_cast<size_t>(level) < levels.size()) {
    Show(levels[static_cast<size_t>(level)], true);
  } else {
    // A stored level past the scene's layouts would index past the list.
    engine::Log::Error("No layout for level " + std::to_string(level));
  }
  // The garage flow counts its levels from 0 and shows them from 1, as its level page does.
  if (auto* t = levelText.get()) t->setText("LEVEL   " + std::to_string(classLevels ? level + 1 : level));
}

void GameManager::LoadBgSound() {
  SoundManager* sounds = Sounds();
  if (!sounds) {
    // Tries again every 0.1 s until a sound manager exists.
    Invoke("LoadBgSound", kMusicRetry);
    return;
  }
  const int n = GameData::currentLevel;
  // Outside 0 to 50 the music is left as it is.
  if (n < 0 || n > kLastMusicLevel) return;
  // Blocks of five levels alternate between the two tunes: 0-5 first, 6-10 second, 11-15 first...
  const bool first = n == 0 || ((n - 1) / 5) % 2 == 0;
  if (first) {
    sounds->LevelCLip1();
  } else {
    sounds->LevelCLip2();
  }
}

void GameManager::BGLevel1() {
  if (GameData::currentLevel != 0) return;
  if (auto* s = Sounds()) s->LevelCLip1();
}

// Resumes play after a settings page as well as at the start: the vehicle is released with its
// speed cleared, time runs again and the icon of the current control type lights up. Without a
// CarInput the arrows icon is lit.
void GameManager::CheckControlToggle() {
  ResetCarKinematic();
  world().time().timeScale = 1.f;
  auto* input = world().FindObjectOfType<CarInput>();
  const bool wheel = input && input->controllType == 1;
  if (auto* i = imageToggleSteering.get()) i->setEnabled(wheel);
  if (auto* i = imageToggleArrows.get()) i->setEnabled(!wheel);
}

// Freezes time, holds the vehicle and hides the driving controls. Both ways out, ChooseControl and
// CloseSettings, show the controls again and leave the rest to CheckControlToggle.
void GameManager::SettingsBtn() {
  world().time().timeScale = 0.f;
  SetIsKinematic();
  Show(settingsPage, true);
  if (auto* pm = ParkingManager::instance.get()) Show(pm->Controller, false);
  if (auto* s = Sounds()) s->quickTransClip();
}

void GameManager::SteeringWheelBtn() {
  Click();
  Show(SWheel, true);
  Show(LR, false);
  ChooseControl(1);
}

void GameManager::LRBtn() {
  Click();
  Show(SWheel, false);
  Show(LR, true);
  ChooseControl(0);
}

void GameManager::ChooseControl(int type) {
  Show(settingsPage, false);
  if (auto* pm = ParkingManager::instance.get()) Show(pm->Controller, true);
  // Comes before CheckControlToggle, which reads the control type back to pick the icon.
  if (auto* input = world().FindObjectOfType<CarInput>()) input->SetCarInput(type);
  CheckControlToggle();
}

void GameManager::CloseSettings() {
  Click();
  Show(settingsPage, false);
  if (auto* pm = ParkingManager::instance.get()) Show(pm->Controller, true);
  CheckControlToggle();
}

CarController* GameManager::FindCar() {
  carController = world().FindObjectOfType<CarController>();
  return carController.get();
}

void GameManager::SetIsKinematic() {
  // Searches for the car afresh and so renews carController, which ResetCarKinematic then reuses,
  // searching only when the reference is empty.
  if (auto* body = BodyOf(FindCar())) body->setKinematic(true);
  // An unset std::function throws when called, hence the test. The hold is reported even when no
  // body was found.
  if (carHeld) carHeld(false);
}

void GameManager::ResetCarKinematic() {
  CarController* car = carController ? carController.get() : FindCar();
  // Kinematic and back clears whatever speed the body had.
  if (auto* body = BodyOf(car)) {
    body->setKinematic(true);
    body->setKinematic(false);
  }
  if (carHeld) carHeld(true);
}

void GameManager::UpdateCurrency() {
  if (auto* t = TotalCoinsText.get()) t->setText(std::to_string(GameData::GetCoins()) + " ");
}

void GameManager::TweenStorePage() {
  Click();
  if (auto* p = StorePage.get()) p->TweenPage();
}
void GameManager::OpenStorePage() { TweenStorePage(); }

void GameManager::DeTweenStorePage() {
  if (auto* p = StorePage.get()) p->DeTweenPage();
}
void GameManager::CloseStore() { DeTweenStorePage(); }

void GameManager::UnlockAllCars() { Click(); }

void GameManager::ClaimBtn() { WatchVideoFor("Claim2X"); }

void GameManager::WatchVideoFor(const std::string& type) {
  // Set before the ad is requested, because OnCallBackVideo has nothing else to tell it what was
  // earned.
  rewardType = type;
  if (auto* ads = AdController::instance.get()) ads->ShowRewardAd(CallBacksController::kGameManager);
}

void GameManager::OnCallBackVideo() {
  // After the last layout no level follows: the stored level stays and the menu comes next.
  if (rewardType == "SkipLevel") {
    // Cleared on use, so a second callback for the same video grants nothing.
    rewardType.clear();
    if (auto* pm = ParkingManager::instance.get()) Show(pm->FailedMenu, false);
    if (IsLastLevel(GameData::currentLevel)) {
      LoadSceneBy("Menu");
      return;
    }
    // With ten layouts, skipping level 4 unlocks 5, makes it current and stores it before the
    // scene reloads; skipping level 9, the last, goes to the menu instead.
    GameData::SetIsLevelUnlock(GameData::currentLevel + 1, "true");
    GameData::currentLevel += 1;
    StoreLevel(GameData::currentLevel);
    LoadSceneBy(world().activeSceneName());
  } else if (rewardType == "Claim2X") {
    GameData::SetCoins(GameData::GetCoins() + currentRewardCoins);
    Click();
    rewardType.clear();
    UpdateCurrency();
    if (IsLastLevel(StoredLevel())) {
      LoadSceneBy("Menu");
      return;
    }
    // This branch advances from the stored level, not from currentLevel. The next line reads the
    // number back after storing, so a stored 3 becomes 4 and it is 4 that gets unlocked.
    StoreLevel(StoredLevel() + 1);
    GameData::SetIsLevelUnlock(StoredLevel(), "true");
    LoadSceneBy(world().activeSceneName());
  }
}

void GameManager::CancelBtn() {
  world().LoadScene("Menu");
  // Declining the video still advances and unlocks the next level, unless this was the last; only
  // the extra coins are missed.
  if (!IsLastLevel(StoredLevel())) {
    StoreLevel(StoredLevel() + 1);
    GameData::SetIsLevelUnlock(StoredLevel(), "true");
  }
  Click();
}

void GameManager::LoadScene(const std::string& sceneName) { LoadSceneBy(sceneName); }

void GameManager::LoadSceneBy(const std::string& sceneName) { StartCoroutine(LoadingRoutine(sceneName)); }

// Takes the name by value, since the routine runs on after the caller's string may be gone.
engine::Routine GameManager::LoadingRoutine(std::string sceneName) {
  if (auto* page = loadingPage.get()) {
    page->gameObject()->SetActive(true);
    page->TweenPage();
  }
  co_await engine::WaitForSeconds{0.25f};
  co_await engine::WaitForSeconds{0.25f};
  for (;;) {
    auto* slider = sliderLoading.get();
    // At 0.9 a frame, a bar starting from 0 needs 112 frames to reach 100. With no slider the
    // filling is skipped and the scene still loads.
    if (!slider || slider->value() >= kLoadingFill) break;
    co_await engine::EndOfFrame{};
    // Fetched again because the slider may have been destroyed during the wait.
    slider = sliderLoading.get();
    if (!slider) break;
    const float before = slider->value();
    slider->setValue(before + kLoadingStep);
    // A bar whose range stops short of 100 would hold the player on this page for ever.
    if (!(slider->value() > before)) break;
  }
  co_await engine::WaitForSeconds{2.f};
  world().LoadScene(sceneName);
}

void GameManager::ButtonMoreGames() { engine::Application::OpenURL(moreGamesUrl); }

int GameManager::LevelRewardFor(int level) const {
  if (level < 0 || static_cast<size_t>(level) >= levelReward.size()) return 0;
  return levelReward[static_cast<size_t>(level)];
}

}  // namespace game
