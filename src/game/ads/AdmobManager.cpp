/*
 * Loads, shows and replaces the game's ads through engine::ads, asking for consent before each
 * request. Start sets off the SDK and the consent update side by side, and whichever ends last
 * leads to the first loads. A loaded interstitial, rewarded or app-open ad is held until shown,
 * then loaded anew after it closes or fails to open; failed loads come back through RetryLater
 * with growing waits. The three plain banners share one set of helpers driven by a table of
 * differences. SDK callbacks and queued tasks are wrapped by Guarded, so they do nothing once the
 * manager is gone.
 */
#include "game/ads/AdmobManager.h"

#include <algorithm>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ads/AdController.h"

namespace game {

namespace ads = engine::ads;

engine::Ref<AdmobManager> AdmobManager::instance;
// Static, so it outlasts a single manager. Empty means no start is under way or done, false means
// one is running, true means it finished. Any value blocks another start, which is why a failed
// start has to empty it.
std::optional<bool> AdmobManager::_isInitialized;

namespace {

// Timer names. Awake registers a method under each, and the first four also key the waits in
// retries_, so RetryLater can schedule a method knowing only its name.
constexpr const char* kStartSdk = "InitializeGoogleMobileAds";
constexpr const char* kLoadInterstitial = "LoadInterstitialAd";
constexpr const char* kLoadReward = "LoadRewardAd";
constexpr const char* kLoadAppOpen = "LoadAppOpenAd";
constexpr const char* kInterstitialShown = "IsInterstitialShown";
constexpr const char* kRewardShown = "IsRewardShown";

// Stream formatting drops trailing zeros: 5.0 prints as 5 and 2.5 as 2.5, where std::to_string
// would give 5.000000. Six significant digits are kept, so 1234567 becomes 1.23457e+06.
std::string Num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

std::string Paid(const char* what, const ads::AdValue& v) {
  return std::string(what) + " " + std::to_string(v.value) + " " + v.currencyCode + ".";
}

std::string ResponseText(const std::optional<ads::ResponseInfo>& r) { return r ? r->ToString() : std::string(); }

void Info(const std::string& s) { engine::Log::Info(s); }
void Error(const std::string& s) { engine::Log::Error(s); }

}  // namespace

// Wraps a callback so that it runs only while this manager is alive. The test is made when the
// callback fires, not when it is created, which is what lets the lambdas below capture a bare
// `this`. The deduced return type means the definition must stay above its first use in this file.
template <class F>
auto AdmobManager::Guarded(F f) {
  engine::Ref<AdmobManager> self(this);
  return [self, f](auto&&... args) {
    if (self.get()) f(std::forward<decltype(args)>(args)...);
  };
}

// Queues a task for the main thread under the same guard: a manager destroyed between queueing and
// running turns the task into a no-op.
void AdmobManager::Post(std::function<void()> f) { ads::MainThread::Post(Guarded(std::move(f))); }

void AdmobManager::Awake() {
  // These registrations must exist before a timer is set by name, so they are made in Awake, ahead
  // of the SDK start and its possible retry.
  RegisterInvoke(kStartSdk, [this] { InitializeGoogleMobileAds(); });
  RegisterInvoke(kLoadInterstitial, [this] { LoadInterstitialAd(); });
  RegisterInvoke(kLoadReward, [this] { LoadRewardAd(); });
  RegisterInvoke(kLoadAppOpen, [this] { LoadAppOpenAd(); });
  RegisterInvoke(kInterstitialShown, [this] { IsInterstitialShown(); });
  RegisterInvoke(kRewardShown, [this] { IsRewardShown(); });
}

void AdmobManager::Start() {
  // Set before the SDK starts, so that the choice is in place before the first ad event can
  // arrive.
  ads::MobileAds::SetRaiseAdEventsOnMainThread(true);
  instance = this;
  InitializeGoogleMobileAds();
  ads::ConsentInformation::Update(ConsentRequest(), Guarded([this](std::optional<ads::FormError> e) {
                                    OnConsentInfoUpdated(std::move(e));
                                  }));
}

// Polls for consent, but only while a request has been refused. LoadFirstAds lowers the flag once
// consent is there, so a refusal leads to one round of loads and not to one per update.
void AdmobManager::Update() {
  // Consent given later (the privacy options form) lets the ads that waited for it load.
  if (firstAdsWaiting_ && ads::ConsentInformation::CanRequestAds()) LoadFirstAds();
}

void AdmobManager::OnDestroy() {
  // Only the manager that `instance` points to may clear the shared state; an older one that was
  // replaced leaves the SDK flag of its successor alone.
  if (instance.get() != this) return;
  instance.reset();
  _isInitialized.reset();  // a later manager starts the SDK again
}

// Picks the test id unless a controller exists and has useTestAds switched off. The load methods
// check for a null controller themselves as well, because they need it to read the two ids they
// pass in here.
std::string AdmobManager::UnitId(const std::string& production, const std::string& test) const {
  const AdController* c = adController.get();
  if (!c) return test;
  return c->useTestAds ? test : production;
}

// ---------------------------------------------------------------- start-up and consent

ads::ConsentRequestParameters AdmobManager::ConsentRequest() const {
  ads::ConsentRequestParameters p;
  p.tagForUnderAgeOfConsent = false;
  // A release build asks where the player really is: the debug geography is for test ads.
  const AdController* c = adController.get();
  // Having no controller counts as using test ads, the same rule as in UnitId, so the debug
  // geography and the test unit ids go together.
  if (!c || c->useTestAds) p.debugSettings = ads::ConsentDebugSettings{ads::DebugGeography::EEA, {consentTestDeviceId}};
  return p;
}

void AdmobManager::InitializeGoogleMobileAds() {
  // A start already running or finished is left alone. The flag becomes false before Initialize is
  // called, so a second call made while waiting for the answer returns here.
  if (_isInitialized.has_value()) return;
  _isInitialized = false;
  Info("Initializing Baymark Ads.");
  ads::MobileAds::Initialize(Guarded([this](std::optional<ads::InitializationStatus> status) {
    Info("Baymark Ads initialization complete.");
    // Queued before the status is looked at, so the first ads are requested after a failed start
    // too. When the retry then completes, firstAdsRequested_ is already true and the ads loaded in
    // the meantime are kept.
    Post([this] {
      Info("Baymark Ads initialization completed; requesting ads.");
      if (!firstAdsRequested_) LoadFirstAds();  // a start tried again keeps what was loaded
    });
    if (!status) {
      Error("Baymark Ads initialization failed.");
      // Emptied before the retry is set: with false still stored, the repeated call would return
      // at its first line.
      _isInitialized.reset();
      RetryLater(kStartSdk);
      return;
    }
    Succeeded(kStartSdk);
    for (const auto& [name, adapter] : status->adapters) {
      Info("Adapter " + name + " is " + ads::AdapterStateName(adapter.state));
    }
    _isInitialized = true;
    AddTestDevicesList();
  }));
}

void AdmobManager::AddTestDevicesList() {
  // Test devices only for test ads: a release must not mark real players' devices.
  const AdController* c = adController.get();
  // Only a controller with useTestAds off skips the list. With no controller the list is set, in
  // step with the test ids that are used in that case.
  if (c && !c->useTestAds) return;
  ads::RequestConfiguration config;
  config.testDeviceIds = testDeviceIds;
  ads::MobileAds::SetRequestConfiguration(config);
}

// Shared end of both consent updates. If the SDK was ready first, LoadFirstAds was refused and
// firstAdsWaiting_ is up, so the answer to the form starts the loads here. If consent came first,
// the flag is down, nothing happens here, and the SDK callback loads them. After an update error
// no form is shown, but Update goes on polling for consent.
void AdmobManager::OnConsentInfoUpdated(std::optional<ads::FormError> error) {
  if (error) {
    Error(error->message);
    return;
  }
  ads::ConsentForm::LoadAndShowConsentFormIfRequired(Guarded([this](std::optional<ads::FormError> formError) {
    if (formError) Error(formError->message);
    // The answer decides whether the ads that waited for it may now be requested.
    if (ads::ConsentInformation::CanRequestAds() && firstAdsWaiting_) LoadFirstAds();
  }));
}

void AdmobManager::ShowPrivacyOptionsForm() {
  Info("Showing privacy options form.");
  // Clears the stored consent so that the update below starts from nothing and the form can be
  // required again. Until there is a new answer, MayRequestAds decides on the cleared state.
  ads::ConsentInformation::Reset();
  ads::ConsentInformation::Update(ConsentRequest(), Guarded([this](std::optional<ads::FormError> e) {
                                    OnConsentInfoUpdated(std::move(e));
                                  }));
}

// Gate in front of each load in this class. A refusal also raises firstAdsWaiting_, whatever kind
// of ad was asked for, and Update then calls LoadFirstAds when consent arrives. That covers the
// interstitial, rewarded and app-open ads; a refused banner has to be asked for again by its
// caller.
bool AdmobManager::MayRequestAds(const char* what) {
  if (ads::ConsentInformation::CanRequestAds()) return true;
  Info(std::string("Consent does not allow ad requests: ") + what + " not loaded.");
  firstAdsWaiting_ = true;
  return false;
}

void AdmobManager::LoadFirstAds() {
  if (!MayRequestAds("interstitial, rewarded and app open ads")) return;
  // Lowered only after the gate has let the call through, since a refusal has just raised it.
  // firstAdsRequested_ stays set from here on and keeps a repeated SDK start from loading the
  // three again.
  firstAdsWaiting_ = false;
  firstAdsRequested_ = true;
  LoadInterstitialAd();
  LoadRewardAd();
  LoadAppOpenAd();
}

// Wait last computed for this name, or 0 when it has not failed since its last success.
float AdmobManager::retryDelay(const std::string& name) const {
  for (const auto& [n, d] : retries_) {
    if (n == name) return d;
  }
  return 0.f;
}

// Doubles the wait with each failure in a row. Starting from no entry, three failures give
// kRetryFirst, then twice and then four times that, cut off at kRetryLongest. The new entry goes
// in with 0, which is what selects kRetryFirst on the first failure.
void AdmobManager::RetryLater(const std::string& name) {
  auto it = std::find_if(retries_.begin(), retries_.end(), [&](const auto& r) { return r.first == name; });
  if (it == retries_.end()) it = retries_.insert(retries_.end(), {name, 0.f});
  it->second = it->second <= 0.f ? kRetryFirst : std::min(it->second * 2.f, kRetryLongest);
  // The longer wait is already stored at this point, but a timer that is running keeps its
  // original time; the new value takes effect as the base of the next failure.
  if (IsInvoking(name)) return;  // one try at a time
  Info(name + " again in " + Num(it->second) + " s.");
  InvokeRealtime(name, it->second);
}

void AdmobManager::Succeeded(const std::string& name) {
  // Removing the entry, rather than lowering its wait, makes the next failure begin at kRetryFirst
  // again.
  std::erase_if(retries_, [&](const auto& r) { return r.first == name; });
}

// ---------------------------------------------------------------- interstitial

void AdmobManager::LoadInterstitialAd() {
  const AdController* c = adController.get();
  const std::string unit = c ? UnitId(c->adMobInterstitialId, c->adMobInterstitialTestId) : ads::TestUnits::kInterstitial;
  // The held ad goes before consent is checked, so a refused load leaves no interstitial behind
  // and ShowInterstitialAd takes its not-ready path.
  if (_interstitialAd) DestroyInterstitialAd();
  if (!MayRequestAds("interstitial")) return;
  Info("Loading interstitial ad.");
  // Numbers the request so that late answers can be told apart. If load 1 is still open when load
  // 2 starts, the counter stands at 2; the answer to 1 then fails the comparison, its ad is
  // destroyed, and its error, if any, sets no retry.
  const uint64_t request = ++interstitialRequest_;
  ads::InterstitialAd::Load(unit, {}, Guarded([this, request](std::shared_ptr<ads::InterstitialAd> ad,
                                                              std::optional<ads::AdError> error) {
    if (request != interstitialRequest_) {
      if (ad) ad->Destroy();  // a newer load is under way
      return;
    }
    if (error) {
      Post([this, error] {
        Error("Interstitial ad failed to load an ad with error : " + error->ToString());
        RetryLater(kLoadInterstitial);
      });
      return;
    }
    if (!ad) {
      Post([this] {
        Error("Unexpected error: Interstitial load event fired with null ad and null error.");
        RetryLater(kLoadInterstitial);
      });
      return;
    }
    // Success forgets the retry wait first; then the ad is stored and its handlers attached,
    // before ShowInterstitialAd can find it in the field.
    Succeeded(kLoadInterstitial);
    Info("Interstitial ad loaded with response : " + ResponseText(ad->GetResponseInfo()));
    _interstitialAd = ad;
    RegisterInterstitialEventHandlers(*ad);
  }));
}

void AdmobManager::DestroyInterstitialAd() {
  if (!_interstitialAd) return;
  Info("Destroying interstitial ad.");
  _interstitialAd->Destroy();
  _interstitialAd.reset();
}

void AdmobManager::ShowInterstitialAd() {
  if (_interstitialAd && _interstitialAd->CanShowAd()) {
    // The copied shared pointer keeps the ad object alive until the queued task runs, even if a
    // reload empties _interstitialAd before that.
    auto ad = _interstitialAd;
    Post([this, ad] {
      Info("calling interstitial ad.");
      ad->Show();
      isInterstitialIsShowing = true;
    });
  } else {
    // Nothing is shown later on behalf of this call: it only starts a load, so that a following
    // request may find an ad ready.
    Post([this] {
      Error("Interstitial ad is not ready yet.");
      LoadInterstitialAd();
    });
  }
}

void AdmobManager::LogInterstitialResponseInfo() {
  if (_interstitialAd) Info(ResponseText(_interstitialAd->GetResponseInfo()));
}

// Each handler is guarded twice, once when the SDK raises the event and again when the queued task
// runs, because the manager can be destroyed between the two.
void AdmobManager::RegisterInterstitialEventHandlers(ads::InterstitialAd& ad) {
  ad.OnAdPaid = Guarded([this](ads::AdValue v) { Post([v] { Info(Paid("Interstitial ad paid", v)); }); });
  ad.OnAdImpressionRecorded = Guarded([this] { Post([] { Info("Interstitial ad recorded an impression."); }); });
  ad.OnAdClicked = Guarded([this] { Post([] { Info("Interstitial ad was clicked."); }); });
  ad.OnAdFullScreenContentOpened = Guarded([this] { Post([] { Info("Interstitial ad full screen content opened."); }); });
  ad.OnAdFullScreenContentClosed = Guarded([this] {
    Post([this] {
      Info("Interstitial ad full screen content closed.");
      InvokeRealtime(kLoadInterstitial, 1.f);
      // The showing flag outlasts the ad by two seconds. Closing it can also resume the
      // application, and the facade answers a resume with ShowAppOpenAd, which returns early while
      // the flag is up.
      InvokeRealtime(kInterstitialShown, 2.f);
    });
  });
  ad.OnAdFullScreenContentFailed = Guarded([this](ads::AdError e) {
    Post([this, e] {
      Error("Interstitial ad failed to open full screen content with error : " + e.ToString());
      isInterstitialIsShowing = false;  // it never showed: app-open ads are not held back
      // A fixed wait, outside the RetryLater doubling: the ad did load and only failed to open, so
      // the load's retry entry is not touched.
      InvokeRealtime(kLoadInterstitial, 5.f);
    });
  });
}

// Target of the timer set when an interstitial closes; it ends the period in which app-open ads
// are held back.
void AdmobManager::IsInterstitialShown() { isInterstitialIsShowing = false; }
void AdmobManager::IsRewardShown() { isRewardAdIsShowing = false; }

// ---------------------------------------------------------------- rewarded video

void AdmobManager::LoadRewardAd() {
  const AdController* c = adController.get();
  const std::string unit = c ? UnitId(c->adMobRewardId, c->adMobRewardTestId) : ads::TestUnits::kRewarded;
  // Follows the interstitial load step for step: drop the held ad, pass the consent gate, take a
  // number, and accept only the answer that carries the latest number.
  if (_rewardedAd) DestroyRewardAd();
  if (!MayRequestAds("rewarded")) return;
  Info("Loading rewarded ad.");
  const uint64_t request = ++rewardRequest_;
  ads::RewardedAd::Load(unit, {}, Guarded([this, request](std::shared_ptr<ads::RewardedAd> ad,
                                                          std::optional<ads::AdError> error) {
    if (request != rewardRequest_) {
      if (ad) ad->Destroy();
      return;
    }
    if (error) {
      Post([this, error] {
        Error("Rewarded ad failed to load an ad with error : " + error->ToString());
        RetryLater(kLoadReward);
      });
      return;
    }
    if (!ad) {
      Post([this] {
        Error("Unexpected error: Rewarded load event fired with null ad and null error.");
        RetryLater(kLoadReward);
      });
      return;
    }
    Succeeded(kLoadReward);
    Info("Rewarded ad loaded with response : " + ResponseText(ad->GetResponseInfo()));
    _rewardedAd = ad;
    RegisterRewardEventHandlers(*ad);
  }));
}

void AdmobManager::DestroyRewardAd() {
  if (!_rewardedAd) return;
  Info("Destroying rewarded ad.");
  _rewardedAd->Destroy();
  _rewardedAd.reset();
}

// Having an ad is not enough; the SDK must also say it can be shown. ShowRewardAd uses the same
// test, so a caller that sees true here takes the showing path there.
bool AdmobManager::isRewardLoaded() const { return _rewardedAd && _rewardedAd->CanShowAd(); }

void AdmobManager::ShowRewardAd() {
  if (isRewardLoaded()) {
    Info("Showing rewarded ad.");
    isRewardAdIsShowing = true;
    // The reward belongs to this request: to the screen that asked, and to no later one.
    const int asker = adController ? adController->rewardType : 0;
    // Stored before Show, so the reward and close events find it. A facade call with count 2 has
    // set rewardType to 2 by now, and the ticket is taken for 2; with no controller it is taken
    // for 0. Whatever was still pending from an earlier video is replaced.
    reward_ = PendingReward{CallBacksController::TicketFor(asker)};
    _rewardedAd->Show(Guarded([this](ads::Reward r) {
      Post([this, r] {
        Info("Rewarded ad granted a reward: " + Num(r.amount) + " " + r.type);
        // The pending reward may already be gone, dropped by the close or the failure handler; a
        // late grant is then logged and otherwise ignored.
        if (!reward_) return;
        reward_->earned = true;
        GrantRewardIfDone();
      });
    }));
  } else {
    Error("Rewarded ad is not ready yet.");
    // The request is not kept: the caller has to ask again once the new ad is there, and no reward
    // is pending meanwhile.
    Post([this] { LoadRewardAd(); });
  }
}

// The level reloads on a reward: granted once the video has closed, not under it.
void AdmobManager::GrantRewardIfDone() {
  // Called from both events and passes only when both have happened. In a full viewing the reward
  // event sets earned and stops here because closed is false; the close event then sets closed,
  // calls again and gets through.
  if (!reward_ || !reward_->earned || !reward_->closed) return;
  // The ticket is copied out because the reset destroys it, and the reset comes before the router
  // is called so that this reward can be handed over only once.
  const auto ticket = reward_->ticket;
  reward_.reset();
  CallBacksController* router = CallBacksController::instance.get();
  if (!router) {
    Error("Rewarded ad reward dropped: no reward router.");
    return;
  }
  // The router's answer tells whether the ticket still had a taker. Either way the reward is used
  // up; it is not kept for another screen.
  if (router->CallBackVideoWatched(ticket)) {
    Info("***rewarded successfully...");
  } else {
    Error("Rewarded ad reward dropped: the screen that asked for it is gone.");
  }
}

void AdmobManager::LogRewardResponseInfo() {
  if (_rewardedAd) Info(ResponseText(_rewardedAd->GetResponseInfo()));
}

void AdmobManager::RegisterRewardEventHandlers(ads::RewardedAd& ad) {
  ad.OnAdPaid = Guarded([this](ads::AdValue v) { Post([v] { Info(Paid("Rewarded ad paid", v)); }); });
  ad.OnAdImpressionRecorded = Guarded([this] { Post([] { Info("Rewarded ad recorded an impression."); }); });
  ad.OnAdClicked = Guarded([this] { Post([] { Info("Rewarded ad was clicked."); }); });
  ad.OnAdFullScreenContentOpened = Guarded([this] { Post([] { Info("Rewarded ad full screen content opened."); }); });
  ad.OnAdFullScreenContentClosed = Guarded([this] {
    Post([this] {
      Info("Rewarded ad full screen content closed.");
      InvokeRealtime(kLoadReward, 1.f);
      // One second after closing, against two for an interstitial, app-open ads are allowed again.
      InvokeRealtime(kRewardShown, 1.f);
      if (!reward_) return;
      reward_->closed = true;
      // A video closed early has no reward event behind it, so the pending entry is dropped here
      // and cannot be granted to a later viewing.
      if (!reward_->earned) {
        Info("Rewarded ad closed before its end: no reward.");
        reward_.reset();
        return;
      }
      GrantRewardIfDone();
    });
  });
  ad.OnAdFullScreenContentFailed = Guarded([this](ads::AdError e) {
    Post([this, e] {
      Error("Rewarded ad failed to open full screen content with error : " + e.ToString());
      // The video never opened, so there will be no close event to tidy up: the showing flag and
      // the pending reward are both cleared at once.
      isRewardAdIsShowing = false;
      reward_.reset();
      InvokeRealtime(kLoadReward, 5.f);
    });
  });
}

// ---------------------------------------------------------------- banners

// The standard, medium and top-right banners share one pattern; these are their differences.
struct AdmobManager::BannerKind {
  ads::AdSize size;
  ads::AdPosition position;
  const char* what;  // for the consent line
  const char* created;
  const char* loading;
  // Two wordings because there are two ways to show: this one for ShowViewPosted, the next for
  // ShowViewAtCall.
  const char* showingPosted;
  const char* showingAtCall;
  const char* hiding;
  const char* destroying;
  // True sends the event log lines through the main-thread queue; false writes them directly
  // inside the SDK callback. Of the three kinds only the medium banner uses false.
  bool postedEvents;
  // Events.
  const char* loaded;
  const char* failed;
  const char* paid;
  const char* impression;
  const char* clicked;
  const char* opened;
  const char* closed;
};

// The values are matched to the fields by position. Most are plain strings, so two swapped ones
// would still compile and only show up as wrong log lines; a new field needs a value at the same
// place in all three tables.
const AdmobManager::BannerKind AdmobManager::kStandardBanner{
    ads::AdSize::Banner(), ads::AdPosition::Top, "banner", "Banner view created.", "Loading banner ad.",
    "Showing banner view.", "Showing banner view.", "Hiding banner view.", "Destroying banner view.", true,
    "Banner view loaded an ad with response : ", "Banner view failed to load an ad with error : ", "Banner view paid",
    "Banner view recorded an impression.", "Banner view was clicked.", "Banner view full screen content opened.",
    "Banner view full screen content closed."};
const AdmobManager::BannerKind AdmobManager::kMediumBanner{
    ads::AdSize::MediumRectangle(), ads::AdPosition::BottomLeft, "medium banner", "Banner view created.",
    "Loading medium banner ad.", "Showing medium banner view.", "Showing Medium banner view.",
    "Hiding medium banner view.", "Destroying banner view.", false,
    "Medium Banner view loaded an ad with response : ", "Medium Banner view failed to load an ad with error : ",
    "Medium Banner view paid", "Medium Banner view recorded an impression.", "Medium Banner view was clicked.",
    "Medium Banner view full screen content opened.", "Medium Banner view full screen content closed."};
const AdmobManager::BannerKind AdmobManager::kTopRightBanner{
    ads::AdSize::Banner(), ads::AdPosition::TopRight, "top right banner", "top right Banner view created.",
    "Loading top right banner ad.", "Showing topRight banner view.", "Showing top right banner view.",
    "Hiding top right banner view.", "Destroying top right view.", true,
    "top right Banner view loaded an ad with response : ", "top right Banner view failed to load an ad with error : ",
    "top right view paid", "top right view recorded an impression.", "top right view was clicked.",
    "top right view full screen content opened.", "top right Banner view full screen content closed."};

// Replaces whatever the holder contains. The old view is destroyed first, and the listeners are
// attached before the caller can issue LoadAd, so the first load event is not missed.
void AdmobManager::CreateView(const BannerKind& k, std::unique_ptr<ads::BannerView>& view, const std::string& unit) {
  Info("Creating banner view.");
  if (view) DestroyView(k, view);
  view = std::make_unique<ads::BannerView>(unit, k.size, k.position);
  ListenTo(k, view);
  Info(k.created);
}

// `view` must be the very member that `create` fills: it is a reference, so after the call it sees
// the new view, and LoadAd relies on that. A view that already exists is reused with a fresh
// request and keeps its listeners.
void AdmobManager::LoadView(const BannerKind& k, std::unique_ptr<ads::BannerView>& view,
                            void (AdmobManager::*create)()) {
  if (!view) (this->*create)();
  if (!MayRequestAds(k.what)) return;
  Info(k.loading);
  view->LoadAd({});
}

void AdmobManager::ShowViewPosted(const BannerKind& k, std::unique_ptr<ads::BannerView>& view,
                                  void (AdmobManager::*load)()) {
  // The task holds references, which is sound because the tables are static and the holder is a
  // member protected by the guard in Post. The holder is examined when the task runs, so a view
  // created or destroyed after the call is taken into account. Without a view the task loads one
  // and ends without calling Show.
  Post([this, &k, &view, load] {
    if (!view) {
      (this->*load)();
      return;
    }
    Info(k.showingPosted);
    view->Show();
  });
}

// Unlike ShowViewPosted, this acts at once and never loads: with no view it does nothing.
void AdmobManager::ShowViewAtCall(const BannerKind& k, std::unique_ptr<ads::BannerView>& view) {
  if (!view) return;
  Info(k.showingAtCall);
  view->Show();
}

void AdmobManager::HideView(const BannerKind& k, std::unique_ptr<ads::BannerView>& view) {
  if (!view) return;
  Info(k.hiding);
  view->Hide();
}

// Destroy releases the SDK side and the reset empties the holder, which makes a second call
// harmless and lets the next LoadView create a new view.
void AdmobManager::DestroyView(const BannerKind& k, std::unique_ptr<ads::BannerView>& view) {
  if (!view) return;
  Info(k.destroying);
  view->Destroy();
  view.reset();
}

void AdmobManager::LogViewResponse(const std::unique_ptr<ads::BannerView>& view) {
  if (view && view->GetResponseInfo()) Info(view->GetResponseInfo()->ToString());
}

void AdmobManager::ListenTo(const BannerKind& k, std::unique_ptr<ads::BannerView>& holder) {
  if (!holder) return;
  ads::BannerView* v = holder.get();
  const bool posted = k.postedEvents;
  // Uses the bare main-thread queue and not Post, because the queued log lambdas touch only the
  // static table and copied values, never the manager.
  auto run = [posted](std::function<void()> f) {
    if (posted) ads::MainThread::Post(std::move(f));
    else f();
  };
  const BannerKind* t = &k;
  v->OnBannerAdLoaded = Guarded([run, v, t] {
    // Read while the event is being raised and then carried as a string, so a queued log line does
    // not need the view, which may have been destroyed by the time it runs.
    const std::string response = ResponseText(v->GetResponseInfo());
    run([t, response] { Info(t->loaded + response); });
  });
  v->OnBannerAdLoadFailed = Guarded([run, t](ads::AdError e) { run([t, e] { Error(t->failed + e.ToString()); }); });
  v->OnAdPaid = Guarded([run, t](ads::AdValue value) { run([t, value] { Info(Paid(t->paid, value)); }); });
  v->OnAdImpressionRecorded = Guarded([run, t] { run([t] { Info(t->impression); }); });
  v->OnAdClicked = Guarded([run, t] { run([t] { Info(t->clicked); }); });
  v->OnAdFullScreenContentOpened = Guarded([run, t] { run([t] { Info(t->opened); }); });
  v->OnAdFullScreenContentClosed = Guarded([run, t] { run([t] { Info(t->closed); }); });
}

// Ties together the table, the holder and the id pair of one banner kind. The wrappers below must
// keep the same table and holder throughout, or one kind would hide or destroy another's view.
void AdmobManager::CreateBannerView() {
  const AdController* c = adController.get();
  CreateView(kStandardBanner, _bannerView, c ? UnitId(c->adMobBannerId, c->adMobBannerTestId) : ads::TestUnits::kBanner);
}
void AdmobManager::LoadBannerAd() { LoadView(kStandardBanner, _bannerView, &AdmobManager::CreateBannerView); }
void AdmobManager::ShowBanner() { ShowViewPosted(kStandardBanner, _bannerView, &AdmobManager::LoadBannerAd); }
void AdmobManager::ShowBannerAd() {
  Info("Showing banner view.");  // on entry, and again just before showing
  ShowViewAtCall(kStandardBanner, _bannerView);
}
void AdmobManager::HideBannerAd() { HideView(kStandardBanner, _bannerView); }
void AdmobManager::DestroyBannerAd() { DestroyView(kStandardBanner, _bannerView); }
void AdmobManager::LogBannerResponseInfo() { LogViewResponse(_bannerView); }
// CreateView has already attached these handlers; calling this again sets the same ones, and it
// does nothing without a view.
void AdmobManager::ListenToBannerAdEvents() { ListenTo(kStandardBanner, _bannerView); }

void AdmobManager::CreateMediumBannerView() {
  const AdController* c = adController.get();
  CreateView(kMediumBanner, _mediumBannerView,
             c ? UnitId(c->adMobMediumBannerId, c->adMobMediumBannerTestId) : ads::TestUnits::kBanner);
}
void AdmobManager::LoadMediumBannerAd() { LoadView(kMediumBanner, _mediumBannerView, &AdmobManager::CreateMediumBannerView); }
void AdmobManager::ShowMediumBanner() { ShowViewPosted(kMediumBanner, _mediumBannerView, &AdmobManager::LoadMediumBannerAd); }
// The immediate way to show; the facade goes through ShowMediumBanner instead, which is queued and
// loads a missing view.
void AdmobManager::ShowMediumBannerAd() { ShowViewAtCall(kMediumBanner, _mediumBannerView); }
void AdmobManager::HideMediumBannerAd() { HideView(kMediumBanner, _mediumBannerView); }
void AdmobManager::DestroyMediumBannerAd() { DestroyView(kMediumBanner, _mediumBannerView); }
void AdmobManager::LogMediumBannerResponseInfo() { LogViewResponse(_mediumBannerView); }
void AdmobManager::ListenToMediumBannerAdEvents() { ListenTo(kMediumBanner, _mediumBannerView); }

void AdmobManager::CreateTopRightBannerView() {
  const AdController* c = adController.get();
  CreateView(kTopRightBanner, _topRightBannerView,
             c ? UnitId(c->adMobTopRightBannerId, c->adMobTopRightBannerTestId) : ads::TestUnits::kBanner);
}
void AdmobManager::LoadTopRightBannerAd() {
  LoadView(kTopRightBanner, _topRightBannerView, &AdmobManager::CreateTopRightBannerView);
}
// The facade offers no separate load for this kind, so through it the first show request is what
// creates and loads the view.
void AdmobManager::ShowTopRightBanner() {
  ShowViewPosted(kTopRightBanner, _topRightBannerView, &AdmobManager::LoadTopRightBannerAd);
}
void AdmobManager::ShowTopRightBannerAd() { ShowViewAtCall(kTopRightBanner, _topRightBannerView); }
void AdmobManager::HideTopRightBannerAd() { HideView(kTopRightBanner, _topRightBannerView); }
void AdmobManager::DestroyTopRightBannerAd() { DestroyView(kTopRightBanner, _topRightBannerView); }
void AdmobManager::LogTopRightBannerResponseInfo() { LogViewResponse(_topRightBannerView); }
void AdmobManager::ListenToTopRightBannerAdEvents() { ListenTo(kTopRightBanner, _topRightBannerView); }

void AdmobManager::RequestAdaptiveBanner() {
  const AdController* c = adController.get();
  const std::string unit = c ? UnitId(c->adMobAdaptiveBannerId, c->adMobAdaptiveBannerTestId) : ads::TestUnits::kBanner;
  // No reset is needed after Destroy, since the assignment below replaces the holder's view. Each
  // request builds a new view, unlike LoadView, which reuses the one it has.
  if (_adaptiveBannerView) _adaptiveBannerView->Destroy();
  _adaptiveBannerView = std::make_unique<ads::BannerView>(
      unit, ads::AdSize::AnchoredAdaptive(ads::AdSize::kFullWidth), ads::AdPosition::Top);
  // Only the two load results are listened to, and both are handled inside the callback without
  // queueing.
  _adaptiveBannerView->OnBannerAdLoaded = Guarded([this] { OnAdaptiveBannerAdLoaded(); });
  _adaptiveBannerView->OnBannerAdLoadFailed = Guarded([this](ads::AdError e) { OnAdaptiveBannerAdLoadFailed(e); });
  if (!MayRequestAds("adaptive banner")) return;
  _adaptiveBannerView->LoadAd({});
}

void AdmobManager::OnAdaptiveBannerAdLoaded() {
  // The holder may have been emptied by DestroyAdaptiveBanner, in which case the line is logged
  // with no response text.
  const std::string response = _adaptiveBannerView ? ResponseText(_adaptiveBannerView->GetResponseInfo()) : "";
  Info("adaptive Banner view loaded an ad with response : " + response);
}

void AdmobManager::OnAdaptiveBannerAdLoadFailed(const ads::AdError& error) {
  Error("Banner view failed to load an ad with error : " + error.ToString());
}

void AdmobManager::HideAdaptiveBanner() {
  if (!_adaptiveBannerView) return;
  Info("Hiding adaptive banner view.");
  _adaptiveBannerView->Hide();
}

void AdmobManager::DestroyAdaptiveBanner() {
  if (!_adaptiveBannerView) return;
  Info(" Destroying adaptive banner view.");
  _adaptiveBannerView->Destroy();
  _adaptiveBannerView.reset();
}

// Builds a new view for each call and attaches no listeners. The facade only ever loads this kind,
// with no show, hide or destroy of its own.
void AdmobManager::LoadCollapsiveBannerAd() {
  const AdController* c = adController.get();
  const std::string unit =
      c ? UnitId(c->adMobCollapsibleBannerId, c->adMobCollapsibleBannerTestId) : ads::TestUnits::kBanner;
  // One collapsible banner at a time: the one shown before gives way to the new one.
  if (_collapsibleBannerView) _collapsibleBannerView->Destroy();
  _collapsibleBannerView = std::make_unique<ads::BannerView>(unit, ads::AdSize::Banner(), ads::AdPosition::Bottom);
  if (!MayRequestAds("collapsible banner")) return;
  ads::AdRequest request;
  // The value names the edge the banner folds towards and goes with AdPosition::Bottom above;
  // change the two together.
  request.extras["collapsible"] = "bottom";
  _collapsibleBannerView->LoadAd(request);
}

// ---------------------------------------------------------------- app-open

void AdmobManager::LoadAppOpenAd() {
  const AdController* c = adController.get();
  const std::string unit = c ? UnitId(c->appOpenId, c->appOpenTestId) : ads::TestUnits::kAppOpen;
  Info("app open id " + unit);
  if (_appOpenAd) DestroyAppOpenAd();
  // As with the other kinds, the held ad is already gone at this point, so a refusal leaves none
  // to show.
  if (!MayRequestAds("app open")) return;
  Info("Loading app open ad.");
  const uint64_t request = ++appOpenRequest_;
  ads::AppOpenAd::Load(unit, ads::ScreenOrientation::Landscape, {},
                       Guarded([this, request](std::shared_ptr<ads::AppOpenAd> ad, std::optional<ads::AdError> error) {
                         if (request != appOpenRequest_) {
                           if (ad) ad->Destroy();
                           return;
                         }
                         if (error) {
                           Error("App open ad failed to load an ad with error : " + error->ToString());
                           RetryLater(kLoadAppOpen);
                           return;
                         }
                         if (!ad) {
                           Error("Unexpected error: App open ad load event fired with  null ad and null error.");
                           RetryLater(kLoadAppOpen);
                           return;
                         }
                         Succeeded(kLoadAppOpen);
                         Info("App open ad loaded with response : " + ResponseText(ad->GetResponseInfo()));
                         _appOpenAd = ad;
                         // Expiry counts from the moment the ad arrived, not from the request, so
                         // a slow load does not shorten its life.
                         _expireTime = ads::MobileAds::Now() + TIMEOUT;
                         RegisterAppOpenEventHandlers(*ad);
                       }));
}

void AdmobManager::DestroyAppOpenAd() {
  if (!_appOpenAd) return;
  Info("Destroying app open ad.");
  _appOpenAd->Destroy();
  _appOpenAd.reset();
}

// Declines without an error while another full-screen ad is flagged as showing. The facade calls
// this on each resume, and such an ad closing can be the cause of one.
void AdmobManager::ShowAppOpenAd() {
  Info(std::string("isInterstitialIsShowing ") + (isInterstitialIsShowing ? "True" : "False"));
  Info(std::string("isRewardAdIsShowing ") + (isRewardAdIsShowing ? "True" : "False"));
  if (isInterstitialIsShowing || isRewardAdIsShowing) return;
  // Strict comparison: an ad looked at exactly when _expireTime is reached already counts as
  // expired.
  const bool fresh = ads::MobileAds::Now() < _expireTime;
  if (_appOpenAd && _appOpenAd->CanShowAd() && fresh) {
    // Copied for the queued task, as for the interstitial, so a reload in between cannot free the
    // object.
    auto ad = _appOpenAd;
    Post([ad] {
      Info("Showing app open ad.");
      ad->Show();
    });
    return;
  }
  Error("App open ad is not ready yet.");
  // An expired ad is never shown: a fresh one is fetched for the next return.
  if (_appOpenAd && !fresh) Post([this] { LoadAppOpenAd(); });
}

void AdmobManager::LogResponseInfo() {
  if (_appOpenAd) Info(ResponseText(_appOpenAd->GetResponseInfo()));
}

void AdmobManager::OnAppStateChanged(const std::string& state) { Info("App State changed to : " + state); }

void AdmobManager::RegisterAppOpenEventHandlers(ads::AppOpenAd& ad) {
  ad.OnAdPaid = Guarded([](ads::AdValue v) { Info(Paid("App open ad paid", v)); });
  ad.OnAdImpressionRecorded = Guarded([] { Info("App open ad recorded an impression."); });
  ad.OnAdClicked = Guarded([] { Info("App open ad was clicked."); });
  ad.OnAdFullScreenContentOpened = Guarded([] { Info("App open ad full screen content opened."); });
  ad.OnAdFullScreenContentClosed = Guarded([this] {
    Info("App open ad full screen content closed.");
    // Loading destroys the held ad, the very one raising this event, so the load is handed to Post
    // and not called from inside the ad's own callback.
    Post([this] { LoadAppOpenAd(); });
  });
  ad.OnAdFullScreenContentFailed = Guarded([this](ads::AdError e) {
    Error("App open ad failed to open full screen content with error : " + e.ToString());
    // An ad that failed to open is replaced straight away, without the five-second wait used for
    // interstitial and rewarded ads.
    Post([this] { LoadAppOpenAd(); });
  });
}

// ---------------------------------------------------------------- rewarded interstitial

void AdmobManager::LoadRewardedInterstitialAd() {
  const AdController* c = adController.get();
  const std::string unit = c ? UnitId(c->adMobRewardedInterstitialId, c->adMobRewardedInterstitialTestId)
                             : ads::TestUnits::kRewardedInterstitial;
  // Runs only on request: LoadFirstAds leaves this kind out, and a failed load is logged without a
  // retry, so the caller decides when to try again.
  if (_rewardedInterstitialAd) DestroyRewardedInterstitialAd();
  if (!MayRequestAds("rewarded interstitial")) return;
  Info("Loading rewarded interstitial ad.");
  const uint64_t request = ++rewardedInterstitialRequest_;
  ads::RewardedInterstitialAd::Load(
      unit, {}, Guarded([this, request](std::shared_ptr<ads::RewardedInterstitialAd> ad, std::optional<ads::AdError> error) {
        if (request != rewardedInterstitialRequest_) {
          if (ad) ad->Destroy();
          return;
        }
        if (error) {
          Error("Rewarded interstitial ad failed to load an ad with error : " + error->ToString());
          return;
        }
        if (!ad) {
          Error("Unexpected error: Rewarded interstitial load event fired with null ad and null error.");
          return;
        }
        Info("Rewarded interstitial ad loaded with response : " + ResponseText(ad->GetResponseInfo()));
        _rewardedInterstitialAd = ad;
        RegisterRewardedInterstitialEventHandlers(*ad);
      }));
}

// Neither loads when no ad is ready nor touches the showing flags. The reward callback writes a
// log line and does not go through reward_ or the reward router, which serve the rewarded video
// alone.
void AdmobManager::ShowRewardedInterstitialAd() {
  if (!_rewardedInterstitialAd || !_rewardedInterstitialAd->CanShowAd()) {
    Error("Rewarded interstitial ad is not ready yet.");
    return;
  }
  _rewardedInterstitialAd->Show(Guarded([](ads::Reward r) { Info("Rewarded interstitial ad rewarded : " + Num(r.amount)); }));
}

void AdmobManager::DestroyRewardedInterstitialAd() {
  if (!_rewardedInterstitialAd) return;
  Info("Destroying rewarded interstitial ad.");
  _rewardedInterstitialAd->Destroy();
  _rewardedInterstitialAd.reset();
}

void AdmobManager::LogResponseRewardedInterstitialInfo() {
  if (_rewardedInterstitialAd) Info(ResponseText(_rewardedInterstitialAd->GetResponseInfo()));
}

// Handlers that only log. None of them loads a new ad, so after one has been shown the next needs
// another LoadRewardedInterstitialAd.
void AdmobManager::RegisterRewardedInterstitialEventHandlers(ads::RewardedInterstitialAd& ad) {
  ad.OnAdPaid = Guarded([](ads::AdValue v) { Info(Paid("Rewarded interstitial ad paid", v)); });
  ad.OnAdImpressionRecorded = Guarded([] { Info("Rewarded interstitial ad recorded an impression."); });
  ad.OnAdClicked = Guarded([] { Info("Rewarded interstitial ad was clicked."); });
  ad.OnAdFullScreenContentOpened = Guarded([] { Info("Rewarded interstitial ad full screen content opened."); });
  ad.OnAdFullScreenContentClosed = Guarded([] { Info("Rewarded interstitial ad full screen content closed."); });
  ad.OnAdFullScreenContentFailed = Guarded([](ads::AdError e) {
    Error("Rewarded interstitial ad failed to open full screen content with error : " + e.ToString());
  });
}

}  // namespace game
