#pragma once
// The one component that talks to the ad SDK: it starts it, asks for consent, and keeps one
// ad per format (interstitial, rewarded video, rewarded interstitial, app-open, four banner
// views and the collapsible banner); it loads, shows, hides and destroys them, logs every
// event and reloads the full-screen formats after they close. The game reaches it only
// through the facade AdController, whose unit ids and useTestAds it reads; a rewarded video's
// reward goes to the reward router CallBacksController once the video has closed.
//
// Beyond the plain SDK flow it keeps these rules: no ad is requested until consent allows it;
// debug consent settings and test devices are used only with test ads; a failed load or SDK
// start is tried again after 2, 4, 8 ... up to 64 seconds; reloads and the showing flags run
// on real time, so a paused game does not hold them; a reward is granted when its video
// closes, to the screen that asked for it, and only that once.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/Ads.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ads/CallBacksController.h"

namespace engine {
class Button;
}

namespace game {

class AdController;

class AdmobManager : public engine::Component {
 public:
  static engine::Ref<AdmobManager> instance;

  engine::Ref<AdController> adController;
  engine::Ref<engine::Button> _privacyButton;  // no operation reads it
  static std::optional<bool> _isInitialized;
  std::shared_ptr<engine::ads::InterstitialAd> _interstitialAd;
  std::shared_ptr<engine::ads::RewardedAd> _rewardedAd;
  std::unique_ptr<engine::ads::BannerView> _bannerView;
  std::unique_ptr<engine::ads::BannerView> _mediumBannerView;
  std::unique_ptr<engine::ads::BannerView> _adaptiveBannerView;
  std::unique_ptr<engine::ads::BannerView> _topRightBannerView;
  const std::chrono::hours TIMEOUT{4};
  engine::ads::Clock::time_point _expireTime{};
  std::shared_ptr<engine::ads::AppOpenAd> _appOpenAd;
  bool isInterstitialIsShowing = false;
  bool isRewardAdIsShowing = false;
  std::shared_ptr<engine::ads::RewardedInterstitialAd> _rewardedInterstitialAd;
  // Held so that the next request replaces it instead of adding a view.
  std::unique_ptr<engine::ads::BannerView> _collapsibleBannerView;

  // Devices the network treats as test devices (with test ads only), and the one the consent
  // requests name for their debug settings.
  std::vector<std::string> testDeviceIds = {"4F1C9E2A7B3D8E6F0A1B2C3D4E5F6A7B", "9A8B7C6D5E4F30211203F4E5D6C7B8A9",
                                            "3b0e6c1a-7d2f-4e8a-9c5b-1f6d2e7a8b90"};
  std::string consentTestDeviceId = "4F1C9E2A7B3D8E6F0A1B2C3D4E5F6A7B";

  // Retries of a failed load or start wait 2 s, then twice as long each time, at most this.
  static constexpr float kRetryFirst = 2.f;
  static constexpr float kRetryLongest = 64.f;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Start-up and consent.
  void InitializeGoogleMobileAds();
  void OnConsentInfoUpdated(std::optional<engine::ads::FormError> error);
  void ShowPrivacyOptionsForm();
  void AddTestDevicesList();

  // Interstitial.
  void LoadInterstitialAd();
  void ShowInterstitialAd();
  void DestroyInterstitialAd();
  void LogInterstitialResponseInfo();
  void RegisterInterstitialEventHandlers(engine::ads::InterstitialAd& ad);

  // Rewarded video.
  void LoadRewardAd();
  bool isRewardLoaded() const;
  void ShowRewardAd();
  void DestroyRewardAd();
  void LogRewardResponseInfo();
  void RegisterRewardEventHandlers(engine::ads::RewardedAd& ad);

  // Standard banner.
  void CreateBannerView();
  void LoadBannerAd();
  void ShowBanner();
  void ShowBannerAd();
  void HideBannerAd();
  void DestroyBannerAd();
  void LogBannerResponseInfo();
  void ListenToBannerAdEvents();

  // Medium banner.
  void CreateMediumBannerView();
  void LoadMediumBannerAd();
  void ShowMediumBanner();
  void ShowMediumBannerAd();
  void HideMediumBannerAd();
  void DestroyMediumBannerAd();
  void LogMediumBannerResponseInfo();
  void ListenToMediumBannerAdEvents();

