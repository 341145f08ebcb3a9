/*
 * Forwards the game's ad calls to AdmobManager and runs the delayed load that leaves the first
 * scene. Start publishes the object in `instance`, keeps it across scene loads and may schedule
 * that load; OnDestroy withdraws it. Each ad call looks the manager up afresh, so one that starts
 * later is picked up by the next call. The only ad it shows unasked is the app-open ad, on return
 * from a pause.
 */
#include "game/ads/AdController.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ads/AdmobManager.h"

namespace game {

engine::Ref<AdController> AdController::instance;

void AdController::Awake() {
  // The timer acts only if the scene count still equals the one noted when it was set. Noted 1 and
  // still 1: build index 1 loads. Another load in between makes it 2, and nothing happens.
  RegisterInvoke("LoadSceneWithDelay", [this] {
    if (world().scenesLoaded() == scenesLoadedWhenScheduled_) LoadSceneWithDelay();
  });
}

void AdController::Start() {
  instance = this;
  gameObject()->DontDestroyOnLoad();
  if (loadsFirstSceneAfterStart) ScheduleFirstSceneLoad();
}

void AdController::ScheduleFirstSceneLoad() {
  scenesLoadedWhenScheduled_ = world().scenesLoaded();
  // Drops a timer still running, so a second call restarts the wait instead of leaving two loads
  // pending.
  CancelInvoke("LoadSceneWithDelay");
  Invoke("LoadSceneWithDelay", kFirstSceneDelay);
}

void AdController::OnDestroy() {
  // A newer facade may have taken over `instance` in its Start; only the current holder clears it.
  if (instance.get() == this) instance.reset();
}

void AdController::OnApplicationPause(bool pause) {
  if (!pause) ShowAppOpenAd();
  engine::Log::Info(std::string("On Application Pause ") + (pause ? "True" : "False"));
}

namespace {
// The live ad manager, or nullptr: without one every operation is a silent no-op.
AdmobManager* Manager() { return AdmobManager::instance.get(); }
}  // namespace

void AdController::LoadInterstitialAd() {
  if (auto* m = Manager()) m->LoadInterstitialAd();
}
void AdController::ShowInterstitialAd() {
  ++interstitialRequests_;
  if (auto* m = Manager()) m->ShowInterstitialAd();
}
void AdController::LoadRewardlAd() {
  if (auto* m = Manager()) m->LoadRewardAd();
}
// rewardType has to be set before the manager is called: AdmobManager::ShowRewardAd reads it to
// take the ticket for the asking screen.
void AdController::ShowRewardAd(int count) {
  rewardType = count;  // recorded even with no manager, so a later grant still routes
  ++rewardRequests_;
  if (auto* m = Manager()) m->ShowRewardAd();
}
void AdController::LoadBannerAd() {
  if (auto* m = Manager()) m->LoadBannerAd();
}
void AdController::ShowBannerAd() {
  if (auto* m = Manager()) m->ShowBanner();
}
void AdController::HideBannerAd() {
  if (auto* m = Manager()) m->HideBannerAd();
}
void AdController::DestroyBannerAd() {
  if (auto* m = Manager()) m->DestroyBannerAd();
}
void AdController::LoadMediumBannerAd() {
  if (auto* m = Manager()) m->LoadMediumBannerAd();
}
void AdController::ShowMediumBannerAd() {
  if (auto* m = Manager()) m->ShowMediumBanner();
}
void AdController::HideMediumBannerAd() {
  if (auto* m = Manager()) m->HideMediumBannerAd();
}
void AdController::DestroyMediumBannerAd() {
  if (auto* m = Manager()) m->DestroyMediumBannerAd();
}
void AdController::ShowTopRightBannerAd() {
  if (auto* m = Manager()) m->ShowTopRightBanner();
}
void AdController::HideTopRightBannerAd() {
  if (auto* m = Manager()) m->HideTopRightBannerAd();
}
void AdController::LoadAdaptiveBannerAd() {
  if (auto* m = Manager()) m->RequestAdaptiveBanner();
}
void AdController::HideAdaptiveBannerAd() {
  if (auto* m = Manager()) m->HideAdaptiveBanner();
}
void AdController::DestroyAdaptiveBannerAd() {
  if (auto* m = Manager()) m->DestroyAdaptiveBanner();
}
void AdController::LoadCollapsibleBannerAd() {
  if (auto* m = Manager()) m->LoadCollapsiveBannerAd();
}
void AdController::ShowAppOpenAd() {
  if (auto* m = Manager()) m->ShowAppOpenAd();
}
void AdController::RequestAppOpen() {
  if (auto* m = Manager()) m->LoadAppOpenAd();
}
void AdController::ShowAppOpen() { ShowAppOpenAd(); }
void AdController::LoadRewardedInterstitialAd() {
  if (auto* m = Manager()) m->LoadRewardedInterstitialAd();
}
void AdController::ShowRewardedInterstitialAd() {
  if (auto* m = Manager()) m->ShowRewardedInterstitialAd();
}

void AdController::LoadSceneWithDelay() { world().LoadScene(1); }

}  // namespace game
