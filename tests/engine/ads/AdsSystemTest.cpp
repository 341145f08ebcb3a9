/*
 * Checks what the ad system puts on screen and how it shares input, by running a whole world with
 * input, ads and UI at 1280 x 720. Ads are requested through the SDK calls; world frames then move
 * the clock, deliver the answers and create or remove the UI objects, which the tests find by
 * name. Clicks go through the UI system, so buttons are tested along the path a player uses.
 * Installed network and queue are process-wide, and AdWorld resets them at both ends.
 */
#include <gtest/gtest.h>

#include "engine/ads/AdsSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Overlay.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "support/TestWorld.h"

namespace ads = engine::ads;

namespace {

// A world with input, UI and the ad system on a frame clock, at 1280 x 720.
struct AdWorld {
  ads::ManualClock clock;
  ads::AdNetwork network;
  engine::InputSystem input;
  engine::Overlay overlay;
  engine::UISystem ui{&overlay};
  // Holds the network and the clock, so both are declared above it. No test advances the clock or
  // pumps the network itself.
  ads::AdsSystem system{network, &clock};
  // Declared last and so destroyed first, while the systems added to it still exist.
  testsupport::TestWorld tw{0.1f};

  explicit AdWorld(ads::AdNetworkSettings s = {}) : network(std::move(s), clock) {
    ads::MainThread::Clear();
    ads::AdNetwork::Install(&network);
    network.SetRaiseOnMainThread(true);
    tw->AddSystem(&input);
    tw->AddSystem(&system);
    tw->AddSystem(&ui);
    ui.setScreenSize({1280, 720});
  }
  ~AdWorld() {
    ads::AdNetwork::Install(nullptr);
    ads::MainThread::Clear();
  }
  engine::GameObject* Find(const char* name) { return tw->Find(name); }
  engine::UIRect RectOf(const char* name) {
    auto* rt = Find(name)->GetComponent<engine::RectTransform>();
    // Corners 0 and 2 are opposite, so their difference is the size. Heights count up from the
    // bottom of the screen.
    auto c = rt->GetWorldCorners();
    return {glm::vec2(c[0]), glm::vec2(c[2] - c[0])};
  }
};

}  // namespace

TEST(AdsSystem, AFullScreenAdCoversTheGameTakesTheKeysAndClosesByItsButton) {
  AdWorld w;
  std::shared_ptr<ads::InterstitialAd> ad;
  ads::InterstitialAd::Load(ads::TestUnits::kInterstitial, {}, [&](auto a, auto) { ad = a; });
  w.tw.Frames(7);
  ASSERT_NE(ad, nullptr);
  bool closed = false;
  ad->OnAdFullScreenContentClosed = [&] { closed = true; };
  // The key is never released, so when it reads as up later, that is because the ad took the
  // input.
  w.input.SetKey("space", true);
  w.tw.Frames(1);
  ad->Show();
  w.tw.Frames(1);
  ASSERT_NE(w.Find("AdScreen"), nullptr);
  EXPECT_FALSE(w.input.GetKey("space"));  // the game no longer hears its keys
  EXPECT_EQ(w.ui.Raycast(w.tw.world(), {640, 360}), w.Find("AdScreen"));
  EXPECT_EQ(w.Find("AdCloseButton"), nullptr);  // not before its wait
  // Three more seconds at 0.1 s a frame, enough for the close button to appear.
  w.tw.Frames(30);
  ASSERT_NE(w.Find("AdCloseButton"), nullptr);
  std::string why;
  ASSERT_TRUE(w.ui.Click(w.Find("AdCloseButton"), &why)) << why;
  w.tw.Frames(2);
  EXPECT_TRUE(closed);
  EXPECT_EQ(w.Find("AdScreen"), nullptr);
  EXPECT_FALSE(w.input.taken());
}

TEST(AdsSystem, BannersSitAtTheirSizesAndPlaces) {
  AdWorld w;
  struct Case {
    ads::AdSize size;
    ads::AdPosition position;
    const char* name;
    engine::UIRect rect;
  };
  // Top banners end at the screen's upper edge: 720 - 50 = 670, or 720 - 72 = 648 for the adaptive
  // one. Centring gives x = (1280 - 320) / 2 = 480, and the right edge gives 1280 - 320 = 960.
  const Case cases[] = {
      {ads::AdSize::Banner(), ads::AdPosition::Top, "AdBannerTop", {{480, 670}, {320, 50}}},
      {ads::AdSize::MediumRectangle(), ads::AdPosition::BottomLeft, "AdBannerBottomLeft", {{0, 0}, {300, 250}}},
      {ads::AdSize::Banner(), ads::AdPosition::TopRight, "AdBannerTopRight", {{960, 670}, {320, 50}}},
      {ads::AdSize::Banner(), ads::AdPosition::Bottom, "AdBannerBottom", {{480, 0}, {320, 50}}},
      {ads::AdSize::AnchoredAdaptive(ads::AdSize::kFullWidth), ads::AdPosition::Top, "AdBannerAdaptive", {{0, 648}, {1280, 72}}},
  };
  std::vector<std::unique_ptr<ads::BannerView>> views;
  for (const auto& c : cases) {
    views.push_back(std::make_unique<ads::BannerView>(ads::TestUnits::kBanner, c.size, c.position));
    views.back()->LoadAd({});
  }
  w.tw.Frames(8);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(w.Find(c.name), nullptr);
    EXPECT_EQ(w.RectOf(c.name), c.rect);
  }
  views[0]->Hide();
  // Destroying the view is enough to take its banner down, without a call to Destroy; hiding the
  // other one removes its object too.
  views[1].reset();
  w.tw.Frames(2);
  EXPECT_EQ(w.Find("AdBannerTop"), nullptr);
  EXPECT_EQ(w.Find("AdBannerBottomLeft"), nullptr);
  EXPECT_FALSE(w.input.taken());  // banners leave the keys to the game
}

TEST(AdsSystem, TheConsentDialogIsAnsweredByItsButtons) {
  AdWorld w;
  bool dismissed = false;
  ads::ConsentInformation::Update({}, [&](auto) {
    ads::ConsentForm::LoadAndShowConsentFormIfRequired([&](auto) { dismissed = true; });
  });
  w.tw.Frames(8);
  ASSERT_NE(w.Find("ConsentDialog"), nullptr);
  EXPECT_TRUE(w.input.taken());
  std::string why;
  ASSERT_TRUE(w.ui.Click(w.Find("ConsentDeclineButton"), &why)) << why;
  w.tw.Frames(2);
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(w.Find("ConsentDialog"), nullptr);
  EXPECT_EQ(ads::ConsentInformation::GetConsentStatus(), ads::ConsentStatus::Obtained);
  // Declining counts as an answer, so the status is Obtained while requests stay barred.
  EXPECT_FALSE(ads::ConsentInformation::CanRequestAds());
}