  // Adaptive banner.
  void RequestAdaptiveBanner();
  void OnAdaptiveBannerAdLoaded();
  void OnAdaptiveBannerAdLoadFailed(const engine::ads::AdError& error);
  void HideAdaptiveBanner();
  void DestroyAdaptiveBanner();

  // Top-right banner.
  void CreateTopRightBannerView();
  void LoadTopRightBannerAd();
  void ShowTopRightBanner();
  void ShowTopRightBannerAd();
  void HideTopRightBannerAd();
  void DestroyTopRightBannerAd();
  void LogTopRightBannerResponseInfo();
  void ListenToTopRightBannerAdEvents();

  // Collapsible banner.
  void LoadCollapsiveBannerAd();

  // App-open.
  void LoadAppOpenAd();
  void ShowAppOpenAd();
  void DestroyAppOpenAd();
  void LogResponseInfo();
  void OnAppStateChanged(const std::string& state);
  void RegisterAppOpenEventHandlers(engine::ads::AppOpenAd& ad);

  // Rewarded interstitial.
  void LoadRewardedInterstitialAd();
  void ShowRewardedInterstitialAd();
  void DestroyRewardedInterstitialAd();
  void LogResponseRewardedInterstitialInfo();
  void RegisterRewardedInterstitialEventHandlers(engine::ads::RewardedInterstitialAd& ad);

  // Flag resets scheduled by name.
  void IsInterstitialShown();
  void IsRewardShown();

  // What the manager waits for: the first loads (until consent allows them), a reward (its
  // video still on screen or not yet reported), and the retries under way.
  bool firstAdsWaiting() const { return firstAdsWaiting_; }
  bool rewardPending() const { return reward_.has_value(); }
  float retryDelay(const std::string& name) const;

 private:
  struct BannerKind;
  static const BannerKind kStandardBanner, kMediumBanner, kTopRightBanner;
  void CreateView(const BannerKind& k, std::unique_ptr<engine::ads::BannerView>& view, const std::string& unit);
  void LoadView(const BannerKind& k, std::unique_ptr<engine::ads::BannerView>& view, void (AdmobManager::*create)());
  void ShowViewPosted(const BannerKind& k, std::unique_ptr<engine::ads::BannerView>& view, void (AdmobManager::*load)());
  void ShowViewAtCall(const BannerKind& k, std::unique_ptr<engine::ads::BannerView>& view);
  void HideView(const BannerKind& k, std::unique_ptr<engine::ads::BannerView>& view);
  void DestroyView(const BannerKind& k, std::unique_ptr<engine::ads::BannerView>& view);
  void LogViewResponse(const std::unique_ptr<engine::ads::BannerView>& view);
  void ListenTo(const BannerKind& k, std::unique_ptr<engine::ads::BannerView>& view);

  struct PendingReward {
    CallBacksController::RewardTicket ticket;
    bool earned = false;
    bool closed = false;
  };

  // Runs `f` on the main thread at the next frame, if this manager still lives then.
  void Post(std::function<void()> f);
  // Wraps an SDK callback so that it does nothing once this manager is gone.
  template <class F>
  auto Guarded(F f);
  std::string UnitId(const std::string& production, const std::string& test) const;
  // False, with a log line, while consent does not allow ad requests.
  bool MayRequestAds(const char* what);
  void LoadFirstAds();
  engine::ads::ConsentRequestParameters ConsentRequest() const;
  // A failed load or start: try `name` again after the next back-off delay.
  void RetryLater(const std::string& name);
  void Succeeded(const std::string& name);
  void GrantRewardIfDone();

  bool firstAdsWaiting_ = false;
  bool firstAdsRequested_ = false;
  std::optional<PendingReward> reward_;
  std::vector<std::pair<std::string, float>> retries_;
  // Answers to older requests than the latest are dropped.
  uint64_t interstitialRequest_ = 0, rewardRequest_ = 0, appOpenRequest_ = 0, rewardedInterstitialRequest_ = 0;
};

}  // namespace game
