/*
 * Runs the menu scene as a set of pages, with currentPage telling BackBtn which one to leave.
 * OnPlayBtn opens the carousel, OnCarSelect stores the chosen car and opens the level page, and
 * Load stores the level and starts LoadScene. Whenever currentCar changes, GetCar, CheckCar and
 * UnlockCarBtn run in that order, because the last overrides what CheckCar shows. Ownership, coins
 * and open levels are read afresh from the catalogue and GameData, so the widgets only mirror
 * them.
 */
#include "game/menu/MenuControl.h"

#include <limits>

#include "engine/audio/AudioListener.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Animator.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdController.h"
#include "game/ads/CallBacksController.h"
#include "game/menu/PageTween.h"
#include "game/menu/SoundManager.h"
#include "game/state/GameData.h"
#include "game/state/Keys.h"
#include "game/vehicle/VehicleCatalogue.h"

namespace game {

// Set in Start rather than Awake, so it does not yet point to a new controller while that one
// awakes.
engine::Ref<MenuControl> MenuControl::instance;

namespace {

void ShowPage(const engine::Ref<PageTween>& page) {
  if (auto* p = page.get()) p->TweenPage();
}
void HidePage(const engine::Ref<PageTween>& page) {
  if (auto* p = page.get()) p->DeTweenPage();
}
void Click() {
  if (auto* s = SoundManager::instance.get()) s->OnClick();
}
void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (auto* t = text.get()) t->setText(value);
}
void SetBool(const engine::Ref<engine::Animator>& anim, const char* name, bool value) {
  if (auto* a = anim.get()) a->SetBool(name, value);
}

}  // namespace

void MenuControl::Show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (auto* g = o.get()) g->SetActive(on);
}

// A single space in the price text means "no price", so this has to run after every change to that
// text.
void MenuControl::ShowPriceIcon() {
  const auto* price = coinsToBuyText.get();
  Show(coinsToBuyIcon, price && price->text() != " ");
}

void MenuControl::ShowCar(int index, bool on) {
  // Index 0 is the unused slot, so it is refused along with anything past the end.
  if (index >= 1 && static_cast<size_t>(index) < Cars.size()) Show(Cars[static_cast<size_t>(index)], on);
}

int MenuControl::AddCoins(int balance, int grant) {
  constexpr int kMax = std::numeric_limits<int>::max();
  // Compares before adding, because signed overflow is undefined. With a 32-bit int and a grant of
  // 5000, any balance above 2147478647 gives 2147483647.
  if (grant > 0 && balance > kMax - grant) return kMax;
  return balance + grant;
}

void MenuControl::GrantCoins(int amount) { GameData::SetCoins(AddCoins(GameData::GetCoins(), amount)); }

void MenuControl::Awake() {
  CallBacksController::RegisterOnCallBackVideo(CallBacksController::kMenuControl, engine::Ref<engine::Component>(this),
                                               [self = engine::Ref<MenuControl>(this)] {
                                                 if (auto* m = self.get()) m->OnCallBackVideo();
                                               });
}

void MenuControl::OnDestroy() {
  CallBacksController::UnregisterOnCallBackVideo(CallBacksController::kMenuControl, this);
  // Cleared only if it still points here; a controller that started later keeps its place.
  if (instance.get() == this) instance.reset();
}

void MenuControl::Start() {
  carRest_.clear();
  // A missing car still adds an entry, which keeps carRest_ in step with the indexes of Cars. The
  // positions must be read before GetCar raises a car, or the raised height would become the
  // resting one.
  for (const auto& car : Cars) carRest_.push_back(car ? car->transform()->position() : glm::vec3(0.f));
  instance = this;
  SetText(currentCoins, std::to_string(GameData::GetCoins()));
  TweenMenu();
  Show(MenuCar, true);
  CheckLevel();
  // CheckCar must come before UnlockCarBtn: it shows Buy and the price by ownership alone, and
  // UnlockCarBtn then takes them away if the level is locked.
  CheckCar();
  UnlockCarBtn();
  Show(TotalCoinsBtn, false);
  SoundOnOff();
  if (auto* s = SoundManager::instance.get()) s->Menu();
}

