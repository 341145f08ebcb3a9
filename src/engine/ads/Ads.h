#pragma once
// The ad SDK the game talks to: starting it, test devices, consent, full-screen ads
// (interstitial, rewarded, rewarded interstitial, app-open), banner views and a main-thread
// queue. Answers arrive as a mobile SDK's do: later, from the network's own thread, or on the
// main thread through the queue when MobileAds::SetRaiseAdEventsOnMainThread(true) was set.
//
// The calls go to the installed network (AdNetwork::Install); without one, loads and starts
// answer with an error or no status, the consent service reports consent as not required, and
// nothing is ever shown.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ads {

using Clock = std::chrono::system_clock;

// The SDK's published test units, one per format: they always fill (at the fill rate) and
// serve ads labelled "Test Ad".
struct TestUnits {
  static constexpr const char* kAppOpen = "baymark-test/app-open";
  static constexpr const char* kInterstitial = "baymark-test/interstitial";
  static constexpr const char* kRewardedInterstitial = "baymark-test/rewarded-interstitial";
  static constexpr const char* kBanner = "baymark-test/banner";
  static constexpr const char* kRewarded = "baymark-test/rewarded";
  static constexpr const char* kNative = "baymark-test/native";
  static bool IsTestUnit(const std::string& unitId);
};


struct AdError {
  int code = 0;
  std::string message;
  std::string ToString() const;
};

struct ResponseInfo {
  std::string responseId;
  std::string adapter;
  std::string ToString() const;
};

// What an impression earned: value in micro-units of the currency.
struct AdValue {
  int64_t value = 0;
  std::string currencyCode;
};

struct Reward {
  double amount = 0.0;
  std::string type;
};

struct AdRequest {
  std::map<std::string, std::string> extras;  // e.g. "collapsible" = "bottom"
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* PositionName(AdPosition p);

struct AdSize {
  int width = 320;
  int height = 50;
  bool adaptive = false;  // height chosen by the network for the width
  static AdSize Banner() { return {320, 50, false}; }
  static AdSize MediumRectangle() { return {300, 250, false}; }
  static constexpr int kFullWidth = -1;
  // The anchored adaptive size for the current orientation (kFullWidth: the screen's width).
  static AdSize AnchoredAdaptive(int width) { return {width, 0, true}; }
};

enum class ScreenOrientation { Landscape, Portrait };

enum class AdapterState { NotReady, Ready };
const char* AdapterStateName(AdapterState s);
struct AdapterStatus {
  AdapterState state = AdapterState::NotReady;
  std::string description;
};
struct InitializationStatus {
  std::map<std::string, AdapterStatus> adapters;
};

struct RequestConfiguration {
  std::vector<std::string> testDeviceIds;
};

enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial, AppOpen, Banner };
const char* FormatName(AdFormat f);

// Events every ad raises. Set the handlers right after the ad is loaded.
struct AdEvents {
  std::function<void(AdValue)> OnAdPaid;
  std::function<void()> OnAdImpressionRecorded;
  std::function<void()> OnAdClicked;
  std::function<void()> OnAdFullScreenContentOpened;
  std::function<void()> OnAdFullScreenContentClosed;
  std::function<void(AdError)> OnAdFullScreenContentFailed;
};

class AdNetwork;

// One loaded full-screen ad. It can be shown once; Destroy releases it.
class FullScreenAd : public AdEvents, public std::enable_shared_from_this<FullScreenAd> {
 public:
  FullScreenAd(AdFormat format, std::string unitId, uint64_t id);
  virtual ~FullScreenAd() = default;
  AdFormat format() const { return format_; }
  const std::string& unitId() const { return unitId_; }
  uint64_t id() const { return id_; }
  bool CanShowAd() const;
  void Destroy();
  bool destroyed() const { return destroyed_; }
  std::optional<ResponseInfo> GetResponseInfo() const { return response_; }

 protected:
  void ShowWith(std::function<void(Reward)> onReward);

