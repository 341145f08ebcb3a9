#pragma once
// The level scene's manager: sets the level up from the saved state, owns the coin, reward
// and score texts, runs the settings page (steering wheel or arrows), asks for rewarded
// videos and grants them (double coins, skip level), and reloads scenes behind the loading
// page.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/state/VehicleType.h"

namespace engine {
class Image;
class Slider;
class Text;
}  // namespace engine

namespace game {

class CarController;
class PageTween;

class GameManager : public engine::Component {
 public:
  static engine::Ref<GameManager> instance;

  engine::Ref<PageTween> StorePage;
  // The class of the scene's vehicle, and whether the scene plays the class's picked level
  // (the garage flow's scenes) rather than the stored "currentLevel" (LevelLoader).
  VehicleType vehicleType = VehicleType::Car;
  bool classLevels = false;
  std::vector<engine::Ref<engine::GameObject>> levels;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::GameObject> settingsPage;
  engine::Ref<engine::GameObject> SWheel;
  engine::Ref<engine::GameObject> LR;
  engine::Ref<engine::Text> TotalCoinsText;
  engine::Ref<engine::Text> RewardText;
  engine::Ref<engine::Text> TotalScoreText;
  std::vector<int> levelReward;
  int currentRewardCoins = 0;
  std::string rewardType;
  engine::Ref<CarController> carController;
  engine::Ref<engine::Image> imageToggleSteering;
  engine::Ref<engine::Image> imageToggleArrows;
  engine::Ref<PageTween> loadingPage;
  engine::Ref<engine::Slider> sliderLoading;
  // The developer's page on the app store.
  std::string moreGamesUrl = "https://play.google.com/store/apps/developer?id=Baymark";

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void SetLevel();
  void LoadBgSound();
  void BGLevel1();
  void CheckControlToggle();
  void SettingsBtn();
  void SteeringWheelBtn();
  void LRBtn();
  void SetIsKinematic();
  void ResetCarKinematic();
  // Told each time a page holds the car still (false) and lets it go, its speed cleared (true):
  // the replay recorder keeps these with the run.
  std::function<void(bool released)> carHeld;
  void UpdateCurrency();
  void TweenStorePage();
  void OpenStorePage();
  void DeTweenStorePage();
  void CloseStore();
  // Leaves the settings page without choosing: the page closes, the controls come back and
  // play resumes with the control type unchanged.
  void CloseSettings();
  void UnlockAllCars();
  void ClaimBtn();
  void WatchVideoFor(const std::string& rewardType);
  void OnCallBackVideo();
  void CancelBtn();
  void LoadScene(const std::string& sceneName);
  // Starts the loading routine on this manager: loading page, slider filled to 100, then
  // the scene.
  void LoadSceneBy(const std::string& sceneName);
  void ButtonMoreGames();

  // True for the level of the last layout in `levels` (or past it); false while the list is empty.
  bool IsLastLevel(int level) const { return !levels.empty() && level >= static_cast<int>(levels.size()) - 1; }

  // Base reward of a level number; 0 for a number the list has no entry for.
  int LevelRewardFor(int level) const;

  // The level stored as the one to play (see classLevels), and storing it.
  int StoredLevel() const;
  void StoreLevel(int level) const;

 private:
  engine::Routine LoadingRoutine(std::string sceneName);
  CarController* FindCar();
  void ChooseControl(int type);
};

}  // namespace game
