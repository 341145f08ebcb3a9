/*
 * Registers the script commands that read and drive the simulated ad network. Every handler first
 * passes through one shared check, which looks the network up at the moment the line runs and
 * turns a wrong argument count or an absent network into an error result. After that the handler
 * acts on the network itself, or, for banners, on the game's ad facade. Commands that change what
 * is on screen through the network ask for a wait of one frame.
 */
#include "app/AdCommands.h"

#include <cmath>

#include "engine/ads/AdNetwork.h"
#include "game/ads/AdController.h"
#include "game/ads/AdmobManager.h"

namespace app {
namespace {

namespace ads = engine::ads;

const char* kAdsOff = "the ads are off in this run (--ads turns them on)";

const char* ConsentName(ads::ConsentStatus s) {
  switch (s) {
    case ads::ConsentStatus::Unknown: return "unknown";
    case ads::ConsentStatus::NotRequired: return "not-required";
    case ads::ConsentStatus::Required: return "required";
    case ads::ConsentStatus::Obtained: return "obtained";
  }
  // A value outside the listed enumerators leaves the switch and ends here, so a string is
  // returned whatever was passed.
  return "unknown";
}

// Builds the JSON that ad-state returns. Its keys vary: with no ad on screen "showing" is null and
// the closable, secondsLeft and rewardEarned keys are absent, so a script has to test "showing"
// first.
nlohmann::json State(ads::AdNetwork& n) {
  nlohmann::json out;
  if (auto s = n.showing()) {
    out["showing"] = ads::FormatName(s->format);
    out["closable"] = s->closable;
    // Rounded to hundredths: 4.98765 becomes 498.765, then 499, then 4.99.
    out["secondsLeft"] = std::round(s->secondsLeft * 100.0) / 100.0;
    out["rewardEarned"] = s->rewardEarned;
  } else {
    out["showing"] = nullptr;
  }
  // Made an array explicitly, since a default json value is null and no banners should read as [].
  nlohmann::json banners = nlohmann::json::array();
  for (const auto& b : n.banners()) {
    // An adaptive banner is reported as "Adaptive" whatever its position is.
    banners.push_back({{"place", b.size.adaptive ? std::string("Adaptive") : std::string(ads::PositionName(b.position))},
                       {"loaded", b.loaded},
                       {"visible", b.visible()}});
  }
  out["banners"] = banners;
  out["consent"] = ConsentName(n.consentStatus());
  out["consentDialog"] = n.consentDialogShown();
  // Without a manager instance, "held" and "flags" are left out altogether rather than filled with
  // false.
  if (const game::AdmobManager* m = game::AdmobManager::instance.get()) {
    out["held"] = {{"interstitial", m->_interstitialAd != nullptr},
                   {"rewarded", m->isRewardLoaded()},
                   {"appOpen", m->_appOpenAd != nullptr},
                   {"rewardedInterstitial", m->_rewardedInterstitialAd != nullptr}};
    out["flags"] = {{"isInterstitialIsShowing", m->isInterstitialIsShowing},
                    {"isRewardAdIsShowing", m->isRewardAdIsShowing},
                    {"rewardPending", m->rewardPending()}};
  }
  return out;
}

}  // namespace

void RegisterAdCommands(ScriptRunner& runner) {
  // Sets n before testing anything, so n can be null when an error comes back; callers must return
  // on a non-empty error before they use it. The argument count comes first, so a mistyped line
  // gets its usage even with the ads off.
  auto network = [](const ScriptLine& l, const char* usage, size_t args, ads::AdNetwork*& n) {
    n = ads::AdNetwork::installed();
    if (l.args.size() != args) return ScriptRunner::Error(std::string("usage: ") + usage);
    if (!n) return ScriptRunner::Error(l.command + ": " + kAdsOff);
    return CommandResult{};
  };
  runner.Register("ad-state", [network](const ScriptLine& l) {
    ads::AdNetwork* n = nullptr;
    if (auto e = network(l, "ad-state", 0, n); !e.error.empty()) return e;
    return ScriptRunner::Value(State(*n));
  });
  runner.Register("ad-close", [network](const ScriptLine& l) {
    ads::AdNetwork* n = nullptr;
    if (auto e = network(l, "ad-close", 0, n); !e.error.empty()) return e;
    // Asked first so that an empty screen and a refused close give different messages.
    if (!n->showing()) return ScriptRunner::Error("ad-close: no ad is on screen");
    if (!n->CloseShowing()) return ScriptRunner::Error("ad-close: the ad cannot be closed yet");
    CommandResult r;
    r.waitFrames = 1;
    return r;
  });
  runner.Register("ad-watch", [network](const ScriptLine& l) {
    ads::AdNetwork* n = nullptr;
    if (auto e = network(l, "ad-watch", 0, n); !e.error.empty()) return e;
    if (!n->WatchToEnd()) return ScriptRunner::Error("ad-watch: no ad is on screen");
    CommandResult r;
    r.waitFrames = 1;
    return r;
  });
  runner.Register("ad-fail", [network](const ScriptLine& l) {
    ads::AdNetwork* n = nullptr;
    if (auto e = network(l, "ad-fail next-load|next-open", 1, n); !e.error.empty()) return e;
    if (l.args[0] == "next-load") {
      // Adds to the count instead of setting it: two ad-fail next-load lines raise it by 2, on top
      // of what the settings held.
      ++n->settings().failNextLoads;
    } else if (l.args[0] == "next-open") {
      ++n->settings().failNextOpens;
    } else {
      return ScriptRunner::Error("usage: ad-fail next-load|next-open");
    }
    return CommandResult{};
  });
  // The banners have no caller in the game; this shows each as the facade's operations do.
  runner.Register("ad-banner", [network](const ScriptLine& l) {
    constexpr const char* usage = "ad-banner standard|medium|adaptive|top-right|collapsible|hide";
    ads::AdNetwork* n = nullptr;
    // The network is needed only as a condition here; the work below goes through the facade.
    if (auto e = network(l, usage, 1, n); !e.error.empty()) return e;
    game::AdController* f = game::AdController::instance.get();
    if (!f) return ScriptRunner::Error("ad-banner: no ad facade in this run");
    const std::string& k = l.args[0];
    if (k == "standard") f->ShowBannerAd();
    else if (k == "medium") f->LoadMediumBannerAd();
    else if (k == "adaptive") f->LoadAdaptiveBannerAd();
    else if (k == "top-right") f->ShowTopRightBannerAd();
    else if (k == "collapsible") f->LoadCollapsibleBannerAd();
    else if (k == "hide") {
      f->DestroyBannerAd();
      f->DestroyMediumBannerAd();
      f->DestroyAdaptiveBannerAd();
      f->HideTopRightBannerAd();
    } else {
      return ScriptRunner::Error(std::string("usage: ") + usage);
    }
    return CommandResult{};
  });
  runner.Register("consent", [network](const ScriptLine& l) {
    ads::AdNetwork* n = nullptr;
    if (auto e = network(l, "consent accept|decline", 1, n); !e.error.empty()) return e;
    // Checked before the answer is sent, because the comparison below would pass any word but
    // "accept" on as a refusal.
    if (l.args[0] != "accept" && l.args[0] != "decline") return ScriptRunner::Error("usage: consent accept|decline");
    if (!n->AnswerConsent(l.args[0] == "accept")) return ScriptRunner::Error("consent: no consent dialog is on screen");
    CommandResult r;
    r.waitFrames = 1;
    return r;
  });
}

}  // namespace app
