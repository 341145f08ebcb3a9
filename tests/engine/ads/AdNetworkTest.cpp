/*
 * Exercises the simulated ad network through the SDK-style calls a game makes: loading and showing
 * ads, asking for consent, placing banners, and reading settings from a file or flags. Most tests
 * build a Net, which installs its own network for those calls, then step frames of 0.1 s on a
 * manual clock, so latencies pass without real waiting. Callbacks write into locals of the test,
 * which are checked once enough frames have gone by. The installed network and the main-thread
 * queue are shared by the whole process, so Net resets both at its start and its end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/Ads.h"

namespace ads = engine::ads;

namespace {

// A network on a clock the test moves, installed for the SDK calls.
struct Net {
  // Declared before the network because the network's constructor takes the clock, and members are
  // built in the order they are declared.
  ads::ManualClock clock;
  ads::AdNetwork network;
  // The queue is emptied first, so callbacks left by an earlier test cannot run in this one. With
  // onMain false, answers arrive on another thread instead of through the queue.
  explicit Net(ads::AdNetworkSettings s = {}, bool onMain = true) : network(std::move(s), clock) {
    ads::MainThread::Clear();
    ads::AdNetwork::Install(&network);
    network.SetRaiseOnMainThread(onMain);
  }
  // This body runs before the members are destroyed, so the installed pointer is withdrawn while
  // the network still exists. Clearing the queue drops callbacks that may refer to locals of the
  // test, which are already dead if they were declared after the Net.
  ~Net() {
    ads::AdNetwork::Install(nullptr);
    ads::MainThread::Clear();
  }
  // One frame: what was posted runs, time passes, the due answers are delivered.
  void Frame(double seconds = 0.1) {
    // The queue runs before the pump, so an answer posted by this frame's pump is heard in the
    // next frame. With a latency of 0.5 s and steps of 0.1 s, the fifth frame posts it and the
    // sixth runs it; tests that step 7 frames have one to spare.
    ads::MainThread::RunPending();
    clock.Advance(std::chrono::duration<double>(seconds));
    network.Pump();
  }
  void Frames(int n, double seconds = 0.1) {
    for (int i = 0; i < n; ++i) Frame(seconds);
  }
};

struct Loaded {
  std::shared_ptr<ads::RewardedAd> ad;
  std::optional<ads::AdError> error;
  // Tells "no answer yet" from an answer, since ad and error are both empty until the callback
  // runs.
  bool answered = false;
};

// The callback keeps a reference to `out`, so `out` must stay alive for as long as the answer can
// still arrive.
void LoadRewarded(Loaded& out, const std::string& unit = ads::TestUnits::kRewarded) {
  ads::RewardedAd::Load(unit, {}, [&out](std::shared_ptr<ads::RewardedAd> ad, std::optional<ads::AdError> e) {
    out.ad = std::move(ad);
    out.error = std::move(e);
    out.answered = true;
  });
}

}  // namespace

TEST(AdNetwork, AnswersComeOffTheMainThreadUnlessRaisedThereThroughTheQueue) {
  const auto main = std::this_thread::get_id();
  for (bool onMain : {false, true}) {
    SCOPED_TRACE(onMain);
    Net n({}, onMain);
    std::thread::id answeredOn;
    bool answered = false;
    ads::InterstitialAd::Load(ads::TestUnits::kInterstitial, {}, [&](auto ad, auto) {
      answeredOn = std::this_thread::get_id();
      answered = ad != nullptr;
    });
    n.Frames(4);  // 0.4 s of the 0.5 s latency
    EXPECT_FALSE(answered);
    n.Frame();
    EXPECT_EQ(answered, !onMain);  // raised on the main thread, it waits for the next frame's queue
    // Runs the queue without moving the clock, which shows that the answer had already been posted
    // and was only waiting its turn.
    ads::MainThread::RunPending();
    EXPECT_TRUE(answered);
    EXPECT_EQ(answeredOn == main, onMain);
  }
}

// Each row gets a fresh network, so fill rates and injected failures do not carry over. The
// expected code also picks the outcome: below zero an ad and no error, otherwise no ad and an
// error with exactly that code.
TEST(AdNetwork, LoadsFillByUnitFillRateAndInjectedFailures) {
  struct Case {
    const char* what;
    std::string unit;
    double fill;
    int failLoads;
    int code;  // -1: an ad
  };
  const Case cases[] = {
      {"test unit fills", ads::TestUnits::kRewarded, 1.0, 0, -1},
      {"nothing to fill with", ads::TestUnits::kRewarded, 0.0, 0, 3},
      {"unknown unit", "ca-app-pub-0000/1111", 1.0, 0, 1},
      {"injected failure", ads::TestUnits::kRewarded, 1.0, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ads::AdNetworkSettings s;
    s.fillRate = c.fill;
    s.failNextLoads = c.failLoads;
    Net n(s);
    Loaded first;
    LoadRewarded(first, c.unit);
    n.Frames(7);
    ASSERT_TRUE(first.answered);
    EXPECT_EQ(first.ad != nullptr, c.code < 0);
    EXPECT_EQ(first.error.has_value(), c.code >= 0);
    if (first.error) {
      EXPECT_EQ(first.error->code, c.code);
    }
    // Same network and settings as the first load, so an ad here shows that the injected count of
    // 1 was used up rather than applied to later loads.
    if (c.failLoads) {  // only the next load fails
      Loaded second;
      LoadRewarded(second);
      n.Frames(7);
      EXPECT_NE(second.ad, nullptr);
    }
  }
}

TEST(AdNetwork, ALiveUnitNamedInTheSettingsFillsAsAnAdOnANonTestDevice) {
  ads::AdNetworkSettings s;
  // Without this entry the unit would be unknown to the network, like the "unknown unit" case
  // above, and the load would fail.
  s.liveUnits = {"live/rewarded"};
  Net n(s);
  Loaded l;
  LoadRewarded(l, "live/rewarded");
  n.Frames(7);
  ASSERT_NE(l.ad, nullptr);
  EXPECT_EQ(n.network.LabelFor("live/rewarded"), "Ad");
  // Registering the network's own device id as a test device changes the label of the same live
  // unit, with no new load.
  ads::MobileAds::SetRequestConfiguration({{s.deviceId}});
  EXPECT_EQ(n.network.LabelFor("live/rewarded"), "Test Ad");
}

// A rewarded video earns its reward only at its end, while still on screen; closed early it
// earns nothing, and an ad plays only once.
TEST(AdNetwork, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
  for (bool watch : {true, false}) {
    SCOPED_TRACE(watch);
    Net n;
    Loaded l;
    LoadRewarded(l);
    n.Frames(7);
    ASSERT_NE(l.ad, nullptr);
    int rewards = 0, opened = 0, closed = 0;
    l.ad->OnAdFullScreenContentOpened = [&] { ++opened; };
    l.ad->OnAdFullScreenContentClosed = [&] { ++closed; };
    ASSERT_TRUE(l.ad->CanShowAd());
    l.ad->Show([&](ads::Reward r) {
      ++rewards;
      EXPECT_GT(r.amount, 0.0);
    });
    // Checked before any frame runs: the ad is spent as soon as Show is called, not when it opens
    // or closes.
    EXPECT_FALSE(l.ad->CanShowAd());
    // 51 frames are 5.1 s, enough to reach the end of the video; 20 frames are 2 s and leave it
    // unfinished.
    n.Frames(watch ? 51 : 20);
    EXPECT_EQ(opened, 1);
    // An assertion rather than an expectation, because the next line reads through the result. The
    // ad is still up in both runs: reaching the end earns the reward but does not close the video.
    ASSERT_TRUE(n.network.showing());
    EXPECT_EQ(n.network.showing()->rewardEarned, watch);
    EXPECT_EQ(rewards, watch ? 1 : 0);
    EXPECT_TRUE(n.network.CloseShowing());
    // Another 6 s after closing, longer than the whole video, so a reward that was merely delayed
    // would show up here, as would a second close event.
    n.Frames(60);
    EXPECT_FALSE(n.network.showing());
    EXPECT_EQ(rewards, watch ? 1 : 0);
    EXPECT_EQ(closed, 1);
  }
}

TEST(AdNetwork, AnInterstitialClosesOnlyOnceItsCloseButtonIsThere) {
  Net n;
  std::shared_ptr<ads::InterstitialAd> ad;
  ads::InterstitialAd::Load(ads::TestUnits::kInterstitial, {}, [&](auto a, auto) { ad = a; });
  n.Frames(7);
  ASSERT_NE(ad, nullptr);
  ad->Show();
  // One frame puts the ad on screen 0.1 s into its wait, when a close request is refused. The 30
  // frames below add 3 s, after which the same request succeeds.
  n.Frame();
  EXPECT_FALSE(n.network.CloseShowing());
  EXPECT_FALSE(n.network.showing()->closable);
  n.Frames(30);
  EXPECT_TRUE(n.network.CloseShowing());
}

// Both ways of failing must report through the ad's failure callback exactly once and leave
// nothing on screen.
TEST(AdNetwork, FailuresToOpen) {
  struct Case {
    const char* what;
    int failOpens;
    bool showTwice;
  };
  for (const Case& c : {Case{"injected", 1, false}, Case{"shown twice", 0, true}}) {
    SCOPED_TRACE(c.what);
    ads::AdNetworkSettings s;
    s.failNextOpens = c.failOpens;
    Net n(s);
    Loaded l;
    LoadRewarded(l);
    n.Frames(7);
    ASSERT_NE(l.ad, nullptr);
    int failed = 0;
    l.ad->OnAdFullScreenContentFailed = [&](ads::AdError e) {
      ++failed;
      EXPECT_FALSE(e.message.empty());
    };
    l.ad->Show(nullptr);
    // The first showing has to finish and close before the second Show, so the failure comes from
    // the ad being used up and not from another ad covering the screen. The count of 1 at the end
    // also proves the first showing did not fail.
    if (c.showTwice) {
      n.network.WatchToEnd();
      n.network.CloseShowing();
      l.ad->Show(nullptr);
    }
    n.Frames(2);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(n.network.showing());
  }
}

// Initialization answers in both runs; what differs is whether the answer carries a status, so
// callers have to cope with an empty one.
TEST(AdNetwork, StartWithAndWithoutAStatus) {
  for (bool without : {false, true}) {
    ads::AdNetworkSettings s;
    s.startWithoutStatus = without;
    Net n(s);
    bool answered = false;
    std::optional<ads::InitializationStatus> got;
    ads::MobileAds::Initialize([&](std::optional<ads::InitializationStatus> st) {
      answered = true;
      got = st;
    });
    n.Frames(7);
    ASSERT_TRUE(answered);
    EXPECT_EQ(got.has_value(), !without);
    if (got) {
      EXPECT_FALSE(got->adapters.empty());
    }
  }
}

// Follows one consent round: update, form if required, answer, dismissal. Debug geography counts
// only when the request lists this device's id, so the same EEA setting asks in one row and not in
// the other.
TEST(AdConsent, RequiredConsentAsksAndTheAnswerDecidesWhetherAdsMayBeRequested) {
  struct Case {
    const char* what;
    bool required;
    std::optional<ads::DebugGeography> debug;
    bool thisDevice;
    std::optional<bool> answer;  // none: no dialog expected
    bool canRequest;
  };
  const Case cases[] = {
      {"required, accepted", true, std::nullopt, true, true, true},
      {"required, declined", true, std::nullopt, true, false, false},
      {"not required", false, std::nullopt, true, std::nullopt, true},
      {"debug EEA on this device", false, ads::DebugGeography::EEA, true, true, true},
      {"debug EEA for another device", false, ads::DebugGeography::EEA, false, std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ads::AdNetworkSettings s;
    s.consentRequired = c.required;
    Net n(s);
    ads::ConsentRequestParameters p;
    if (c.debug) {
      p.debugSettings = ads::ConsentDebugSettings{*c.debug, {c.thisDevice ? s.deviceId : "0000AAAA0000AAAA0000AAAA0000AAAA"}};
    }
    bool updated = false, dismissed = false;
    ads::ConsentInformation::Update(p, [&](std::optional<ads::FormError> e) {
      updated = !e;
      // The form is requested from inside the update's callback, since whether it is required is
      // known only after the update. When no dialog is needed, its callback still runs, without an
      // error.
      ads::ConsentForm::LoadAndShowConsentFormIfRequired([&](std::optional<ads::FormError> e2) { dismissed = !e2; });
    });
    n.Frames(8);
    ASSERT_TRUE(updated);
    EXPECT_EQ(n.network.consentDialogShown(), c.answer.has_value());
    // Applies only to rows with a dialog: while it waits for an answer, ads may not be requested.
    // In the other rows the condition is false by itself.
    EXPECT_FALSE(ads::ConsentInformation::CanRequestAds() && c.answer.has_value());
    if (c.answer) {
      EXPECT_EQ(ads::ConsentInformation::GetConsentStatus(), ads::ConsentStatus::Required);
      EXPECT_FALSE(dismissed);
      EXPECT_TRUE(n.network.AnswerConsent(*c.answer));
      n.Frame();
      // Obtained means that an answer was given, not that it was yes: the declined row ends here
      // too, yet may not request ads.
      EXPECT_EQ(ads::ConsentInformation::GetConsentStatus(), ads::ConsentStatus::Obtained);
    }
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(ads::ConsentInformation::CanRequestAds(), c.canRequest);
    // Privacy options are required in just the rows that showed a dialog, whichever way it was
    // answered.
    EXPECT_EQ(ads::ConsentInformation::GetPrivacyOptionsRequirementStatus() ==
                  ads::PrivacyOptionsRequirementStatus::Required,
              c.answer.has_value());
  }
}

TEST(AdConsent, AResetAsksAgain) {
  Net n;
  auto ask = [&] {
    // Passes a null form callback, so the outcome is read from the network's dialog state instead.
    ads::ConsentInformation::Update({}, [](auto) { ads::ConsentForm::LoadAndShowConsentFormIfRequired(nullptr); });
    n.Frames(8);
  };
  ask();
  ASSERT_TRUE(n.network.AnswerConsent(true));
  n.Frame();
  ask();
  EXPECT_FALSE(n.network.consentDialogShown());  // an answer stands
  ads::ConsentInformation::Reset();
  EXPECT_EQ(ads::ConsentInformation::GetConsentStatus(), ads::ConsentStatus::Unknown);
  ask();
  EXPECT_TRUE(n.network.consentDialogShown());
}

TEST(AdBanners, LoadShowHideDestroyAndExtras) {
  // Declared before the view, so the view is destroyed first, while its network is still
  // installed.
  Net n;
  auto view = std::make_unique<ads::BannerView>(ads::TestUnits::kBanner, ads::AdSize::MediumRectangle(),
                                                ads::AdPosition::BottomLeft);
  int loaded = 0;
  view->OnBannerAdLoaded = [&] { ++loaded; };
  ASSERT_EQ(n.network.banners().size(), 1u);
  // The banner is registered on construction but stays invisible until a load succeeds; no call to
  // Show is needed after that.
  EXPECT_FALSE(n.network.banners()[0].visible());
  view->LoadAd(ads::AdRequest{{{"collapsible", "bottom"}}});
  n.Frames(8);
  EXPECT_EQ(loaded, 1);
  auto b = n.network.banners()[0];
  EXPECT_TRUE(b.visible());
  EXPECT_EQ(b.size.width, 300);
  EXPECT_EQ(b.size.height, 250);
  EXPECT_EQ(b.position, ads::AdPosition::BottomLeft);
  EXPECT_EQ(b.extras.at("collapsible"), "bottom");
  EXPECT_TRUE(view->GetResponseInfo().has_value());
  view->Hide();
  EXPECT_FALSE(n.network.banners()[0].visible());
  view->Show();
  EXPECT_TRUE(n.network.banners()[0].visible());
  view->Destroy();
  EXPECT_TRUE(n.network.banners().empty());
  // A view gone before its answer hears nothing.
  auto late = std::make_unique<ads::BannerView>(ads::TestUnits::kBanner, ads::AdSize::Banner(), ads::AdPosition::Top);
  late->OnBannerAdLoaded = [&] { ++loaded; };
  late->LoadAd({});
  late.reset();
  n.Frames(8);
  EXPECT_EQ(loaded, 1);
}

TEST(AdNetworkSettings, FileAndFlagsAreCheckedAndNameWhatIsWrong) {
  // The process id in the name keeps test processes running at the same time from overwriting each
  // other's file.
  const auto dir = std::filesystem::temp_directory_path() / ("baymark-ads-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "ads.json";
  auto read = [&](const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read. Opening it again truncates it, so each text replaces the last.
    std::ofstream(file) << text;
    return ads::AdNetworkSettings::FromFile(file);
  };
  const auto s = read(R"({"network": {"fillRate": 0.25, "loadLatency": 2, "consentRequired": false, "seed": 7},
                         "units": {"live": ["live/banner"]}})");
  EXPECT_DOUBLE_EQ(s.fillRate, 0.25);
  EXPECT_DOUBLE_EQ(s.loadLatency, 2.0);
  EXPECT_FALSE(s.consentRequired);
  EXPECT_EQ(s.liveUnits, std::vector<std::string>{"live/banner"});
  struct Bad {
    const char* text;
    const char* names;
  };
  // Each message must name the file and the path to the fault, down to the array index: in ["a",
  // 3] the element at [1] is blamed. Field names are case-sensitive, and text cut off mid-object
  // can name only the file.
  const Bad bad[] = {
      {R"({"network": {"fillRate": 2}})", "ads.json: network.fillRate"},
      {R"({"network": {"fillrate": 1}})", "ads.json: network.fillrate: unknown field"},
      {R"({"network": {"failNextLoads": 1.5}})", "ads.json: network.failNextLoads"},
      {R"({"units": {"live": ["a", 3]}})", "ads.json: units.live[1]"},
      {R"({"netwrk": {}})", "ads.json: netwrk"},
      {R"({"network": )", "ads.json: "},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.text);
    try {
      read(b.text);
      // Reached only if the text was accepted. An exception of a type not derived from
      // runtime_error escapes the catch and fails the test as well.
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(b.names), std::string::npos) << e.what();
    }
  }
  std::filesystem::remove_all(dir);

  ads::AdNetworkSettings f;
  std::string why;
  EXPECT_TRUE(f.Set("fill-rate", "0.5", why));
  EXPECT_TRUE(f.Set("consent", "not-required", why));
  EXPECT_TRUE(f.Set("init-status", "no", why));
  EXPECT_DOUBLE_EQ(f.fillRate, 0.5);
  EXPECT_FALSE(f.consentRequired);
  EXPECT_TRUE(f.startWithoutStatus);
  // The first pair fixes the element type, so the rest can be plain braces. The cases are a value
  // out of range, one that is not a number, an unknown choice and an unknown flag.
  for (auto [name, value] : {std::pair{"fill-rate", "1.5"}, {"fail-loads", "x"}, {"consent", "maybe"}, {"colour", "1"}}) {
    SCOPED_TRACE(name);
    why.clear();
    EXPECT_FALSE(f.Set(name, value, why));
    EXPECT_NE(why.find(name), std::string::npos) << why;
  }
}

TEST(AdsWithoutANetwork, LoadsFailAndNothingShows) {
  ads::AdNetwork::Install(nullptr);
  ads::MainThread::Clear();
  Loaded l;
  LoadRewarded(l);
  bool started = false, withStatus = true;
  ads::MobileAds::Initialize([&](auto st) {
    started = true;
    withStatus = st.has_value();
  });
  // With no network there is no latency to wait out: running the queue once is enough for both
  // answers, a load error and a start without status.
  ads::MainThread::RunPending();
  EXPECT_TRUE(l.answered);
  EXPECT_TRUE(l.error.has_value());
  EXPECT_TRUE(started);
  EXPECT_FALSE(withStatus);
  EXPECT_TRUE(ads::ConsentInformation::CanRequestAds());
}

// A view that outlives its network touches neither it nor the network installed after it.
TEST(AdBanners, AViewOutlivingItsNetworkLeavesTheNextOneAlone) {
  std::unique_ptr<ads::BannerView> old;
  {
    Net first;
    old = std::make_unique<ads::BannerView>(ads::TestUnits::kBanner, ads::AdSize::Banner(), ads::AdPosition::Top);
  }
  Net second;
  ads::BannerView fresh(ads::TestUnits::kBanner, ads::AdSize::Banner(), ads::AdPosition::Top);
  // The first network is gone and the second is installed, so this load must not be counted there;
  // nor may destroying the old view remove the fresh view's banner.
  old->LoadAd({});
  old.reset();
  EXPECT_EQ(second.network.banners().size(), 1u);
  EXPECT_EQ(second.network.loadsRequested(ads::AdFormat::Banner), 0);
}
