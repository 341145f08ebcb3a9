#include "engine/ads/AdNetwork.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "engine/core/ContentFile.h"

namespace engine::ads {

namespace {

std::atomic<AdNetwork*> g_installed{nullptr};
std::atomic<uint64_t> g_networks{0};

// What a test impression pays, in micro-units of US dollars.
constexpr int64_t kTestImpressionValue = 1200;
// A rewarded video's reward.
const Reward kVideoReward{1.0, "coins"};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::string Short(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

bool Contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

bool TestUnits::IsTestUnit(const std::string& unitId) {
  for (const char* u : {kAppOpen, kInterstitial, kRewardedInterstitial, kBanner, kRewarded, kNative}) {
    if (unitId == u) return true;
  }
  return false;
}

// ---------------------------------------------------------------- settings

bool AdNetworkSettings::Set(const std::string& name, const std::string& value, std::string& why) {
  auto number = [&](double lo, double hi, double& out) {
    try {
      size_t used = 0;
      const double v = std::stod(value, &used);
      if (used == value.size() && std::isfinite(v) && v >= lo && v <= hi) {
        out = v;
        return true;
      }
    } catch (const std::exception&) {
    }
    why = name + " must be a number from " + Short(lo) + " to " + Short(hi) + ", not '" + value + "'";
    return false;
  };
  auto count = [&](int& out) {
    double v = 0;
    if (!number(0, 1000, v)) return false;
    if (v != std::floor(v)) {
      why = name + " must be a whole number, not '" + value + "'";
      return false;
    }
    out = static_cast<int>(v);
    return true;
  };
  auto choice = [&](const char* yes, const char* no, bool& out) {
    if (value == yes || value == no) {
      out = value == yes;
      return true;
    }
    why = name + " must be " + yes + " or " + no + ", not '" + value + "'";
    return false;
  };
  if (name == "fill-rate") return number(0, 1, fillRate);
  if (name == "latency") return number(0, 60, loadLatency);
  if (name == "fail-loads") return count(failNextLoads);
  if (name == "fail-opens") return count(failNextOpens);
  if (name == "consent") return choice("required", "not-required", consentRequired);
  if (name == "init-status") {
    bool with = true;
    if (!choice("yes", "no", with)) return false;
    startWithoutStatus = !with;
    return true;
  }
  why = "unknown ad network setting '" + name + "'";
  return false;
}

AdNetworkSettings AdNetworkSettings::FromFile(const std::filesystem::path& file) {
  AdNetworkSettings s;
  const std::string where = file.filename().string();
  JsonDocument doc;
  try {
    doc = ContentFile::ParseJson(ContentFile::ReadText(file));
  } catch (const ContentFileError& e) {
    throw std::runtime_error(where + ": " + e.what());
  }
  const auto& root = doc.root;
  if (!root.is_object()) throw std::runtime_error(where + ": the settings must be an object");
  auto fail = [&](const std::string& entry, const std::string& field, const std::string& what) {
    throw std::runtime_error(where + ": " + entry + "." + field + ": " + what);
  };
  for (const auto& [entry, body] : root.items()) {
    if (entry != "network" && entry != "units") fail(entry, "", "unknown entry (expected network or units)");
    if (!body.is_object()) fail(entry, "", "must be an object");
  }
  if (root.contains("network")) {
    for (const auto& item : root["network"].items()) {
      const std::string field = item.key();
      const auto& v = item.value();
      auto num = [&](double lo, double hi) {
        if (!v.is_number() || v.get<double>() < lo || v.get<double>() > hi) {
          fail("network", field, "must be a number from " + Short(lo) + " to " + Short(hi));
        }
        return v.get<double>();
      };
      auto whole = [&](double hi) {
        const double d = num(0, hi);
        if (d != std::floor(d)) fail("network", field, "must be a whole number");
        return static_cast<int>(d);
      };
      auto flag = [&] {
        if (!v.is_boolean()) fail("network", field, "must be true or false");
        return v.get<bool>();
      };
      if (field == "fillRate") s.fillRate = num(0, 1);
      else if (field == "loadLatency") s.loadLatency = num(0, 60);
      else if (field == "failNextLoads") s.failNextLoads = whole(1000);
      else if (field == "failNextOpens") s.failNextOpens = whole(1000);
      else if (field == "consentRequired") s.consentRequired = flag();
      else if (field == "startWithoutStatus") s.startWithoutStatus = flag();
      else if (field == "videoSeconds") s.videoSeconds = num(0.5, 120);
      else if (field == "closeAfterSeconds") s.closeAfterSeconds = num(0, 60);
      else if (field == "seed") s.seed = static_cast<uint32_t>(whole(4294967295.0));
      else if (field == "deviceId") {
        if (!v.is_string() || v.get<std::string>().empty()) fail("network", field, "must be a non-empty text");
        s.deviceId = v.get<std::string>();
      } else {
        fail("network", field, "unknown field");
      }
    }
  }
  if (root.contains("units")) {
    for (const auto& item : root["units"].items()) {
      const std::string field = item.key();
      const auto& v = item.value();
      if (field != "live") fail("units", field, "unknown field (expected live)");
      if (!v.is_array()) fail("units", field, "must be a list of unit ids");
      for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_string() || v[i].get<std::string>().empty()) {
          fail("units", field + "[" + std::to_string(i) + "]", "must be a non-empty text");
        }
        s.liveUnits.push_back(v[i].get<std::string>());
      }
    }
  }
  return s;
}

// ---------------------------------------------------------------- the network

AdNetwork::AdNetwork(AdNetworkSettings settings, const AdClock& clock)
    : settings_(std::move(settings)), clock_(clock), rng_(settings_.seed), serial_(++g_networks) {
  thread_ = std::thread([this] { Worker(); });
}

AdNetwork::~AdNetwork() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
  AdNetwork* self = this;
  g_installed.compare_exchange_strong(self, nullptr);
}