// ---- pages ----

void MenuControl::TweenMenu() {
  ShowPage(menuPage);
  currentPage = "Menu";
  SetBool(anim, "StartCamera", false);
  Show(TotalCoinsBtn, false);
}

void MenuControl::DeTweenMenu() {
  HidePage(menuPage);
  Show(TotalCoinsBtn, false);
}

void MenuControl::TweenCarSelection() {
  Show(TotalCoinsBtn, true);
  Show(MenuCar, false);
  ShowPage(carSelectionPage);
  currentPage = "Car Selection";
}

void MenuControl::DeTweenCarSelection() { HidePage(carSelectionPage); }

void MenuControl::TweenLevelSelection() {
  Show(TotalCoinsBtn, false);
  currentPage = "Level Selection";
  ShowPage(levelSelectionPage);
}

void MenuControl::DeTweenLevelSelectionPage() { HidePage(levelSelectionPage); }

void MenuControl::TweenStorePage() {
  Click();
  Show(TotalCoinsBtn, true);
  currentPage = "Store";
  ShowPage(storePage);
  HidePage(carSelectionPage);
  HidePage(InsufPage);
}

void MenuControl::DeTweenStorePage() { HidePage(storePage); }

void MenuControl::TweenInsuf() {
  currentPage = "InsufficientCoins";
  ShowPage(InsufPage);
  if (auto* s = SoundManager::instance.get()) s->quickTransClip();
}

void MenuControl::DeTweenInsuf() { HidePage(InsufPage); }

void MenuControl::TweenExit() {
  ShowPage(exitPage);
  // The dialog leaves currentPage as it was, so this flag is how Cancel knows the dialog is up.
  // The unlock page works the same way.
  exitShown_ = true;
  if (auto* s = SoundManager::instance.get()) s->quickTransClip();
}

void MenuControl::DeTweenExit() {
  HidePage(exitPage);
  exitShown_ = false;
}

void MenuControl::TweenUnlockCars() {
  SetBool(anim, "Unlock", true);
  ShowPage(unlockCars);
  unlockShown_ = true;
}

void MenuControl::DeTweenUnlockCars() {
  SetBool(anim, "Unlock", false);
  HidePage(unlockCars);
  unlockShown_ = false;
}

void MenuControl::TweenLoadPage() {
  currentPage = "Load Page";
  ShowPage(loadingPage);
}

void MenuControl::DeTweenLoadPage() { HidePage(loadingPage); }

// ---- flow ----

void MenuControl::OnPlayBtn() {
  Click();
  DeTweenMenu();
  TweenCarSelection();
  // The car shown is the one the price and the buttons speak of: the carousel's own place.
  GetCar();
  CheckCar();
  UnlockCarBtn();
  SetBool(anim, "StartCamera", true);
}

void MenuControl::OnCarSelect() {
  // Only a car the player owns can be taken into a level.
  if (!IsOwned(currentCar)) return;
  // The choice is stored before any page changes, so a refused selection leaves the player on the
  // carousel. Carousel index 1 is catalogue index 0.
  if (!VehicleCatalogue::Get().Select(VehicleType::Car, VehicleCatalogue::CarouselToIndex(currentCar))) return;
  HidePage(carSelectionPage);
  TweenLevelSelection();
  Show(garage, false);
  Click();
}

void MenuControl::OnLevelSelect() {
  HidePage(levelSelectionPage);
  TweenLoadPage();
}

void MenuControl::Load(int level) {
  Click();
  // One load at a time: a second tap while the first runs is ignored.
  if (loading_) return;
  // A locked level, or one the page does not hold, is neither stored nor started.
  if (level < 1 || level > kLevelCount || !GameData::IsLevelUnlock(level)) return;
  // The level is stored before the loading coroutine starts, so it is in place by the time the
  // game scene is loaded.
  GameData::SetLevel(level);
  loading_ = true;
  OnLevelSelect();
  StartCoroutine(LoadScene());
  GameData::currentLevel = level;
}

