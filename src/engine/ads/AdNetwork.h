#pragma once
// The simulated ad network behind the SDK of Ads.h: it fills loads after a latency at a fill
// rate, serves test ads on its own test units, plays full-screen ads with a countdown and a
// close button, places banners, and runs a consent dialog when consent is required. Its
// behaviour comes from AdNetworkSettings (a settings file and command-line flags).
//
// Answers (loads, the start, consent updates) are delivered by the network's own thread when
// they are due; Pump, called on the main thread once a frame, hands the due ones over and
// waits until they are delivered, so a run with the same clock gives the same answers in the
// same frames. Everything else runs on the main thread.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/Ads.h"

namespace engine::ads {

struct AdNetworkSettings {
  double fillRate = 1.0;             // share of loads answered with an ad (0..1)
  double loadLatency = 0.5;          // seconds from a request to its answer
  int failNextLoads = 0;             // the next N loads fail
  int failNextOpens = 0;             // the next N shows fail to open
  bool consentRequired = true;       // the player's region asks for consent
  bool startWithoutStatus = false;   // the start answers without an initialisation status
  double videoSeconds = 5.0;         // a rewarded video's length
  double closeAfterSeconds = 3.0;    // an interstitial's or app-open ad's wait before its close button
  uint32_t seed = 1;                 // fill-rate draws
  std::string deviceId = "4F1C9E2A7B3D8E6F0A1B2C3D4E5F6A7B";  // this device's id as the network hashes it
  std::vector<std::string> liveUnits;  // production units the network serves besides its test units

  // Reads a settings file; a missing field keeps its default. Throws std::runtime_error
  // naming the file, the field and what is wrong.
  static AdNetworkSettings FromFile(const std::filesystem::path& file);
  // Applies one command-line style setting ("fill-rate", "latency", "fail-loads",
  // "fail-opens", "consent" = required|not-required, "init-status" = yes|no); false with a
  // reason when the name or value is wrong.
  bool Set(const std::string& name, const std::string& value, std::string& why);
};

// The network's clock: local date and time. Tests and headless runs set it.
class AdClock {
 public:
  virtual ~AdClock() = default;
  virtual Clock::time_point Now() const = 0;
};

// A clock that moves only when told (tests, and the frame clock of a run).
class ManualClock : public AdClock {
 public:
  explicit ManualClock(Clock::time_point start = Clock::time_point{}) : now_(start) {}
  Clock::time_point Now() const override { return now_; }
  void Set(Clock::time_point t) { now_ = t; }
  void Advance(std::chrono::duration<double> d) { now_ += std::chrono::duration_cast<Clock::duration>(d); }

 private:
  Clock::time_point now_;
};

class AdNetwork {
 public:
  AdNetwork(AdNetworkSettings settings, const AdClock& clock);
  ~AdNetwork();
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  // The network the SDK calls go to (one per process; nullptr: none).
  static void Install(AdNetwork* network);
  static AdNetwork* installed();
  // Different for every network of the process, even one made where an earlier one was.
  uint64_t serial() const { return serial_; }

  // Main thread, once a frame: delivers the answers that are due and runs the countdown of
  // the ad on screen (the reward of a video watched to its end).
  void Pump();

  AdNetworkSettings& settings() { return settings_; }
  const AdClock& clock() const { return clock_; }
  bool raisesOnMainThread() const { return raiseOnMainThread_; }

  // Requests so far, by format (loads of banner views count as Banner).
  int loadsRequested(AdFormat f) const;
  size_t answersPending() const { return pending_.size(); }

  // The full-screen ad on screen.
  struct Showing {
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    std::string label;        // "Test Ad" or "Ad"
    double secondsLeft = 0;   // of the video, or until the close button appears
    bool closable = false;
    bool rewardEarned = false;
  };
  std::optional<Showing> showing() const;
  // The player closes the ad on screen: false (nothing happens) when there is none or its
  // close button is not there yet. A rewarded video closed before its end earns nothing.
  bool CloseShowing();
  // The ad on screen plays to its end at once: the video's reward, the close button.
  bool WatchToEnd();