void AdNetwork::Install(AdNetwork* network) { g_installed = network; }
AdNetwork* AdNetwork::installed() { return g_installed; }

void AdNetwork::Worker() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !batch_.empty(); });
    if (stop_ && batch_.empty()) return;
    while (!batch_.empty()) {
      auto deliver = std::move(batch_.front());
      batch_.pop_front();
      lock.unlock();
      deliver();
      lock.lock();
    }
    busy_ = false;
    done_.notify_all();
  }
}

void AdNetwork::Schedule(std::function<void()> deliver) {
  const auto due = clock_.Now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(settings_.loadLatency));
  pending_.push_back({due, nextOrder_++, std::move(deliver)});
}

void AdNetwork::Pump() {
  const auto now = clock_.Now();
  std::vector<Answer> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(), [](const Answer& a, const Answer& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  if (!due.empty()) {
    std::unique_lock lock(mutex_);
    for (auto& a : due) batch_.push_back(std::move(a.deliver));
    busy_ = true;
    wake_.notify_all();
    done_.wait(lock, [this] { return !busy_ && batch_.empty(); });
  }
  Tick();
}

void AdNetwork::Raise(std::function<void()> callback) {
  if (!callback) return;
  if (raiseOnMainThread_) {
    MainThread::Post(std::move(callback));
  } else {
    callback();
  }
}

std::optional<AdError> AdNetwork::Decide(AdFormat format, const std::string& unitId) {
  ++loads_[format];
  if (settings_.failNextLoads > 0) {
    --settings_.failNextLoads;
    return AdError{2, "Network error: the request could not be completed."};
  }
  if (!TestUnits::IsTestUnit(unitId) && !Contains(settings_.liveUnits, unitId)) {
    return AdError{1, "Invalid request: the ad unit '" + unitId + "' is unknown to this network."};
  }
  if (static_cast<double>(rng_() % 10000u) >= settings_.fillRate * 10000.0) return AdError{3, "No fill."};
  return std::nullopt;
}

ResponseInfo AdNetwork::ResponseFor(uint64_t id) const {
  return ResponseInfo{"baymark-sim-" + std::to_string(id), "BaymarkTestNetwork"};
}

std::string AdNetwork::LabelFor(const std::string& unitId) const {
  return TestUnits::IsTestUnit(unitId) || Contains(config_.testDeviceIds, settings_.deviceId) ? "Test Ad" : "Ad";
}

int AdNetwork::loadsRequested(AdFormat f) const {
  auto it = loads_.find(f);
  return it == loads_.end() ? 0 : it->second;
}

void AdNetwork::Initialize(std::function<void(std::optional<InitializationStatus>)> onComplete) {
  std::optional<InitializationStatus> status;
  if (!settings_.startWithoutStatus) {
    status = InitializationStatus{};
    status->adapters["BaymarkTestNetwork"] = {AdapterState::Ready, "Simulated network ready."};
  }
  Schedule([this, status, onComplete = std::move(onComplete)] {
    Raise([status, onComplete] { onComplete(status); });
  });
}

void AdNetwork::LoadFullScreen(AdFormat format, const std::string& unitId, const AdRequest&,
                               std::function<std::shared_ptr<FullScreenAd>(uint64_t)> make,
                               std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)> answer) {
  std::optional<AdError> error = Decide(format, unitId);
  const uint64_t id = NextId();
  Schedule([this, error, id, make = std::move(make), answer = std::move(answer)] {
    Raise([this, error, id, make, answer] {
      if (error) {
        answer(nullptr, error);
        return;
      }
      auto ad = make(id);
      ad->response_ = ResponseFor(id);
      answer(ad, std::nullopt);
    });
  });
}