engine::Routine MenuControl::LoadScene() {
  co_await engine::WaitForSeconds{0.25f};
  co_await engine::WaitForSeconds{0.25f};
  // Whole steps from where the bar stands, so 125 frames fill it from 0 with no rounding drift.
  const float from = slider ? slider->value() : 0.f;
  // The test looks at the value before the step: from 0, step 125 starts at 99.2 and sets 100, and
  // step 126 is not taken. The 0.001 margin keeps a rounding error from adding a frame. Without a
  // slider the count runs from 0 for the same number of frames.
  for (int step = 1; from + static_cast<float>(step - 1) * kLoadStep < 100.f - 1e-3f; ++step) {
    co_await engine::EndOfFrame{};
    if (auto* s = slider.get()) s->setValue(from + static_cast<float>(step) * kLoadStep);
  }
  co_await engine::WaitForSeconds{kLoadHold};
  world().LoadScene(kGameScene);
}

// Both the store and the insufficient-coins page lead back to the carousel, whichever page opened
// them. TweenCarSelection resets currentPage on the way, so the next press goes on to the main
// menu.
void MenuControl::BackBtn() {
  if (currentPage == "Car Selection") {
    TweenMenu();
    currentPage = "Menu";
    Show(garage, true);
    Show(MenuCar, true);
    Click();
    ShowCar(currentCar, false);
    HidePage(carSelectionPage);
  } else if (currentPage == "Level Selection") {
    TweenCarSelection();
    Show(garage, true);
    Click();
    ShowCar(currentCar, true);
    HidePage(levelSelectionPage);
  } else if (currentPage == "Store") {
    TweenCarSelection();
    ShowCar(currentCar, true);
    Click();
    HidePage(storePage);
  } else if (currentPage == "InsufficientCoins") {
    TweenCarSelection();
    ShowCar(currentCar, true);
    Click();
    HidePage(InsufPage);
  }
  // "Menu" and "Load Page": nothing, no sound.
}

// The two overlays are tested before BackBtn because it goes by currentPage, which still names the
// page underneath them.
void MenuControl::Cancel() {
  if (exitShown_) {
    ButtonNo();
  } else if (unlockShown_) {
    Click();
    DeTweenUnlockCars();
  } else {
    BackBtn();
  }
}

void MenuControl::ButtonYes() {
  Click();
  engine::Application::Quit();
}

// Refusing to quit ends on the main menu with currentPage set to "Menu", not on the page that was
// named before.
void MenuControl::ButtonNo() {
  Click();
  DeTweenExit();
  TweenMenu();
  Show(garage, true);
}

// ---- carousel ----

void MenuControl::NextCar() {
  // The carousel stops at its ends instead of wrapping: from 10 it moves to 11, and at 11 the call
  // returns without a sound.
  if (currentCar > kCarCount - 1) return;
  currentCar += 1;
  GetCar();
  CheckCar();
  UnlockCarBtn();
  Click();
}

void MenuControl::PrevCar() {
  if (currentCar < 2) return;
  currentCar -= 1;
  GetCar();
  CheckCar();
  UnlockCarBtn();
  Click();
}

void MenuControl::GetCar() {
  // Every car is hidden first, so just the current one can be showing afterwards.
  DisableAllCars();
  const auto i = static_cast<size_t>(currentCar);
  if (currentCar >= 1 && i < Cars.size()) {
    if (auto* car = Cars[i].get()) {
      car->SetActive(true);
      // Raised once above where it rests on the turntable, however often it is visited.
      const glm::vec3 rest = i < carRest_.size() ? carRest_[i] : car->transform()->position();
      // The height is taken from the stored rest position: a car resting at y = 1 stands at 1.5 on
      // each visit, not at 2 on the second.
      car->transform()->setPosition(rest + glm::vec3(0.f, 0.5f, 0.f));
    }
  }
  Show(MenuCar, false);
  if (currentCar >= 1 && static_cast<size_t>(currentCar) < CarNames.size()) {
    SetText(carNameText, CarNames[static_cast<size_t>(currentCar)]);
  }
}

