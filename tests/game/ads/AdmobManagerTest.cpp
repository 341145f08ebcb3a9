/*
 * Drives the ad manager through start, consent, loading, showing and closing against a simulated
 * network, then checks the network's counters, the manager's public state and the captured log.
 * AdScene wires the network, its clock, the ads system and the ad components into a test world
 * stepping 0.1 s a frame. Calls enter through the facade or the manager itself, and frames must
 * run before their results show. The installed network, the main-thread queue, the initialized
 * flag and the captured log are shared by the whole process, so scenes reset the first three and
 * tests clear the log before the step they measure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdsSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ads/AdController.h"
#include "game/ads/AdmobManager.h"
#include "game/ads/CallBacksController.h"
#include "support/TestWorld.h"
#include "AskingScreen.h"

namespace ads = engine::ads;

namespace {

using Asker = adstest::AskingScreen;

// Settings for a region that asks nothing, so the first loads need no answer unless test ads force
// the dialog.
ads::AdNetworkSettings NoConsentNeeded() {
  ads::AdNetworkSettings s;
  s.consentRequired = false;
  return s;
}

// The first scene's ad objects over a simulated network whose clock moves with the frames.
struct AdScene {
  // Declaration order matters: the network is built on the clock, and the system on both.
  // Destruction runs backwards, so the world goes first, while the system it was given still
  // exists.
  ads::ManualClock clock;
  ads::AdNetwork network;
  ads::AdsSystem system{network, &clock};
  testsupport::TestWorld tw{0.1f};
  // Borrowed pointers into the world, which dangle once a test destroys the object or component
  // behind them.
  game::AdController* facade = nullptr;
  game::CallBacksController* router = nullptr;
  game::AdmobManager* manager = nullptr;

  // Builds the scene without running a frame, so a test can still change ids or settings before
  // the first loads.
  explicit AdScene(ads::AdNetworkSettings s = NoConsentNeeded(), bool useTestAds = false,
                   bool withDebugConsent = false)
      : network(std::move(s), clock) {
    // Callbacks still queued from an earlier scene would otherwise run in this one, against
    // objects that are gone.
    ads::MainThread::Clear();
    ads::AdNetwork::Install(&network);
    // This flag is static and outlives a manager; left at true, it would make a new scene look
    // already started.
    game::AdmobManager::_isInitialized.reset();
    tw->AddSystem(&system);
    auto* o = tw->CreateGameObject("AdObjects");
    facade = o->AddComponent<game::AdController>();
    facade->loadsFirstSceneAfterStart = false;
    // Most cases run as a release would: the region alone decides about consent.
    facade->useTestAds = useTestAds || withDebugConsent;
    // The production ids are set to the test ids, so a scene without test ads still asks for units
    // known to the simulated network.
    facade->adMobInterstitialId = facade->adMobInterstitialTestId;
    facade->adMobRewardId = facade->adMobRewardTestId;
    facade->appOpenId = facade->appOpenTestId;
    facade->adMobBannerId = facade->adMobCollapsibleBannerId = facade->adMobBannerTestId;
    facade->adMobRewardedInterstitialId = facade->adMobRewardedInterstitialTestId;
    router = o->AddComponent<game::CallBacksController>();
    manager = o->AddComponent<game::AdmobManager>();
    manager->adController = facade;
  }
  ~AdScene() {
    // The destructor body runs before the members are destroyed, so the global pointer to the
    // network is withdrawn while the network is still alive.
    ads::AdNetwork::Install(nullptr);
    ads::MainThread::Clear();
  }
  void Frames(int n) { tw.Frames(n); }
  // Past the start, the consent update (accepted, when asked) and the first loads.
  void Ready(bool answerConsent = true) {
    // 20 frames are 2 s. When no dialog is open AnswerConsent returns false and the second wait is
    // skipped, so Ready takes 2 s, or 4 s with a dialog. Passing false leaves the dialog open for
    // the test to answer.
    Frames(20);
    if (answerConsent && network.AnswerConsent(true)) Frames(20);
  }
  // Searches everything captured since the last clear, oldest first. The match is a plain
  // substring, so a fragment must be long enough to tell similar log lines apart.
  std::vector<std::string> Lines(const std::string& fragment) const {
    std::vector<std::string> out;
    for (const auto& l : engine::Log::Captured()) {
      if (l.find(fragment) != std::string::npos) out.push_back(l);
    }
    return out;
  }
  size_t Count(const std::string& fragment) const { return Lines(fragment).size(); }
  // Index of the first line holding the fragment, or -1.
  long IndexOf(const std::string& fragment) const {
    const auto lines = engine::Log::Captured();
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find(fragment) != std::string::npos) return static_cast<long>(i);
    }
    // -1 sorts before every real index, so a missing line also fails the order checks: with
    // "destroying" at 4 and no loading line, 4 < -1 is false.
    return -1;
  }
  // Needs a full-screen ad on show. A failed ASSERT leaves just this helper, and the calling test
  // goes on. The frames after each step give the manager time to handle the network's events.
  void WatchAndClose() {
    ASSERT_TRUE(network.showing());
    network.WatchToEnd();
    Frames(3);
    ASSERT_TRUE(network.CloseShowing());
    Frames(3);
  }
};

}  // namespace

TEST(AdmobManager, StartsTheSdkRegistersTestDevicesOnlyForTestAdsAndLoadsTheThreeFormats) {
  for (bool testAds : {true, false}) {
    SCOPED_TRACE(testAds);
    ads::AdNetworkSettings s = NoConsentNeeded();
    AdScene a(s, testAds);
    a.Ready();
    EXPECT_EQ(game::AdmobManager::instance.get(), a.manager);
    EXPECT_EQ(game::AdmobManager::_isInitialized, std::optional<bool>(true));
    EXPECT_EQ(a.Count("Adapter BaymarkTestNetwork is Ready"), 1u);
    // Three device ids are registered with test ads and none without; a release must not carry
    // them.
    EXPECT_EQ(ads::MobileAds::GetRequestConfiguration().testDeviceIds.size(), testAds ? 3u : 0u);
    for (auto f : {ads::AdFormat::Interstitial, ads::AdFormat::Rewarded, ads::AdFormat::AppOpen}) {
      EXPECT_EQ(a.network.loadsRequested(f), 1) << ads::FormatName(f);
    }
    EXPECT_NE(a.manager->_interstitialAd, nullptr);
    EXPECT_TRUE(a.manager->isRewardLoaded());
    EXPECT_NE(a.manager->_appOpenAd, nullptr);
    EXPECT_EQ(a.network.loadsRequested(ads::AdFormat::RewardedInterstitial), 0);
  }
}

// A start without a status still loads the three formats, without test devices, and the
// start is tried again.
TEST(AdmobManager, AStartWithoutAStatusIsLoggedAndTriedAgain) {
  // The start reports no status, which leaves the optional flag empty rather than false.
  ads::AdNetworkSettings s = NoConsentNeeded();
  s.startWithoutStatus = true;
  AdScene a(s, true);
  a.Frames(8);
  EXPECT_EQ(a.Count("Baymark Ads initialization failed."), 1u);
  EXPECT_FALSE(game::AdmobManager::_isInitialized.has_value());
  EXPECT_TRUE(ads::MobileAds::GetRequestConfiguration().testDeviceIds.empty());
  a.network.settings().startWithoutStatus = false;
  // Test ads bring up the consent dialog although the settings do not require it, so the loads
  // wait for this answer.
  ASSERT_TRUE(a.network.AnswerConsent(true));
  // 8 + 10 frames make 1.8 s, too soon for the second start, so the interstitial found here was
  // loaded without a successful start.
  a.Frames(10);
  EXPECT_EQ(a.network.loadsRequested(ads::AdFormat::Interstitial), 1);
  EXPECT_NE(a.manager->_interstitialAd, nullptr);
  a.Frames(30);  // the second start, 2 s after the failure
  EXPECT_EQ(game::AdmobManager::_isInitialized, std::optional<bool>(true));
  EXPECT_EQ(ads::MobileAds::GetRequestConfiguration().testDeviceIds.size(), 3u);
  EXPECT_EQ(a.network.loadsRequested(ads::AdFormat::Interstitial), 1);  // the held ads are kept
}

TEST(AdmobManager, NoAdIsRequestedUntilConsentAllowsIt) {
  struct Case {
    const char* what;
    bool regionAsks;
    bool testAds;  // test ads send the debug geography of the consent test device
    // Empty means that no dialog is expected, and the loads must then have happened without an
    // answer.
    std::optional<bool> answer;
    int loads;
  };
  const Case cases[] = {
      {"asked and accepted", true, false, true, 1},
      {"asked and declined", true, false, false, 0},
      {"not asked", false, false, std::nullopt, 1},
      {"test ads ask as in the EEA", false, true, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ads::AdNetworkSettings s;
    s.consentRequired = c.regionAsks;
    AdScene a(s, false, c.testAds);
    a.Ready(false);
    ASSERT_EQ(a.network.consentDialogShown(), c.answer.has_value());
    // Checked before any answer: 0 loads while the dialog is open, 1 where nothing was asked. The
    // later check against c.loads then shows what the answer itself changed.
    EXPECT_EQ(a.network.loadsRequested(ads::AdFormat::Rewarded), c.answer ? 0 : 1);
    if (c.answer) {
      EXPECT_TRUE(a.manager->firstAdsWaiting());
      a.network.AnswerConsent(*c.answer);
      a.Frames(20);
    }
    EXPECT_EQ(a.network.loadsRequested(ads::AdFormat::Rewarded), c.loads);
    EXPECT_EQ(a.network.loadsRequested(ads::AdFormat::Interstitial), c.loads);
    engine::Log::ClearCaptured();
    // A show must respect consent too. After a refusal it puts nothing on screen and logs the
    // reason once; in the other cases the loaded video opens.
    a.facade->ShowRewardAd(1);
    a.Frames(2);
    EXPECT_EQ(a.network.showing().has_value(), c.loads > 0);
    EXPECT_EQ(a.Count("Consent does not allow ad requests"), c.loads ? 0u : 1u);
  }
}

TEST(AdmobManager, AnInterstitialAskedForBeforeItLoadedIsNotShownLaterButLoaded) {
  ads::AdNetworkSettings s = NoConsentNeeded();
  // The slow load keeps the interstitial empty after the 4 s below, with its first request already
  // counted.
  s.loadLatency = 3;
  AdScene a(s);
  a.Frames(40);  // started, first loads under way
  ASSERT_EQ(a.manager->_interstitialAd, nullptr);
  a.facade->ShowInterstitialAd();
  a.Frames(2);
  EXPECT_EQ(a.Count("Interstitial ad is not ready yet."), 1u);
  // The refused show asks for a load of its own, which makes two requests with the one from the
  // start.
  EXPECT_EQ(a.network.loadsRequested(ads::AdFormat::Interstitial), 2);
  a.Frames(40);
  EXPECT_NE(a.manager->_interstitialAd, nullptr);
  EXPECT_FALSE(a.network.showing());
}

TEST(AdmobManager, ASecondLoadDestroysTheHeldAdFirst) {
  AdScene a;
  a.Ready();
  ASSERT_NE(a.manager->_interstitialAd, nullptr);
  engine::Log::ClearCaptured();
  a.manager->LoadInterstitialAd();
  const long destroying = a.IndexOf("Destroying interstitial ad.");
  ASSERT_GE(destroying, 0);
  EXPECT_LT(destroying, a.IndexOf("Loading interstitial ad."));
  // No frame has run since the call, so the old ad is already gone and the new one cannot have
  // arrived yet.
  EXPECT_EQ(a.manager->_interstitialAd, nullptr);
}

// After a full-screen ad the return to the game shows no app-open ad for the guard time, on
// real time: a paused game (time scale 0) does not hold the guard up.
TEST(AdmobManager, TheAppOpenGuardAfterAFullScreenAdRunsOnRealTime) {
  struct Case {
    const char* what;
    bool rewarded;
    // Frames to wait until the guard must be over: 20 are 2 s for the interstitial, 10 are 1 s for
    // the video. They come on top of the 5 frames already run since the close.
    int guardFrames;
  };
  for (const Case& c : {Case{"interstitial", false, 20}, Case{"rewarded video", true, 10}}) {
    SCOPED_TRACE(c.what);
    AdScene a;
    a.Ready();
    // Scaled time stands still from here on, so a guard counted in game time would never end and
    // the last checks would fail.
    a.tw->time().timeScale = 0.f;
    if (c.rewarded) a.facade->ShowRewardAd(1);
    else a.facade->ShowInterstitialAd();
    a.Frames(2);
    a.WatchAndClose();
    engine::Log::ClearCaptured();
    // Pause followed by resume is the return to the game that would normally bring up an app-open
    // ad. This one comes 0.3 s after the close, inside the guard.
    a.tw->SendApplicationPause(true);
    a.tw->SendApplicationPause(false);
    EXPECT_EQ(a.Count(c.rewarded ? "isRewardAdIsShowing True" : "isInterstitialIsShowing True"), 1u);
    a.Frames(2);
    EXPECT_FALSE(a.network.showing());
    a.Frames(c.guardFrames);
    engine::Log::ClearCaptured();
    a.tw->SendApplicationPause(true);
    a.tw->SendApplicationPause(false);
    a.Frames(2);
    EXPECT_EQ(a.Count("Showing app open ad."), 1u);
    ASSERT_TRUE(a.network.showing());
    EXPECT_EQ(a.network.showing()->format, ads::AdFormat::AppOpen);
  }
}

TEST(AdmobManager, AnAppOpenAdOlderThanFourHoursIsNotShownButReplaced) {
  AdScene a;
  a.Ready();
  ASSERT_NE(a.manager->_appOpenAd, nullptr);
  // Moves only the network's clock, one second past the limit, without running 144,000 frames.
  a.clock.Advance(std::chrono::hours(4) + std::chrono::seconds(1));
  engine::Log::ClearCaptured();
  a.manager->ShowAppOpenAd();
  a.Frames(2);
  EXPECT_EQ(a.Count("App open ad is not ready yet."), 1u);
  EXPECT_FALSE(a.network.showing());
  // The refused show drops the stale ad's turn and requests a replacement: one load at the start
  // plus this one. The second show, 1 s later, finds the new ad.
  EXPECT_EQ(a.network.loadsRequested(ads::AdFormat::AppOpen), 2);
  a.Frames(10);
  a.manager->ShowAppOpenAd();
  a.Frames(2);
  ASSERT_TRUE(a.network.showing());
}

// The reward reaches the screen that asked once, on the main thread, when the video closes;
// closed early, or for a screen that is gone, it reaches no one and is not called a success.
TEST(AdmobManager, TheRewardGoesOnceToItsAskerWhenTheVideoCloses) {
  struct Case {
    const char* what;
    bool watch;
    bool askerReplaced;
    bool routerGone;
    int granted;
    const char* logged;
  };
  const Case cases[] = {
      {"watched", true, false, false, 1, "***rewarded successfully..."},
      {"closed early", false, false, false, 0, "Rewarded ad closed before its end: no reward."},
      {"asker gone under the video", true, true, false, 0, "Rewarded ad reward dropped: the screen that asked"},
      {"no router", true, false, true, 0, "Rewarded ad reward dropped: no reward router."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AdScene a;
    auto* askerObj = a.tw->CreateGameObject("Level");
    auto* asker = askerObj->AddComponent<Asker>(game::CallBacksController::kGameManager);
    a.Ready();
    a.facade->ShowRewardAd(1);
    a.Frames(2);
    ASSERT_TRUE(a.network.showing());
    Asker* later = nullptr;
    if (c.askerReplaced) {
      a.tw->Destroy(askerObj);
      // The new screen registers under the same key as the old one. It must not receive a reward
      // that was asked for by its predecessor.
      later = a.tw->CreateGameObject("LevelAgain")->AddComponent<Asker>(game::CallBacksController::kGameManager);
    }
    if (c.routerGone) a.tw->Destroy(a.router);
    if (c.watch) a.network.WatchToEnd();
    a.Frames(5);
    // Earning is logged as soon as the video has been watched, but the grant waits for the close.
    EXPECT_EQ(a.Count("Rewarded ad granted a reward: 1 coins"), c.watch ? 1u : 0u);
    // Skipped when the asker was replaced, because its object has been destroyed and the pointer
    // may no longer be read.
    if (!c.askerReplaced) EXPECT_EQ(asker->granted, 0);  // nothing while the video is on screen
    ASSERT_TRUE(a.network.CloseShowing());
    a.Frames(5);
    const int got = c.askerReplaced ? later->granted : asker->granted;
    EXPECT_EQ(got, c.granted);
    EXPECT_EQ(a.Count(c.logged), 1u);
    EXPECT_EQ(a.Count("***rewarded successfully..."), c.granted ? 1u : 0u);
    // Nothing may stay pending in any of the four cases, or a reward dropped here could reach a
    // later screen.
    EXPECT_FALSE(a.manager->rewardPending());
    a.Frames(30);  // a later frame grants nothing more
    EXPECT_EQ(c.askerReplaced ? later->granted : asker->granted, c.granted);
  }
}

TEST(AdmobManager, ARewardedInterstitialsRewardIsOnlyLogged) {
  AdScene a;
  auto* asker = a.tw->CreateGameObject("Level")->AddComponent<Asker>(game::CallBacksController::kGameManager);
  a.Ready();
  a.facade->rewardType = 1;
  a.facade->ShowRewardedInterstitialAd();
  // Unlike the plain interstitial, a refused show here requests no load; the final count of 1
  // comes from the explicit load below.
  EXPECT_EQ(a.Count("Rewarded interstitial ad is not ready yet."), 1u);
  a.facade->LoadRewardedInterstitialAd();
  a.Frames(10);
  a.facade->ShowRewardedInterstitialAd();
  a.Frames(2);
  a.WatchAndClose();
  a.Frames(30);
  EXPECT_EQ(a.Count("Rewarded interstitial ad rewarded : 1"), 1u);
  EXPECT_EQ(asker->granted, 0);
  EXPECT_EQ(a.network.loadsRequested(ads::AdFormat::RewardedInterstitial), 1);  // not reloaded
}

// An open that fails leaves no showing flag behind (app-open ads go on) and reloads 5 s later.
TEST(AdmobManager, AFailedOpenClearsTheShowingFlagAndReloads) {
  for (bool rewarded : {false, true}) {
    SCOPED_TRACE(rewarded);
    AdScene a;
    a.Ready();
    // Just one open fails, so the app-open ad at the end can still open.
    a.network.settings().failNextOpens = 1;
    if (rewarded) a.facade->ShowRewardAd(1);
    else a.facade->ShowInterstitialAd();
    a.Frames(3);
    EXPECT_EQ(a.Count(rewarded ? "Rewarded ad failed to open full screen content with error : "
                               : "Interstitial ad failed to open full screen content with error : "),
              1u);
    EXPECT_FALSE(a.manager->isInterstitialIsShowing);
    EXPECT_FALSE(a.manager->isRewardAdIsShowing);
    // 6 s is longer than the 5 s reload wait, so the count reaches 2: the load at the start and
    // the reload.
    a.Frames(60);
    EXPECT_EQ(a.network.loadsRequested(rewarded ? ads::AdFormat::Rewarded : ads::AdFormat::Interstitial), 2);
    // This ad is held back while either showing flag is set, so its opening proves that the
    // failure left none behind.
    a.manager->ShowAppOpenAd();
    a.Frames(2);
    ASSERT_TRUE(a.network.showing());
    EXPECT_EQ(a.network.showing()->format, ads::AdFormat::AppOpen);
  }
}

// Failed loads are tried again after 2, 4, 8 ... seconds, never more than 64 apart.
TEST(AdmobManager, FailedLoadsAreTriedAgainWithABoundedBackOff) {
  ads::AdNetworkSettings s = NoConsentNeeded();
  // No load is filled, so each attempt fails and lengthens the wait.
  s.fillRate = 0;
  AdScene a(s);
  a.Ready();
  EXPECT_FLOAT_EQ(a.manager->retryDelay("LoadRewardAd"), 2.f);
  // 2.5 s covers the first wait of 2 s but not the next one of 4 s, so exactly one more load is
  // made.
  a.Frames(25);
  EXPECT_EQ(a.network.loadsRequested(ads::AdFormat::Rewarded), 2);
  EXPECT_FLOAT_EQ(a.manager->retryDelay("LoadRewardAd"), 4.f);
  // The waits 2 + 4 + 8 + 16 + 32 add up to 62 s. 300 s therefore runs through several of the
  // longest waits and would expose a delay that kept doubling.
  a.Frames(10 * 300);
  EXPECT_FLOAT_EQ(a.manager->retryDelay("LoadRewardAd"), game::AdmobManager::kRetryLongest);
  a.network.settings().fillRate = 1;
  // 70 s outlasts one full wait of 64 s, so all three formats get another try wherever they stood
  // in their wait. Success puts the delay back to 0.
  a.Frames(10 * 70);
  EXPECT_TRUE(a.manager->isRewardLoaded());
  EXPECT_NE(a.manager->_interstitialAd, nullptr);
  EXPECT_NE(a.manager->_appOpenAd, nullptr);
  EXPECT_FLOAT_EQ(a.manager->retryDelay("LoadRewardAd"), 0.f);
}

TEST(AdmobManager, BannersAndTheirLogLines) {
  AdScene a;
  a.Ready();
  engine::Log::ClearCaptured();
  a.facade->ShowBannerAd();  // no view held: created and loaded instead of shown
  a.Frames(10);
  const std::vector<std::string> expected = {"Creating banner view.", "Banner view created.", "Loading banner ad.",
                                             "Banner view loaded an ad with response : "};
  std::vector<long> at;
  for (const auto& e : expected) at.push_back(a.IndexOf(e));
  // The indices must rise in the expected order. The check on the first one catches missing lines,
  // since -1 in front would still count as sorted.
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end()) && at.front() >= 0) << "log out of order";
  EXPECT_EQ(a.Count("Showing banner view."), 0u);
  a.facade->LoadCollapsibleBannerAd();
  a.facade->LoadCollapsibleBannerAd();
  a.facade->LoadMediumBannerAd();
  a.facade->LoadAdaptiveBannerAd();
  a.facade->ShowTopRightBannerAd();
  a.Frames(10);
  int bottom = 0;
  for (const auto& b : a.network.banners()) bottom += b.position == ads::AdPosition::Bottom;
  EXPECT_EQ(bottom, 1);  // the second collapsible banner replaced the first
  // Five views remain: the plain banner, one collapsible, the medium, the adaptive and the
  // top-right one.
  EXPECT_EQ(a.network.banners().size(), 5u);
  a.facade->HideBannerAd();
  a.facade->DestroyMediumBannerAd();
  a.facade->DestroyAdaptiveBannerAd();
  EXPECT_EQ(a.Count(" Destroying adaptive banner view."), 1u);
  // Hiding keeps the view alive and destroying removes it, so 5 - 2 leaves 3.
  EXPECT_EQ(a.network.banners().size(), 3u);
}

TEST(AdmobManager, TestAdsLoadFromTheTestIdsWhateverTheProductionIds) {
  for (bool testAds : {true, false}) {
    SCOPED_TRACE(testAds);
    ads::AdNetworkSettings s = NoConsentNeeded();
    // Makes the network know a production unit, so the run without test ads can be filled from it.
    s.liveUnits = {"live/interstitial"};
    AdScene a(s, testAds);
    // Must be set before Ready, because the first interstitial load reads the id during those
    // frames.
    a.facade->adMobInterstitialId = "live/interstitial";
    a.Ready();
    ASSERT_NE(a.manager->_interstitialAd, nullptr);
    EXPECT_EQ(a.manager->_interstitialAd->unitId(), testAds ? ads::TestUnits::kInterstitial : "live/interstitial");
  }
}