bool AdNetwork::CanShow(const FullScreenAd& ad) const { return !ad.destroyed_ && !ad.used_; }

void AdNetwork::RaiseEvent(const std::shared_ptr<FullScreenAd>& ad, std::function<void(FullScreenAd&)> fn) {
  Raise([ad, fn] { fn(*ad); });
}

void AdNetwork::Show(FullScreenAd& ad, std::function<void(Reward)> onReward) {
  auto self = ad.shared_from_this();
  auto failWith = [&](std::string message) {
    RaiseEvent(self, [message](FullScreenAd& a) {
      if (a.OnAdFullScreenContentFailed) a.OnAdFullScreenContentFailed(AdError{4, message});
    });
  };
  if (!CanShow(ad)) return failWith("The ad was already shown or destroyed.");
  if (showing_) return failWith("Another full-screen ad is on screen.");
  ad.used_ = true;
  if (settings_.failNextOpens > 0) {
    --settings_.failNextOpens;
    return failWith("The ad could not be presented.");
  }
  ShowState st;
  st.ad = self;
  st.info.format = ad.format();
  st.info.unitId = ad.unitId();
  st.info.label = LabelFor(ad.unitId());
  st.started = clock_.Now();
  st.onReward = std::move(onReward);
  showing_ = std::move(st);
  RaiseEvent(self, [](FullScreenAd& a) {
    if (a.OnAdFullScreenContentOpened) a.OnAdFullScreenContentOpened();
  });
  RaiseEvent(self, [](FullScreenAd& a) {
    if (a.OnAdImpressionRecorded) a.OnAdImpressionRecorded();
  });
  RaiseEvent(self, [](FullScreenAd& a) {
    if (a.OnAdPaid) a.OnAdPaid(AdValue{kTestImpressionValue, "USD"});
  });
  Tick();
}

void AdNetwork::Tick() {
  if (!showing_) return;
  auto& st = *showing_;
  const double elapsed = Seconds(clock_.Now() - st.started);
  const bool rewarded = st.info.format == AdFormat::Rewarded || st.info.format == AdFormat::RewardedInterstitial;
  if (rewarded) {
    st.info.secondsLeft = std::max(0.0, settings_.videoSeconds - elapsed);
    st.info.closable = true;  // closing early forfeits the reward
    if (!st.info.rewardEarned && elapsed >= settings_.videoSeconds) {
      st.info.rewardEarned = true;
      if (auto onReward = st.onReward) Raise([onReward] { onReward(kVideoReward); });
    }
  } else {
    st.info.secondsLeft = std::max(0.0, settings_.closeAfterSeconds - elapsed);
    st.info.closable = elapsed >= settings_.closeAfterSeconds;
  }
}

std::optional<AdNetwork::Showing> AdNetwork::showing() const {
  if (!showing_) return std::nullopt;
  return showing_->info;
}

bool AdNetwork::CloseShowing() {
  Tick();
  if (!showing_ || !showing_->info.closable) return false;
  auto ad = showing_->ad;
  showing_.reset();
  RaiseEvent(ad, [](FullScreenAd& a) {
    if (a.OnAdFullScreenContentClosed) a.OnAdFullScreenContentClosed();
  });
  return true;
}

bool AdNetwork::WatchToEnd() {
  if (!showing_) return false;
  const double length = std::max(settings_.videoSeconds, settings_.closeAfterSeconds);
  showing_->started = clock_.Now() - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(length));
  Tick();
  return true;
}

// ---------------------------------------------------------------- banners

void AdNetwork::RegisterBanner(BannerView& view) {
  view.id_ = NextId();
  view.network_ = serial_;
  Banner b;
  b.id = view.id_;
  b.unitId = view.unitId();
  b.size = view.size();
  b.position = view.position();
  banners_[b.id] = b;
  bannerViews_[b.id] = &view;
}

void AdNetwork::ForgetBanner(const BannerView& view) {
  banners_.erase(view.id_);
  bannerViews_.erase(view.id_);
}

void AdNetwork::SetBannerVisible(const BannerView& view, bool visible) {
  auto it = banners_.find(view.id_);
  if (it != banners_.end()) it->second.hidden = !visible;
}