void MenuControl::DisableAllCars() {
  for (size_t i = 1; i < Cars.size(); ++i) Show(Cars[i], false);
}

bool MenuControl::IsOwned(int carouselIndex) const {
  return VehicleCatalogue::Get().IsOwned(VehicleType::Car, VehicleCatalogue::CarouselToIndex(carouselIndex));
}

int MenuControl::RequiredLevel(int carouselIndex) const {
  // A car without an entry counts as needing level 1, which UnlockCarBtn and BuyCar both treat as
  // no requirement.
  if (carouselIndex < 1 || static_cast<size_t>(carouselIndex) >= LevelRequired.size()) return 1;
  return LevelRequired[static_cast<size_t>(carouselIndex)];
}

int MenuControl::Price(int carouselIndex) const {
  if (carouselIndex < 0 || static_cast<size_t>(carouselIndex) >= Prices.size()) return 0;
  return Prices[static_cast<size_t>(carouselIndex)];
}

// Sets price, Buy and Select from ownership alone. It knows nothing of level requirements, so
// callers follow it with UnlockCarBtn.
void MenuControl::CheckCar() {
  SetText(coinsToBuyText, std::to_string(Price(currentCar)));
  Show(CarBuyBtn, false);
  if (IsOwned(currentCar)) {
    SetText(coinsToBuyText, " ");
    Show(CarBuyBtn, false);
    Show(selectButton, true);
  } else {
    Show(CarBuyBtn, true);
    Show(selectButton, false);
  }
  ShowPriceIcon();
}

// Narrows what CheckCar has set: for a car whose level is locked it replaces the price with the
// notice and hides Buy. In the other case it removes only the notice and leaves Buy and the price
// as CheckCar put them.
void MenuControl::UnlockCarBtn() {
  if (currentCar < 1 || currentCar > kCarCount) return;
  const int level = RequiredLevel(currentCar);
  // A car already owned is never held back by its level: its Select stays, with no notice.
  if (level <= 1 || IsOwned(currentCar) || GameData::IsLevelUnlock(level)) {
    Show(CarUnlockButton, false);
    SetText(CarUnlockText, " ");
    ShowPriceIcon();
    return;
  }
  // A car requiring level 7 gets "UNLOCK LEVEL 7 TO BUY THIS CAR" while level 7 is locked and the
  // car is not owned.
  Show(CarUnlockButton, true);
  SetText(CarUnlockText, "UNLOCK LEVEL " + std::to_string(level) + " TO BUY THIS CAR");
  SetText(coinsToBuyText, " ");
  Show(CarBuyBtn, false);
  ShowPriceIcon();
}

void MenuControl::BuyCar() {
  if (currentCar < 1 || currentCar > kCarCount) return;
  // Nothing to buy twice, and nothing before its level is open, whatever buttons show.
  if (IsOwned(currentCar)) return;
  const int level = RequiredLevel(currentCar);
  if (level > 1 && !GameData::IsLevelUnlock(level)) return;
  const int price = Price(currentCar);
  // A balance equal to the price is enough: 5000 coins buy a car priced 5000 and leave 0.
  if (GameData::GetCoins() < price) {
    TweenInsuf();
    return;
  }
  GameData::SetCoins(GameData::GetCoins() - price);
  SetText(currentCoins, std::to_string(GameData::GetCoins()) + " ");
  VehicleCatalogue::Get().MarkOwned(VehicleType::Car, VehicleCatalogue::CarouselToIndex(currentCar));
  // Has to follow MarkOwned, since both calls ask the catalogue again; now they swap Buy for
  // Select and blank the price.
  CheckCar();
  UnlockCarBtn();
  if (auto* s = SoundManager::instance.get()) s->CarUnlockedClip();
  if (auto* fx = carUnlockEffect.get()) fx->Play();
}

// ---- levels ----

