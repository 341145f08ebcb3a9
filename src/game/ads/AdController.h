#pragma once
// The ad facade: the one object the game talks to about ads. It lives in the first scene,
// survives every later load, and loads build index 1 three seconds after it starts. Each
// operation forwards to the ad manager (AdmobManager) when a live one exists and returns
// quietly otherwise (ShowRewardAd still records who asked).
#include <string>

#include "engine/ads/Ads.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class AdController : public engine::Component {
 public:
  // The ad network's own test units, used until release ids are filled in.
  static constexpr const char* kTestAppOpenId = engine::ads::TestUnits::kAppOpen;
  static constexpr const char* kTestInterstitialId = engine::ads::TestUnits::kInterstitial;
  static constexpr const char* kTestRewardedInterstitialId = engine::ads::TestUnits::kRewardedInterstitial;
  static constexpr const char* kTestBannerId = engine::ads::TestUnits::kBanner;
  static constexpr const char* kTestRewardId = engine::ads::TestUnits::kRewarded;
  static constexpr const char* kTestNativeId = engine::ads::TestUnits::kNative;

  static engine::Ref<AdController> instance;

  // Seconds from the facade's start to the load of build index 1.
  static constexpr float kFirstSceneDelay = 3.f;
  // False for a development run that jumps straight into a scene: no later pull to the menu.
  bool loadsFirstSceneAfterStart = true;

  std::string appOpenId = kTestAppOpenId;
  std::string adMobInterstitialId = kTestInterstitialId;
  std::string adMobRewardedInterstitialId = kTestRewardedInterstitialId;
  std::string adMobBannerId = kTestBannerId;
  std::string adMobMediumBannerId = kTestBannerId;
  std::string adMobAdaptiveBannerId = kTestBannerId;
  std::string adMobTopRightBannerId = kTestBannerId;
  std::string adMobCollapsibleBannerId = kTestBannerId;
  std::string adMobRewardId = kTestRewardId;
  std::string nativeAdId = kTestNativeId;
  bool useTestAds = true;
  std::string appOpenTestId = kTestAppOpenId;
  std::string adMobInterstitialTestId = kTestInterstitialId;
  std::string adMobRewardedInterstitialTestId = kTestRewardedInterstitialId;
  std::string adMobBannerTestId = kTestBannerId;
  std::string adMobMediumBannerTestId = kTestBannerId;
  std::string adMobAdaptiveBannerTestId = kTestBannerId;
  std::string adMobTopRightBannerTestId = kTestBannerId;
  std::string adMobCollapsibleBannerTestId = kTestBannerId;
  std::string adMobRewardTestId = kTestRewardId;
  std::string nativeAdTestId = kTestNativeId;
  // Who asked for the rewarded video now playing: 1 the level's game manager, 2 the menu.
  int rewardType = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool pause) override;

  void LoadInterstitialAd();
  void ShowInterstitialAd();
  void LoadRewardlAd();
  void ShowRewardAd(int count);
  void LoadBannerAd();
  void ShowBannerAd();
  void HideBannerAd();
  void DestroyBannerAd();
  void LoadMediumBannerAd();
  void ShowMediumBannerAd();
  void HideMediumBannerAd();
  void DestroyMediumBannerAd();
  void ShowTopRightBannerAd();
  void HideTopRightBannerAd();
  void LoadAdaptiveBannerAd();
  void HideAdaptiveBannerAd();
  void DestroyAdaptiveBannerAd();
  void LoadCollapsibleBannerAd();
  void ShowAppOpenAd();
  void RequestAppOpen();
  void ShowAppOpen();
  void LoadRewardedInterstitialAd();
  void ShowRewardedInterstitialAd();
  // Loads the scene with build index 1 (scheduled by name three seconds after start).
  void LoadSceneWithDelay();
  // Schedules LoadSceneWithDelay kFirstSceneDelay from now (again, when the start scene is
  // entered a second time). Any scene load before then drops it, so whoever loaded a scene in
  // the meantime is not overruled.
  void ScheduleFirstSceneLoad();

  // Requests the facade has been asked to pass on since it started, with a manager or not.
  int interstitialRequests() const { return interstitialRequests_; }
  int rewardRequests() const { return rewardRequests_; }

 private:
  int interstitialRequests_ = 0;
  int rewardRequests_ = 0;
  int scenesLoadedWhenScheduled_ = 0;
};

}  // namespace game