  struct Banner {
    uint64_t id = 0;
    std::string unitId;
    AdSize size;
    AdPosition position = AdPosition::Top;
    std::map<std::string, std::string> extras;
    bool loaded = false;
    bool hidden = false;
    bool visible() const { return loaded && !hidden; }
  };
  // Banner views that exist (created and not destroyed), in creation order.
  std::vector<Banner> banners() const;

  // The consent dialog.
  bool consentDialogShown() const { return consentDialog_.has_value(); }
  // The player's answer; false when no dialog is shown.
  bool AnswerConsent(bool accept);
  ConsentStatus consentStatus() const { return consentStatus_; }

  // What the SDK calls do (Ads.cpp forwards to these).
  void SetRaiseOnMainThread(bool on) { raiseOnMainThread_ = on; }
  void Initialize(std::function<void(std::optional<InitializationStatus>)> onComplete);
  void SetRequestConfiguration(const RequestConfiguration& c) { config_ = c; }
  const RequestConfiguration& requestConfiguration() const { return config_; }
  void LoadFullScreen(AdFormat format, const std::string& unitId, const AdRequest& request,
                      std::function<std::shared_ptr<FullScreenAd>(uint64_t id)> make,
                      std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)> answer);
  bool CanShow(const FullScreenAd& ad) const;
  void Show(FullScreenAd& ad, std::function<void(Reward)> onReward);
  void RegisterBanner(BannerView& view);
  void LoadBanner(BannerView& view, const AdRequest& request);
  void SetBannerVisible(const BannerView& view, bool visible);
  void ForgetBanner(const BannerView& view);
  void UpdateConsent(const ConsentRequestParameters& request, std::function<void(std::optional<FormError>)> onUpdated);
  void ResetConsent();
  PrivacyOptionsRequirementStatus privacyOptionsRequirement() const { return privacy_; }
  bool canRequestAds() const;
  void LoadAndShowConsentFormIfRequired(std::function<void(std::optional<FormError>)> onDismissed);
  void ShowPrivacyOptionsForm(std::function<void(std::optional<FormError>)> onDismissed);

  // Runs an SDK callback the way the SDK raises it: posted to the main thread when told so,
  // else where it is called from.
  void Raise(std::function<void()> callback);
  uint64_t NextId() { return nextId_++; }
  // "Test Ad" for a test unit or on a registered test device, else "Ad".
  std::string LabelFor(const std::string& unitId) const;

 private:
  struct Answer {
    Clock::time_point due;
    uint64_t order;
    std::function<void()> deliver;  // runs on the network's thread
  };
  struct ShowState {
    std::shared_ptr<FullScreenAd> ad;
    Showing info;
    Clock::time_point started;
    std::function<void(Reward)> onReward;
  };

  void Schedule(std::function<void()> deliver);
  std::optional<AdError> Decide(AdFormat format, const std::string& unitId);
  ResponseInfo ResponseFor(uint64_t id) const;
  void Worker();
  void RaiseEvent(const std::shared_ptr<FullScreenAd>& ad, std::function<void(FullScreenAd&)> fn);
  void Tick();

  AdNetworkSettings settings_;
  const AdClock& clock_;
  bool raiseOnMainThread_ = false;
  RequestConfiguration config_;
  std::mt19937 rng_;
  uint64_t nextId_ = 1;
  uint64_t serial_;
  uint64_t nextOrder_ = 0;
  std::vector<Answer> pending_;
  std::map<AdFormat, int> loads_;
  std::optional<ShowState> showing_;
  std::map<uint64_t, Banner> banners_;
  std::map<uint64_t, BannerView*> bannerViews_;
  ConsentStatus consentStatus_ = ConsentStatus::Unknown;
  bool consentAccepted_ = false;
  PrivacyOptionsRequirementStatus privacy_ = PrivacyOptionsRequirementStatus::Unknown;
  std::optional<std::function<void(std::optional<FormError>)>> consentDialog_;

  // The network's thread and the batch it delivers.
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<std::function<void()>> batch_;
  bool busy_ = false;
  bool stop_ = false;
};

}  // namespace engine::ads
