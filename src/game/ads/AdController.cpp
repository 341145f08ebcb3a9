#include "game/ads/AdController.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace game {

engine::Ref<AdController> AdController::instance;

void AdController::Awake() {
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
  CancelInvoke("LoadSceneWithDelay");
  Invoke("LoadSceneWithDelay", kFirstSceneDelay);
}

void AdController::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void AdController::OnApplicationPause(bool pause) {
  if (!pause) ShowAppOpenAd();
  engine::Log::Info(std::string("On Application Pause ") + (pause ? "True" : "False"));
}

// No ad manager is part of the game yet: each operation below is where it forwards to one.
// Without a manager the facade is silent by design, like a build with ads switched off.
void AdController::LoadInterstitialAd() {}
void AdController::ShowInterstitialAd() { ++interstitialRequests_; }
void AdController::LoadRewardlAd() {}
void AdController::ShowRewardAd(int count) {
  rewardType = count;  // recorded even with no manager, so a later grant still routes
  ++rewardRequests_;
}
void AdController::LoadBannerAd() {}
void AdController::ShowBannerAd() {}
void AdController::HideBannerAd() {}
void AdController::DestroyBannerAd() {}
void AdController::LoadMediumBannerAd() {}
void AdController::ShowMediumBannerAd() {}
void AdController::HideMediumBannerAd() {}
void AdController::DestroyMediumBannerAd() {}
void AdController::ShowTopRightBannerAd() {}
void AdController::HideTopRightBannerAd() {}
void AdController::LoadAdaptiveBannerAd() {}
void AdController::HideAdaptiveBannerAd() {}
void AdController::DestroyAdaptiveBannerAd() {}
void AdController::LoadCollapsibleBannerAd() {}
void AdController::ShowAppOpenAd() {}
void AdController::RequestAppOpen() {}
void AdController::ShowAppOpen() { ShowAppOpenAd(); }
void AdController::LoadRewardedInterstitialAd() {}
void AdController::ShowRewardedInterstitialAd() {}

void AdController::LoadSceneWithDelay() { world().LoadScene(1); }

}  // namespace game