void MenuControl::CheckLevel() {
  for (int i = 1; i <= kLevelCount; ++i) {
    const auto at = static_cast<size_t>(i);
    const bool open = GameData::IsLevelUnlock(i);
    if (at < lockImage.size()) {
      if (auto* lock = lockImage[at].get()) {
        // Both markers are shown while the level is locked, unlockimage included, and hidden once
        // it opens. Either list may be shorter than the level count; the levels beyond its end are
        // skipped.
        lock->SetActive(!open);
        lock->setName("level" + std::to_string(i));
      }
    }
    if (at < unlockimage.size()) Show(unlockimage[at], !open);
  }
}

// ---- sound ----

void MenuControl::SoundOnOff() {
  if (GameData::IsSoundOn()) {
    Show(SoundOn, true);
    Show(SoundOff, false);
    engine::AudioListener::setVolume(1.f);
    if (auto* s = SoundManager::instance.get()) s->Menu();
  } else {
    engine::AudioListener::setVolume(0.f);
    Show(SoundOn, false);
    Show(SoundOff, true);
  }
  Click();
}

// Flips the stored setting whatever the id; the id is merely kept for GetSoundType. The store is
// written first because SoundOnOff reads it back.
void MenuControl::SetSound(int id) {
  SoundType = id;
  GameData::SetSoundOnStateTo(GameData::IsSoundOn() ? 0 : 1);
  SoundOnOff();
}

// ---- coins and store ----

void MenuControl::UpdateCurrency() { SetText(currentCoins, std::to_string(GameData::GetCoins())); }

void MenuControl::BtnCoins1() {
  if (auto* s = SoundManager::instance.get()) s->ItemPurchaseClip();
  GrantCoins(kPackCoins[0]);
  // Shows the balance read back from the save, so a grant cut short by the cap in AddCoins is
  // displayed as it was kept.
  SetText(currentCoins, std::to_string(GameData::GetCoins()) + " ");
}

void MenuControl::BtnCoins2() {
  if (auto* s = SoundManager::instance.get()) s->ItemPurchaseClip();
  GrantCoins(kPackCoins[1]);
  SetText(currentCoins, std::to_string(GameData::GetCoins()) + " ");
}

void MenuControl::BtnCoins3() {
  if (auto* s = SoundManager::instance.get()) s->ItemPurchaseClip();
  GrantCoins(kPackCoins[2]);
  SetText(currentCoins, std::to_string(GameData::GetCoins()) + " ");
}

void MenuControl::UnlockAll() {
  // These ranges run past the 11 carousel cars and the 50 levels, and take in index 0 as well.
  for (int i = 0; i < 100; ++i) GameData::SetIsCarUnlock(i, "true");
  // The garage's key family as well, so every car is owned wherever it is asked about.
  const VehicleCatalogue& cars = VehicleCatalogue::Get();
  for (int i = 0; i < cars.Count(VehicleType::Car); ++i) cars.MarkOwned(VehicleType::Car, i);
  for (int i = 0; i < 200; ++i) GameData::SetIsLevelUnlock(i, "true");
  // The markers do not follow the save by themselves, so the car buttons and the level locks are
  // refreshed here.
  CheckCar();
  UnlockCarBtn();
  CheckLevel();
}

void MenuControl::UnlockAllCars() {
  if (auto* s = SoundManager::instance.get()) s->CarUnlockedClip();
}

void MenuControl::UnlockAllLevels() {
  if (auto* s = SoundManager::instance.get()) s->CarUnlockedClip();
}

void MenuControl::WatchVideoFor(const std::string& reward) {
  // Recorded before the ad is requested, because OnCallBackVideo decides by this word whether to
  // pay.
  rewardType = reward;
  if (auto* ads = AdController::instance.get()) ads->ShowRewardAd(CallBacksController::kMenuControl);
}

void MenuControl::OnCallBackVideo() {
  if (rewardType != kVideoReward) return;
  // Cleared before paying, so a second callback for the same request grants nothing: 200 coins
  // become 700 once, not 1200.
  rewardType.clear();
  GrantCoins(kVideoCoins);
  UpdateCurrency();
}

void MenuControl::ButtonRate() { engine::Application::OpenURL(storePagePrefix + applicationId); }

void MenuControl::ButtonMoreGames() { engine::Application::OpenURL(developerPage); }

}  // namespace game
