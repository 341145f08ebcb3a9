/*
 * Forwards the SDK's static calls and ad objects to the installed AdNetwork, which holds the
 * loading, showing and consent state. The installed network is looked up again on each call, so
 * installing or removing one takes effect at once. With none installed, calls that promise an
 * answer post a fallback to the MainThread queue instead of calling back directly, so callers get
 * it later, from RunPending. Getters return defaults, and the remaining calls do nothing. The
 * queue at the end is shared by the whole process and guarded by one mutex.
 */
#include "engine/ads/Ads.h"

#include <deque>
#include <mutex>

#include "engine/ads/AdNetwork.h"

namespace engine::ads {

namespace {

struct Queue {
  std::mutex mutex;
  std::deque<std::function<void()>> actions;
};
// The queue is built on first use, so Post works even from code that runs during static
// initialisation, and C++ makes that first construction thread-safe.
Queue& TheQueue() {
  static Queue q;
  return q;
}

const AdError kNoNetwork{0, "No ad network is available."};

// Shared body of the four Load functions. The network handles ads only as FullScreenAd, so this
// passes it a factory that builds the concrete T and an answer wrapper that casts back to T before
// calling the caller's typed callback.
template <class T>
void LoadAs(AdFormat format, const std::string& unitId, const AdRequest& request,
            std::function<void(std::shared_ptr<T>, std::optional<AdError>)> callback) {
  AdNetwork* n = AdNetwork::installed();
  if (!n) {
    MainThread::Post([callback] { callback(nullptr, kNoNetwork); });
    return;
  }
  n->LoadFullScreen(
      format, unitId, request,
      [format, unitId](uint64_t id) { return std::static_pointer_cast<FullScreenAd>(std::make_shared<T>(format, unitId, id)); },
      [callback](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
        // The unchecked cast relies on the ad having come from the factory above, which only makes
        // T. A null ad stays null through the cast, so a failed load reaches the callback as
        // nullptr plus its error.
        callback(std::static_pointer_cast<T>(ad), std::move(error));
      });
}

}  // namespace

// For kNoNetwork this gives "Code: 0, Message: No ad network is available."
std::string AdError::ToString() const { return "Code: " + std::to_string(code) + ", Message: " + message; }

std::string ResponseInfo::ToString() const { return "{ ResponseId: " + responseId + ", Adapter: " + adapter + " }"; }

const char* PositionName(AdPosition p) {
  switch (p) {
    case AdPosition::Top: return "Top";
    case AdPosition::Bottom: return "Bottom";
    case AdPosition::TopLeft: return "TopLeft";
    case AdPosition::TopRight: return "TopRight";
    case AdPosition::BottomLeft: return "BottomLeft";
    case AdPosition::BottomRight: return "BottomRight";
    case AdPosition::Center: return "Center";
  }
  // Reached only by a value outside the enumerators, which is then reported as "Top".
  return "Top";
}

const char* AdapterStateName(AdapterState s) { return s == AdapterState::Ready ? "Ready" : "NotReady"; }

const char* FormatName(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::RewardedInterstitial: return "rewarded interstitial";
    case AdFormat::AppOpen: return "app open";
    case AdFormat::Banner: return "banner";
  }
  return "";
}

// ---------------------------------------------------------------- full-screen ads

FullScreenAd::FullScreenAd(AdFormat format, std::string unitId, uint64_t id)
    : format_(format), unitId_(std::move(unitId)), id_(id) {}

bool FullScreenAd::CanShowAd() const {
  AdNetwork* n = AdNetwork::installed();
  return n && n->CanShow(*this);
}

// Only marks the ad; the object itself lives until its last shared_ptr goes.
void FullScreenAd::Destroy() { destroyed_ = true; }

// Without a network the show is dropped silently: no reward and no failure event.
void FullScreenAd::ShowWith(std::function<void(Reward)> onReward) {
  if (AdNetwork* n = AdNetwork::installed()) n->Show(*this, std::move(onReward));
}

void InterstitialAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback callback) {
  LoadAs<InterstitialAd>(AdFormat::Interstitial, unitId, request, std::move(callback));
}
void RewardedAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback callback) {
  LoadAs<RewardedAd>(AdFormat::Rewarded, unitId, request, std::move(callback));
}
void RewardedInterstitialAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback callback) {
  LoadAs<RewardedInterstitialAd>(AdFormat::RewardedInterstitial, unitId, request, std::move(callback));
}
void AppOpenAd::Load(const std::string& unitId, ScreenOrientation, const AdRequest& request, LoadCallback callback) {
  LoadAs<AppOpenAd>(AdFormat::AppOpen, unitId, request, std::move(callback));
}

// ---------------------------------------------------------------- banners

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : unitId_(std::move(unitId)), size_(size), position_(position), id_(0), alive_(std::make_shared<bool>(true)) {
  if (AdNetwork* n = AdNetwork::installed()) n->RegisterBanner(*this);
}

BannerView::~BannerView() { Destroy(); }

// Matches by serial, not by address, because a later network may sit where an earlier one was. A
// view therefore never reaches a network other than its own, and its calls find nullptr once that
// one is replaced.
AdNetwork* BannerView::network() const {
  AdNetwork* n = AdNetwork::installed();
  return n && n->serial() == network_ ? n : nullptr;
}

