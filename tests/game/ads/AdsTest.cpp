/*
 * Drives the ad facade and the reward router in a simulated world and checks them through
 * counters, scene names and captured log lines. The facade notes in rewardType who asked for a
 * reward; once the video has been watched, the router reads that value to pick the listener to
 * call. The listeners are AskingScreen components, which register in Awake and count what they are
 * granted. Each Destroy is followed by a frame before the result is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ads/AdController.h"
#include "game/ads/CallBacksController.h"
#include "support/TestWorld.h"
#include "AskingScreen.h"

namespace {

// Frames in one simulated second. It must match the 1/64 s step that FirstScene gives its world;
// 1/64 is exact in binary, so frame counts turn into times without rounding drift.
constexpr int kSecond = 64;

using Screen = adstest::AskingScreen;

// The first scene: facade and router on one object that survives loads, as shipped.
struct FirstScene {
  testsupport::TestWorld tw{1.f / 64.f};
  engine::World& w = tw.world();
  game::AdController* ads = nullptr;
  game::CallBacksController* router = nullptr;
  int menuBuilds = 0;

  FirstScene() {
    // The builder captures this and fills ads and router while the scene loads, so a FirstScene
    // must stay where it was constructed.
    w.RegisterScene("Boot", 0, [this](engine::World& world) {
      auto* o = world.CreateGameObject("AdObjects");
      ads = o->AddComponent<game::AdController>();
      router = o->AddComponent<game::CallBacksController>();
    });
    w.RegisterScene("Menu", 1, [this](engine::World&) { ++menuBuilds; });
    w.LoadSceneNow("Boot");
  }
};

}  // namespace

TEST(AdFacade, LoadsTheSecondSceneThreeSecondsAfterStartAndSurvivesIt) {
  FirstScene s;
  s.tw.Frames(1);
  ASSERT_EQ(game::AdController::instance.get(), s.ads);
  // 1 + 190 frames leave the world just short of three seconds (192 frames); the two frames after
  // the check carry it to 193, past the load.
  s.tw.Frames(3 * kSecond - 2);
  EXPECT_EQ(s.w.activeSceneName(), "Boot");
  s.tw.Frames(2);
  EXPECT_EQ(s.w.activeSceneName(), "Menu");
  EXPECT_EQ(s.menuBuilds, 1);
  // The Menu builder creates no objects, so an AdObjects found now can only be the one from Boot.
  EXPECT_NE(s.w.Find("AdObjects"), nullptr);
  EXPECT_EQ(game::AdController::instance.get(), s.ads);
  EXPECT_EQ(game::CallBacksController::instance.get(), s.router);
  s.tw.Frames(10 * kSecond);
  EXPECT_EQ(s.menuBuilds, 1);
}

TEST(AdFacade, ApplicationPauseIsLoggedBothWays) {
  FirstScene s;
  s.tw.Frames(1);
  s.w.SendApplicationPause(true);
  EXPECT_TRUE(engine::Log::Contains("On Application Pause True"));
  EXPECT_FALSE(engine::Log::Contains("On Application Pause False"));
  s.w.SendApplicationPause(false);
  EXPECT_TRUE(engine::Log::Contains("On Application Pause False"));
}

// Leaving the game by any road (focus, minimise, the platform's background) pauses it once,
// and coming back resumes it once, however many of those events arrive together.
TEST(AdFacade, FocusAndBackgroundReachThePauseOnceEach) {
  FirstScene s;
  s.tw.Frames(1);
  // Keeps the pause lines in logged order. Comparing the whole vector then checks text, order and
  // count at once, so a doubled pause fails.
  auto heard = [] {
    std::vector<std::string> out;
    for (const auto& line : engine::Log::Captured()) {
      if (line.find("On Application Pause") != std::string::npos) out.push_back(line);
    }
    return out;
  };
  struct Case {
    const char* what;
    std::vector<std::pair<char, bool>> events;  // 'f' focus, 'p' pause
    std::vector<std::string> logged;
  };
  const Case cases[] = {
      {"focus lost and regained", {{'f', false}, {'f', true}}, {"On Application Pause True", "On Application Pause False"}},
      {"focus lost, then minimised, restored, focus back",
       {{'f', false}, {'p', true}, {'p', false}, {'f', true}},
       {"On Application Pause True", "On Application Pause False"}},
      {"background and foreground", {{'p', true}, {'p', false}}, {"On Application Pause True", "On Application Pause False"}},
      {"focus regained while never lost", {{'f', true}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one world, so the captured lines are dropped before each, and each must end
    // unpaused for the next to start from a running game.
    engine::Log::ClearCaptured();
    for (auto [kind, on] : c.events) {
      if (kind == 'f') s.w.SendApplicationFocus(on);
      else s.w.SendApplicationPause(on);
    }
    EXPECT_EQ(heard(), c.logged);
    EXPECT_FALSE(s.w.applicationPaused());
  }
}

TEST(AdFacade, ShowRewardAdRecordsTheAskerEvenWithoutAManager) {
  FirstScene s;
  s.tw.Frames(1);
  EXPECT_EQ(s.ads->rewardType, 0);
  engine::Log::ClearCaptured();
  s.ads->ShowRewardAd(2);
  EXPECT_EQ(s.ads->rewardType, 2);
  s.ads->ShowRewardAd(1);
  EXPECT_EQ(s.ads->rewardType, 1);  // the latest request wins
  EXPECT_EQ(s.ads->rewardRequests(), 2);
  // Every other operation is quiet without a manager.
  s.ads->ShowInterstitialAd();
  s.ads->ShowBannerAd();
  s.ads->ShowAppOpen();
  s.ads->LoadCollapsibleBannerAd();
  // The capture was cleared before the first ShowRewardAd, so this covers the two reward requests
  // as well as the four calls above.
  EXPECT_TRUE(engine::Log::Captured().empty());
  EXPECT_EQ(s.ads->interstitialRequests(), 1);
}

TEST(AdFacade, BannerFormatsShareOneIdAndTestIdsMatchTheDefaults) {
  // Built on its own, outside a world, so the comparisons look at the member defaults.
  game::AdController ads;
  EXPECT_TRUE(ads.useTestAds);
  for (const std::string* id : {&ads.adMobMediumBannerId, &ads.adMobAdaptiveBannerId, &ads.adMobTopRightBannerId,
                                &ads.adMobCollapsibleBannerId, &ads.adMobBannerTestId, &ads.adMobMediumBannerTestId,
                                &ads.adMobAdaptiveBannerTestId, &ads.adMobTopRightBannerTestId,
                                &ads.adMobCollapsibleBannerTestId}) {
    EXPECT_EQ(*id, ads.adMobBannerId);
  }
  EXPECT_EQ(ads.appOpenTestId, ads.appOpenId);
  EXPECT_EQ(ads.adMobInterstitialTestId, ads.adMobInterstitialId);
  EXPECT_EQ(ads.adMobRewardTestId, ads.adMobRewardId);
  EXPECT_NE(ads.adMobRewardId, ads.adMobInterstitialId);
}

TEST(RewardRouting, GoesToTheScreenThatAsked) {
  struct Case {
    int rewardType;
    int level, menu;
    bool logged;
  };
  // Type 1 goes to the level and writes the log line, type 2 goes to the menu without it, and 0, 3
  // and -1 reach nobody.
  const Case cases[] = {{1, 1, 0, true}, {2, 0, 1, false}, {0, 0, 0, false}, {3, 0, 0, false}, {-1, 0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rewardType);
    FirstScene s;
    auto* level = s.w.CreateGameObject("Level")->AddComponent<Screen>(game::CallBacksController::kGameManager);
    auto* menu = s.w.CreateGameObject("Menu")->AddComponent<Screen>(game::CallBacksController::kMenuControl);
    s.tw.Frames(1);
    s.ads->rewardType = c.rewardType;
    engine::Log::ClearCaptured();
    s.router->CallBackVideoWatched();
    EXPECT_EQ(level->granted, c.level);
    EXPECT_EQ(menu->granted, c.menu);
    EXPECT_EQ(engine::Log::Contains("rebowl reward "), c.logged);
    // The asker is not forgotten after routing.
    EXPECT_EQ(s.ads->rewardType, c.rewardType);
  }
}

TEST(RewardRouting, AGoneScreenGetsNothingButTheLevelsLineIsStillLogged) {
  FirstScene s;
  auto* levelObj = s.w.CreateGameObject("Level");
  levelObj->AddComponent<Screen>(game::CallBacksController::kGameManager);
  auto* menuObj = s.w.CreateGameObject("MenuScreen");
  auto* menu = menuObj->AddComponent<Screen>(game::CallBacksController::kMenuControl);
  s.tw.Frames(1);
  // The screen's OnDestroy unregisters its callback. Type 1 still selects the level's route, which
  // logs, and the reward does not fall through to the menu.
  s.w.Destroy(levelObj);
  s.tw.Frames(1);
  s.ads->ShowRewardAd(1);
  s.router->CallBackVideoWatched();
  EXPECT_TRUE(engine::Log::Contains("rebowl reward "));
  EXPECT_EQ(menu->granted, 0);
}

TEST(RewardRouting, AScreenOfALaterSceneReplacesTheOldOne) {
  FirstScene s;
  s.tw.Frames(1);
  // Both register under the same type while the old object is still alive, so the later
  // registration decides. No frame runs before the routing, so the screens must have registered
  // during AddComponent.
  s.w.CreateGameObject("Old")->AddComponent<Screen>(game::CallBacksController::kGameManager);
  auto* fresh = s.w.CreateGameObject("New")->AddComponent<Screen>(game::CallBacksController::kGameManager);
  s.ads->ShowRewardAd(1);
  s.router->CallBackVideoWatched();
  EXPECT_EQ(fresh->granted, 1);
}

TEST(RewardRouting, WithoutAFacadeTheRewardIsDropped) {
  FirstScene s;
  auto* level = s.w.CreateGameObject("Level")->AddComponent<Screen>(game::CallBacksController::kGameManager);
  s.tw.Frames(1);
  s.ads->ShowRewardAd(1);
  // Destroys the component alone; the router on the same object stays usable but has no facade to
  // ask for the type.
  s.w.Destroy(s.ads);
  s.tw.Frames(1);
  ASSERT_FALSE(game::AdController::instance);
  engine::Log::ClearCaptured();
  s.router->CallBackVideoWatched();
  EXPECT_EQ(level->granted, 0);
  EXPECT_FALSE(engine::Log::Contains("rebowl reward "));
}

TEST(RewardRouting, InstancesClearWhenTheirObjectsGo) {
  FirstScene s;
  s.tw.Frames(1);
  ASSERT_TRUE(game::CallBacksController::instance);
  // Takes both controllers at once, so s.ads and s.router must not be used after the next frame.
  s.w.Destroy(s.w.Find("AdObjects"));
  s.tw.Frames(1);
  EXPECT_FALSE(game::AdController::instance);
  EXPECT_FALSE(game::CallBacksController::instance);
}
