#pragma once
// The controller of the menu scene: the main menu, the car carousel with its prices and level
// requirements, the level page's lock markers, the coin store, the insufficient-coins page, the
// exit dialog, the unlock page, the sound switch, the 500-coin video and the start of a level
// behind the loading bar. Every page is shown and hidden through its PageTween, every sound goes
// through SoundManager and every saved value through GameData and the store.
//
// The page elements are handed over by the scene (MenuHud); the operations are bound to the
// pages' controls by name. A control that should not be pressable (Select on a car not owned,
// Buy on a car whose level is locked) is also refused by the operation itself, so a hidden
// button, a script or a stale page can never buy or choose what the rules forbid.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Animator.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/menu/PageTween.h"

namespace game {

class MenuControl : public engine::Component {
 public:
  static engine::Ref<MenuControl> instance;

  // Carousel indexes run 1..kCarCount; level numbers on the level page 1..kLevelCount.
  static constexpr int kCarCount = 11;
  static constexpr int kLevelCount = 50;
  // What the loading bar adds per frame, and the wait after it is full.
  static constexpr float kLoadStep = 0.8f;
  static constexpr float kLoadHold = 3.f;
  static constexpr const char* kGameScene = "GameScene";
  static constexpr const char* kVideoReward = "500Coins";
  static constexpr int kVideoCoins = 500;
  static constexpr int kPackCoins[3] = {5000, 15000, 45000};

  engine::Ref<PageTween> menuPage;
  engine::Ref<PageTween> carSelectionPage;
  engine::Ref<PageTween> levelSelectionPage;
  engine::Ref<PageTween> storePage;
  engine::Ref<PageTween> exitPage;
  engine::Ref<PageTween> InsufPage;
  engine::Ref<PageTween> unlockCars;
  engine::Ref<PageTween> loadingPage;
  // Index = level number 1..50; index 0 unused.
  std::vector<engine::Ref<engine::GameObject>> lockImage;
  std::vector<engine::Ref<engine::GameObject>> unlockimage;
  // Index = carousel index 1..11 (the catalogue's car index + 1); index 0 unused. Filled from
  // the vehicle catalogue, as are the names and the levels each car needs.
  std::vector<int> Prices;
  std::vector<int> LevelRequired;  // 0 or 1: no requirement
  std::vector<std::string> CarNames;
  engine::Ref<engine::GameObject> garage;
  engine::Ref<engine::Animator> anim;
  std::vector<engine::Ref<engine::GameObject>> Cars;
  int currentCar = 1;
  engine::Ref<engine::Text> currentCoins;
  engine::Ref<engine::GameObject> MenuCar;
  engine::Ref<engine::GameObject> CarUnlockButton;
  engine::Ref<engine::Text> CarUnlockText;
  engine::Ref<engine::GameObject> SoundOn;
  engine::Ref<engine::GameObject> SoundOff;
  engine::Ref<engine::GameObject> TotalCoinsBtn;
  engine::Ref<engine::ParticleSystem> carUnlockEffect;
  std::string rewardType;
  int SoundType = 0;
  engine::Ref<engine::Text> coinsToBuyText;
  // The coin beside the price; shown only while a price is.
  engine::Ref<engine::GameObject> coinsToBuyIcon;
  engine::Ref<engine::GameObject> selectButton;
  engine::Ref<engine::GameObject> CarBuyBtn;
  engine::Ref<engine::Slider> slider;
  std::string currentPage;
  // The name of the car on display (not part of the stored state).
  engine::Ref<engine::Text> carNameText;
  // Settings of ButtonRate and ButtonMoreGames.
  std::string storePagePrefix = "https://play.google.com/store/apps/details?id=";
  std::string applicationId = "com.baymark.parking";
  std::string developerPage = "https://play.google.com/store/apps/developer?id=Baymark";

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Pages.
  void TweenMenu();
  void DeTweenMenu();
  void TweenCarSelection();
  void DeTweenCarSelection();
  void TweenLevelSelection();
  void DeTweenLevelSelectionPage();
  void TweenStorePage();
  void DeTweenStorePage();
  void TweenInsuf();
  void DeTweenInsuf();
  void TweenExit();
  void DeTweenExit();
  void TweenUnlockCars();
  void DeTweenUnlockCars();
  void TweenLoadPage();
  void DeTweenLoadPage();

  // Flow.
  void OnPlayBtn();
  void OnCarSelect();
  void OnLevelSelect();
  void Load(int level);
  void BackBtn();
  void ButtonYes();
  void ButtonNo();
  // Escape and a pad's back button: closes the exit dialog or the unlock page when one is up,
  // else BackBtn.
  void Cancel();

  // Carousel.
  void NextCar();
  void PrevCar();
  void GetCar();
  void DisableAllCars();
  void CheckCar();
  void UnlockCarBtn();
  void BuyCar();
  bool IsOwned(int carouselIndex) const;
  // The level that must be open before the car can be bought (1 when none).
  int RequiredLevel(int carouselIndex) const;
  int Price(int carouselIndex) const;

  // Levels.
  void CheckLevel();

  // Sound.
  void SoundOnOff();
  void SetSound(int id);
  int GetSoundType() const { return SoundType; }

  // Coins and store.
  void UpdateCurrency();
  void BtnCoins1();
  void BtnCoins2();
  void BtnCoins3();
  void UnlockAll();
  void UnlockAllCars();
  void UnlockAllLevels();
  void WatchVideoFor(const std::string& reward);
  void OnCallBackVideo();
  void ButtonRate();
  void ButtonMoreGames();
  void OnClaimDailyReward() { UpdateCurrency(); }

  bool exitShown() const { return exitShown_; }
  bool unlockShown() const { return unlockShown_; }
  bool loading() const { return loading_; }

  // Coins plus a grant, held at the largest balance the save can keep.
  static int AddCoins(int balance, int grant);

 private:
  void GrantCoins(int amount);
  void Show(const engine::Ref<engine::GameObject>& o, bool on);
  void ShowCar(int index, bool on);
  void ShowPriceIcon();
  engine::Routine LoadScene();

  // Where each carousel car stands on the turntable, read when the controller starts; a visit
  // places the car there again rather than moving it from wherever it stood.
  std::vector<glm::vec3> carRest_;
  bool exitShown_ = false;
  bool unlockShown_ = false;
  bool loading_ = false;
};

}  // namespace game