void BannerView::LoadAd(const AdRequest& request) {
  if (destroyed_) return;
  if (AdNetwork* n = network()) {
    n->LoadBanner(*this, request);
    return;
  }
  // The posted action holds a raw this, and the view may be deleted before the queue runs. The
  // weak_ptr expires with the view's alive_, so the action checks it before touching any member.
  // The handler is also read at that point, so one set after LoadAd but before the queue runs is
  // still called.
  std::weak_ptr<bool> alive = alive_;
  MainThread::Post([this, alive] {
    if (!alive.expired() && OnBannerAdLoadFailed) OnBannerAdLoadFailed(kNoNetwork);
  });
}

void BannerView::Show() {
  if (AdNetwork* n = network(); n && !destroyed_) n->SetBannerVisible(*this, true);
}

void BannerView::Hide() {
  if (AdNetwork* n = network(); n && !destroyed_) n->SetBannerVisible(*this, false);
}

void BannerView::Destroy() {
  if (destroyed_) return;
  // Set before the network is told, so a second call, such as the destructor's after an explicit
  // Destroy, returns early and ForgetBanner runs at most once.
  destroyed_ = true;
  if (AdNetwork* n = network()) n->ForgetBanner(*this);
}

// ---------------------------------------------------------------- start and consent

void MobileAds::SetRaiseAdEventsOnMainThread(bool on) {
  // Without a network the setting is not remembered, so it has to be made after Install.
  if (AdNetwork* n = AdNetwork::installed()) n->SetRaiseOnMainThread(on);
}

void MobileAds::Initialize(std::function<void(std::optional<InitializationStatus>)> onComplete) {
  if (AdNetwork* n = AdNetwork::installed()) {
    n->Initialize(std::move(onComplete));
    return;
  }
  MainThread::Post([onComplete] { onComplete(std::nullopt); });
}

void MobileAds::SetRequestConfiguration(const RequestConfiguration& config) {
  if (AdNetwork* n = AdNetwork::installed()) n->SetRequestConfiguration(config);
}

Clock::time_point MobileAds::Now() {
  AdNetwork* n = AdNetwork::installed();
  return n ? n->clock().Now() : Clock::now();
}

RequestConfiguration MobileAds::GetRequestConfiguration() {
  AdNetwork* n = AdNetwork::installed();
  return n ? n->requestConfiguration() : RequestConfiguration{};
}

void ConsentInformation::Update(const ConsentRequestParameters& request,
                                std::function<void(std::optional<FormError>)> onUpdated) {
  if (AdNetwork* n = AdNetwork::installed()) {
    n->UpdateConsent(request, std::move(onUpdated));
    return;
  }
  MainThread::Post([onUpdated] {
    if (onUpdated) onUpdated(std::nullopt);
  });
}

void ConsentInformation::Reset() {
  if (AdNetwork* n = AdNetwork::installed()) n->ResetConsent();
}

ConsentStatus ConsentInformation::GetConsentStatus() {
  AdNetwork* n = AdNetwork::installed();
  return n ? n->consentStatus() : ConsentStatus::NotRequired;
}

PrivacyOptionsRequirementStatus ConsentInformation::GetPrivacyOptionsRequirementStatus() {
  AdNetwork* n = AdNetwork::installed();
  return n ? n->privacyOptionsRequirement() : PrivacyOptionsRequirementStatus::NotRequired;
}

bool ConsentInformation::CanRequestAds() {
  AdNetwork* n = AdNetwork::installed();
  // No network counts as allowed, in line with GetConsentStatus answering NotRequired in that
  // case.
  return !n || n->canRequestAds();
}

void ConsentForm::LoadAndShowConsentFormIfRequired(std::function<void(std::optional<FormError>)> onDismissed) {
  if (AdNetwork* n = AdNetwork::installed()) {
    n->LoadAndShowConsentFormIfRequired(std::move(onDismissed));
    return;
  }
  MainThread::Post([onDismissed] {
    if (onDismissed) onDismissed(std::nullopt);
  });
}

void ConsentForm::ShowPrivacyOptionsForm(std::function<void(std::optional<FormError>)> onDismissed) {
  if (AdNetwork* n = AdNetwork::installed()) {
    n->ShowPrivacyOptionsForm(std::move(onDismissed));
    return;
  }
  MainThread::Post([onDismissed] {
    // Unlike the form above, which reports no error when nothing needs showing, this one answers
    // with an error because the player explicitly asked for the dialog.
    if (onDismissed) onDismissed(FormError{6, "Privacy options are not required."});
  });
}

// ---------------------------------------------------------------- main-thread queue

void MainThread::Post(std::function<void()> action) {
  // Empty functions are dropped here, so RunPending can call each entry unchecked.
  if (!action) return;
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.actions.push_back(std::move(action));
}

size_t MainThread::RunPending() {
  Queue& q = TheQueue();
  std::deque<std::function<void()>> now;
  {
    std::lock_guard lock(q.mutex);
    // Taking the whole batch under the lock and running it after release lets an action call Post
    // itself; the mutex is not recursive, so holding it would deadlock. It also bounds the run:
    // with two actions queued, the first of which posts a third, this returns 2 and leaves 1
    // pending.
    now.swap(q.actions);
  }
  for (auto& a : now) a();
  return now.size();
}

size_t MainThread::pending() {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  return q.actions.size();
}

// Drops waiting actions without running them. A batch RunPending has already taken is not
// affected.
void MainThread::Clear() {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.actions.clear();
}

}  // namespace engine::ads