void AdNetwork::LoadBanner(BannerView& view, const AdRequest& request) {
  auto it = banners_.find(view.id_);
  if (it == banners_.end()) return;
  it->second.extras = request.extras;
  std::optional<AdError> error = Decide(AdFormat::Banner, view.unitId());
  const uint64_t id = view.id_;
  std::weak_ptr<bool> alive = view.alive_;
  Schedule([this, error, id, alive] {
    Raise([this, error, id, alive] {
      if (alive.expired()) return;
      auto b = banners_.find(id);
      auto v = bannerViews_.find(id);
      if (b == banners_.end() || v == bannerViews_.end()) return;
      BannerView& view = *v->second;
      if (error) {
        if (view.OnBannerAdLoadFailed) view.OnBannerAdLoadFailed(*error);
        return;
      }
      b->second.loaded = true;
      view.response_ = ResponseFor(id);
      if (view.OnBannerAdLoaded) view.OnBannerAdLoaded();
      if (!alive.expired() && view.OnAdImpressionRecorded) view.OnAdImpressionRecorded();
      if (!alive.expired() && view.OnAdPaid) view.OnAdPaid(AdValue{kTestImpressionValue / 10, "USD"});
    });
  });
}

std::vector<AdNetwork::Banner> AdNetwork::banners() const {
  std::vector<Banner> out;
  for (const auto& [id, b] : banners_) out.push_back(b);
  return out;
}

// ---------------------------------------------------------------- consent

void AdNetwork::UpdateConsent(const ConsentRequestParameters& request,
                              std::function<void(std::optional<FormError>)> onUpdated) {
  // Debug settings apply only to the devices they name.
  std::optional<bool> debugRequired;
  if (request.debugSettings && Contains(request.debugSettings->testDeviceHashedIds, settings_.deviceId)) {
    if (request.debugSettings->debugGeography == DebugGeography::EEA) debugRequired = true;
    if (request.debugSettings->debugGeography == DebugGeography::NotEEA) debugRequired = false;
  }
  const bool required = debugRequired.value_or(settings_.consentRequired);
  Schedule([this, required, onUpdated = std::move(onUpdated)] {
    Raise([this, required, onUpdated] {
      privacy_ = required ? PrivacyOptionsRequirementStatus::Required : PrivacyOptionsRequirementStatus::NotRequired;
      if (consentStatus_ != ConsentStatus::Obtained) {
        consentStatus_ = required ? ConsentStatus::Required : ConsentStatus::NotRequired;
      }
      if (onUpdated) onUpdated(std::nullopt);
    });
  });
}

void AdNetwork::ResetConsent() {
  consentStatus_ = ConsentStatus::Unknown;
  consentAccepted_ = false;
  privacy_ = PrivacyOptionsRequirementStatus::Unknown;
}

bool AdNetwork::canRequestAds() const {
  return consentStatus_ == ConsentStatus::NotRequired || (consentStatus_ == ConsentStatus::Obtained && consentAccepted_);
}

void AdNetwork::LoadAndShowConsentFormIfRequired(std::function<void(std::optional<FormError>)> onDismissed) {
  if (consentStatus_ != ConsentStatus::Required) {
    Raise([onDismissed] {
      if (onDismissed) onDismissed(std::nullopt);
    });
    return;
  }
  if (consentDialog_) {
    Raise([onDismissed] {
      if (onDismissed) onDismissed(FormError{5, "The consent form is already on screen."});
    });
    return;
  }
  consentDialog_ = std::move(onDismissed);
}

void AdNetwork::ShowPrivacyOptionsForm(std::function<void(std::optional<FormError>)> onDismissed) {
  std::optional<FormError> refusal;
  if (privacy_ != PrivacyOptionsRequirementStatus::Required) refusal = FormError{6, "Privacy options are not required."};
  else if (consentDialog_) refusal = FormError{5, "The consent form is already on screen."};
  if (refusal) {
    Raise([onDismissed, refusal] {
      if (onDismissed) onDismissed(refusal);
    });
    return;
  }
  consentDialog_ = std::move(onDismissed);
}

bool AdNetwork::AnswerConsent(bool accept) {
  if (!consentDialog_) return false;
  auto onDismissed = std::move(*consentDialog_);
  consentDialog_.reset();
  consentStatus_ = ConsentStatus::Obtained;
  consentAccepted_ = accept;
  Raise([onDismissed] {
    if (onDismissed) onDismissed(std::nullopt);
  });
  return true;
}

}  // namespace engine::ads