 private:
  friend class AdNetwork;
  AdFormat format_;
  std::string unitId_;
  uint64_t id_;
  bool destroyed_ = false;
  bool used_ = false;
  std::optional<ResponseInfo> response_;
};

class InterstitialAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
  static void Load(const std::string& unitId, const AdRequest& request, LoadCallback callback);
  void Show() { ShowWith(nullptr); }
};

class RewardedAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;
  static void Load(const std::string& unitId, const AdRequest& request, LoadCallback callback);
  // The reward is earned when the video has played to its end, while it is still on screen.
  void Show(std::function<void(Reward)> onReward) { ShowWith(std::move(onReward)); }
};

class RewardedInterstitialAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  using LoadCallback = std::function<void(std::shared_ptr<RewardedInterstitialAd>, std::optional<AdError>)>;
  static void Load(const std::string& unitId, const AdRequest& request, LoadCallback callback);
  void Show(std::function<void(Reward)> onReward) { ShowWith(std::move(onReward)); }
};

class AppOpenAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;
  static void Load(const std::string& unitId, ScreenOrientation orientation, const AdRequest& request,
                   LoadCallback callback);
  void Show() { ShowWith(nullptr); }
};

// A banner at a size and a place of the screen; it is displayed once it has loaded, until
// hidden or destroyed.
class BannerView : public AdEvents {
 public:
  BannerView(std::string unitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  std::function<void()> OnBannerAdLoaded;
  std::function<void(AdError)> OnBannerAdLoadFailed;

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();
  std::optional<ResponseInfo> GetResponseInfo() const { return response_; }

  const std::string& unitId() const { return unitId_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  uint64_t id() const { return id_; }
  bool destroyed() const { return destroyed_; }

 private:
  friend class AdNetwork;
  std::string unitId_;
  AdSize size_;
  AdPosition position_;
  uint64_t id_;
  bool destroyed_ = false;
  std::optional<ResponseInfo> response_;
  std::shared_ptr<bool> alive_;
  uint64_t network_ = 0;  // serial of the network it was made on; calls go there while it is installed
  AdNetwork* network() const;
};

class MobileAds {
 public:
  // True: every answer and event runs on the main thread (posted to MainThread).
  static void SetRaiseAdEventsOnMainThread(bool on);
  // The callback gets the adapters' states, or none when the start failed.
  static void Initialize(std::function<void(std::optional<InitializationStatus>)> onComplete);
  static void SetRequestConfiguration(const RequestConfiguration& config);
  static RequestConfiguration GetRequestConfiguration();
  // The local date and time as the SDK counts it (the network's clock; the system's without one).
  static Clock::time_point Now();
};

// The consent service.
enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };
enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
  DebugGeography debugGeography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  std::optional<ConsentDebugSettings> debugSettings;
};

struct FormError {
  int errorCode = 0;
  std::string message;
};

class ConsentInformation {
 public:
  static void Update(const ConsentRequestParameters& request, std::function<void(std::optional<FormError>)> onUpdated);
  static void Reset();
  static ConsentStatus GetConsentStatus();
  static PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus();
  // Whether ads may be requested: consent obtained, or not required.
  static bool CanRequestAds();
};

class ConsentForm {
 public:
  // Shows the consent dialog when consent is required; the callback runs when it is dismissed
  // or at once when it is not needed.
  static void LoadAndShowConsentFormIfRequired(std::function<void(std::optional<FormError>)> onDismissed);
  // The dialog again whatever was answered before, while privacy options are required (an
  // error otherwise), so that a player can change the choice.
  static void ShowPrivacyOptionsForm(std::function<void(std::optional<FormError>)> onDismissed);
};

// Actions posted from any thread, run on the main thread at the start of the next frame.
class MainThread {
 public:
  static void Post(std::function<void()> action);
  // Runs what was posted before this call (what these actions post waits for the next run).
  // Returns how many ran.
  static size_t RunPending();
  static size_t pending();
  static void Clear();
};

}  // namespace engine::ads
