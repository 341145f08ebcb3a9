/*
 * Presses the buttons of the pause page and the end-of-level page through direct calls and checks
 * what they do to time, the vehicle, the stored levels and the next scene; it also covers two
 * separate clock components. The page tests share a fixture that adds both pages to a level and
 * can count the frames until a scene is loaded. Pausing works through a time scale of zero, so
 * leaving the page has to restore it. Countdowns are stepped at 1/64 s and the elapsed timer at a
 * quarter of a second.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "game/level/LevelKit.h"
#include "game/level/PauseMen.h"
#include "game/level/Success.h"
#include "game/level/TimeDown.h"
#include "game/level/Timer.h"
#include "game/vehicle/CarController.h"

using leveltest::Level;

namespace {

// Frames in one second for tests that step at 1/64 s; the elapsed timer test uses another step and
// does not rely on it.
constexpr int kSecond = 64;

// A level with the pause page, the end-of-level buttons and the vehicle's drive component,
// which the game manager holds and releases.
struct Screens : Level {
  game::PauseMen* pause = nullptr;
  game::Success* success = nullptr;
  engine::GameObject* pausePage = nullptr;

  Screens() {
    pausePage = w.CreateGameObject("PausePage");
    // The page starts hidden, so finding it active later shows that Pause opened it.
    pausePage->SetActive(false);
    pause = w.CreateGameObject("PauseButton")->AddComponent<game::PauseMen>();
    pause->PauseMenu = pausePage;
    success = w.CreateGameObject("LevelCompleteButtons")->AddComponent<game::Success>();
    player->AddComponent<game::CarController>()->setEnabled(false);
  }
  // Gives the number of the frame, counted from 1, after which a scene has been built, or -1 if
  // the limit passes first. The counter is not reset here, so it measures the first load of a
  // fixture; a call after that would return 1.
  int FramesUntilLoad(int limit) {
    for (int f = 1; f <= limit; ++f) {
      Frames(1);
      if (scenesBuilt > 0) return f;
    }
    return -1;
  }
};

}  // namespace

TEST(PausePage, PauseHoldsEverythingAndResumeLetsGo) {
  Screens L;
  L.Begin();
  L.pm->timeLimit = true;
  L.pm->minutes = 1;
  L.pm->seconds = 30;
  // The second round shows that Resume leaves nothing behind that would keep the page from pausing
  // again.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    // Without this the second round would find the "Paused" text of the first.
    engine::Log::ClearCaptured();
    L.pause->Pause();
    EXPECT_TRUE(L.body->isKinematic());
    EXPECT_TRUE(engine::Log::Contains("Paused"));
    EXPECT_EQ(L.ads->interstitialRequests(), round);  // one ad on every pause
    EXPECT_TRUE(L.pausePage->activeSelf());
    EXPECT_FLOAT_EQ(L.w.time().timeScale, 0.f);
    EXPECT_TRUE(L.sounds->quickTrans->isPlaying());
    const float seconds = L.pm->seconds;
    // Two seconds of frames run at a time scale of zero, so a countdown that ignored the scale
    // would have moved.
    L.Frames(2 * kSecond);
    EXPECT_FLOAT_EQ(L.pm->seconds, seconds);  // the countdown stands still

    L.pause->Resume();
    EXPECT_FALSE(L.body->isKinematic());
    EXPECT_FALSE(L.pausePage->activeSelf());
    EXPECT_FLOAT_EQ(L.w.time().timeScale, 1.f);
    EXPECT_TRUE(L.sounds->ClickSound->isPlaying());
    L.Frames(kSecond);
    // The countdown must run again after Resume. One second is taken off in each round, so the
    // seconds stay well above zero and a new minute cannot upset the comparison.
    EXPECT_LT(L.pm->seconds, seconds);
  }
}

TEST(PausePage, WithoutAnAdFacadeThePageStillOpens) {
  Screens L;
  L.Begin();
  L.w.Destroy(L.ads->gameObject());
  // The frame lets the destruction take effect before Pause is called.
  L.Frames(1);
  L.pause->Pause();
  EXPECT_TRUE(L.pausePage->activeSelf());
  EXPECT_FLOAT_EQ(L.w.time().timeScale, 0.f);
}

TEST(PausePage, RetryReloadsDirectlyWithTimeRunning) {
  Screens L;
  L.Begin();
  L.pause->Pause();
  L.pause->Retry();
  // Checked before the reload: Retry itself puts time back to normal, hides the page and releases
  // the vehicle.
  EXPECT_FLOAT_EQ(L.w.time().timeScale, 1.f);
  EXPECT_FALSE(L.pausePage->activeSelf());
  EXPECT_FALSE(L.body->isKinematic());
  EXPECT_FALSE(L.gm->loadingPage->gameObject()->activeSelf());
  // No loading page is shown on this route, so the scene is there after a single frame, compared
  // with 160 frames for Exit.
  EXPECT_EQ(L.FramesUntilLoad(1), 1);
  EXPECT_EQ(L.w.activeSceneName(), "GameScene");
  EXPECT_FLOAT_EQ(L.w.time().timeScale, 1.f);
}

TEST(PausePage, ExitGoesToTheMenuBehindTheLoadingPage) {
  Screens L;
  L.Begin();
  L.slider->setValue(100.f);
  L.pause->Pause();
  L.pause->Exit();
  EXPECT_FLOAT_EQ(L.w.time().timeScale, 1.f);
  EXPECT_FALSE(L.body->isKinematic());
  EXPECT_TRUE(L.gm->loadingPage->gameObject()->activeSelf());
  // 160 frames, or 2.5 s at 64 frames a second. They pass because Exit has set the time scale back
  // to one.
  EXPECT_EQ(L.FramesUntilLoad(10 * kSecond), 32 + 128);
  EXPECT_EQ(L.w.activeSceneName(), "Menu");
}

TEST(EndOfLevelPage, HelperButtonWorksOnceTheRefereeIsFound) {
  Screens L;
  L.Begin();
  L.success->ActiveHelper();
  EXPECT_TRUE(L.helper->activeSelf());  // too early: nothing happens
  // 0.3 x 64 is 19.2, cut to 19, and one more frame takes it past 0.3 s. By then the page has
  // found the manager, and the button begins to work.
  L.Frames(static_cast<int>(0.3 * kSecond) + 1);
  ASSERT_EQ(L.success->manager.get(), L.pm);
  // Each press switches the helper over, so the first hides it and the second brings it back.
  L.success->ActiveHelper();
  EXPECT_FALSE(L.helper->activeSelf());
  L.success->ActiveHelper();
  EXPECT_TRUE(L.helper->activeSelf());
}

TEST(EndOfLevelPage, ContinueAdvancesTheClasssLevel) {
  struct Case {
    game::VehicleType type;
    int busId, truckId, carId, level;          // stored before
    int expectBus, expectTruck, expectLevel;   // after
  };
  // A bus or truck moves its own LevelID on and leaves the current level alone, so the bus goes
  // from 3 to 4 while the level stays 7. The car moves the current level from 7 to 8 and keeps its
  // CarLevelID of 5.
  const Case cases[] = {
      {game::VehicleType::Bus, 3, 0, 0, 7, 4, 0, 7},
      {game::VehicleType::Truck, 0, 6, 0, 2, 0, 7, 2},
      {game::VehicleType::Car, 3, 6, 5, 7, 3, 6, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Screens L;
    engine::Prefs::SetInt("BusLevelID", c.busId);
    engine::Prefs::SetInt("TruckLevelID", c.truckId);
    engine::Prefs::SetInt("CarLevelID", c.carId);
    engine::Prefs::SetInt("currentLevel", c.level);
    L.success->vehicleType = c.type;
    L.Begin();
    L.slider->setValue(100.f);
    L.success->Continue();
    EXPECT_EQ(engine::Prefs::GetInt("BusLevelID"), c.expectBus);
    EXPECT_EQ(engine::Prefs::GetInt("TruckLevelID"), c.expectTruck);
    EXPECT_EQ(engine::Prefs::GetInt("CarLevelID"), c.carId);
    EXPECT_EQ(game::GameData::GetLevel(), c.expectLevel);
    // The flag is looked up for the current level after Continue, so for the bus and the truck it
    // is the unchanged level, 7 and 2.
    EXPECT_EQ(engine::Prefs::GetString("IsLevelUnlock" + std::to_string(c.expectLevel)), "true");
    EXPECT_TRUE(L.sounds->ClickSound->isPlaying());
    EXPECT_TRUE(L.gm->loadingPage->gameObject()->activeSelf());
    EXPECT_EQ(L.FramesUntilLoad(10 * kSecond), 32 + 128);
    EXPECT_EQ(L.w.activeSceneName(), "GameScene");
  }
}

// After the last layout there is no next level: Continue leads to the menu and stores nothing
// new, for the class's picked level as for the car's "currentLevel"; the garage flow's car
// scene goes on through "CarLevelID".
TEST(EndOfLevelPage, ContinueOnTheLastLevelGoesToTheMenu) {
  struct Case {
    game::VehicleType type;
    bool classLevels;
    const char* key;
  } cases[] = {
      {game::VehicleType::Car, false, "currentLevel"},
      {game::VehicleType::Car, true, "CarLevelID"},
      {game::VehicleType::Bus, true, "BusLevelID"},
      {game::VehicleType::Truck, true, "TruckLevelID"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Screens L;
    // Levels are numbered from zero, so the last one is the size minus one. The assertion makes
    // sure that there is an earlier level too and that the list is not empty.
    const int last = static_cast<int>(L.gm->levels.size()) - 1;
    ASSERT_GT(last, 0);
    engine::Prefs::SetInt(c.key, last);
    L.success->vehicleType = c.type;
    L.gm->vehicleType = c.type;
    // For a car this decides which stored number is the level: CarLevelID when set, currentLevel
    // when not.
    L.gm->classLevels = c.classLevels;
    L.Begin();
    L.slider->setValue(100.f);
    L.success->Continue();
    // The number must not grow past the last layout, so it is still the same after Continue.
    EXPECT_EQ(engine::Prefs::GetInt(c.key), last);
    EXPECT_EQ(engine::Prefs::GetString("IsLevelUnlock" + std::to_string(last + 1)), "");
    EXPECT_TRUE(L.sounds->ClickSound->isPlaying());
    EXPECT_GT(L.FramesUntilLoad(10 * kSecond), 0);
    EXPECT_EQ(L.w.activeSceneName(), "Menu");
  }
}

TEST(EndOfLevelPage, TheGarageFlowsCarLevelGoesOnThroughCarLevelID) {
  Screens L;
  engine::Prefs::SetInt("CarLevelID", 2);
  engine::Prefs::SetInt("currentLevel", 5);
  // With this set a car advances like the other classes, by its own LevelID. It goes from 2 to 3,
  // and the current level of 5 is left as it is.
  L.gm->classLevels = true;
  L.Begin();
  L.slider->setValue(100.f);
  L.success->Continue();
  EXPECT_EQ(engine::Prefs::GetInt("CarLevelID"), 3);
  EXPECT_EQ(game::GameData::GetLevel(), 5);
}

TEST(EndOfLevelPage, RetryReloadsAndExitLeavesBehindTheLoadingPage) {
  struct Case {
    bool retry;
    const char* scene;
  };
  // Both buttons take the same 160 frames and keep the stored level at 4; they differ in the scene
  // that follows. Retry on the pause page, by contrast, loads after one frame.
  for (const Case c : {Case{true, "GameScene"}, Case{false, "Menu"}}) {
    SCOPED_TRACE(c.scene);
    Screens L;
    engine::Prefs::SetInt("currentLevel", 4);
    L.Begin();
    L.slider->setValue(100.f);
    if (c.retry) {
      L.success->Retry();
    } else {
      L.success->Exit();
    }
    EXPECT_EQ(L.FramesUntilLoad(10 * kSecond), 32 + 128);
    EXPECT_EQ(L.w.activeSceneName(), c.scene);
    EXPECT_EQ(game::GameData::GetLevel(), 4);
  }
}

TEST(EndOfLevelPage, VideoButtonsAskTheGameManager) {
  Screens L;
  L.Begin();
  L.success->WatchVideoForReward("SkipLevel");
  EXPECT_EQ(L.gm->rewardType, "SkipLevel");
  // The request passes through the game manager, which keeps the reward's name, to the ad facade,
  // which receives a number.
  EXPECT_EQ(L.ads->rewardType, 1);
  L.success->SkipLevelButton();
  EXPECT_EQ(L.gm->rewardType, "SkipLevel");
  EXPECT_TRUE(L.sounds->ClickSound->isPlaying());
}

TEST(CountdownComponent, DisplayWithoutLeadingZeros) {
  struct Case {
    float minutes, seconds;
    int frames;
    const char* shown;
  };
  // The fraction is cut off after the frame's time has been taken off: 64 frames from 1:05 leave
  // 1:04, shown as 1:4. In the last case 0.01 is less than one frame of 1/64 s, and the display
  // shows 0, not a negative number.
  const Case cases[] = {
      {1, 5, kSecond, "1:4"}, {2, 45.3f, 1, "2:45"}, {0, 7.4f, 1, "0:7"}, {12, 3, 1, "12:2"}, {1, 0.01f, 1, "1:0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    Level L;
    auto* clock = L.w.CreateGameObject("Clock2")->AddComponent<engine::Text>();
    // The component sits on the manager's own object, which is where it finds a manager to report
    // to when time runs out.
    auto* down = L.pm->gameObject()->AddComponent<game::TimeDown>();
    down->_text = clock;
    down->minutes = c.minutes;
    down->seconds = c.seconds;
    L.Frames(c.frames);
    EXPECT_EQ(clock->text(), c.shown);
  }
}

TEST(CountdownComponent, TheMinuteRollsOverThenTimeRunsOutOnce) {
  Level L;
  auto* clock = L.w.CreateGameObject("Clock2")->AddComponent<engine::Text>();
  auto* down = L.pm->gameObject()->AddComponent<game::TimeDown>();
  down->_text = clock;
  down->minutes = 1;
  // Half a second is exactly 32 steps of 1/64 s, so the count reaches zero without a remainder.
  // The new minute is then taken in a frame of its own.
  down->seconds = 0.5f;
  L.Begin();
  L.Frames(kSecond / 2);
  EXPECT_FLOAT_EQ(down->minutes, 0.f);
  EXPECT_FLOAT_EQ(down->seconds, 59.f);
  EXPECT_EQ(clock->text(), "1:0");  // the rollover frame leaves the display alone
  L.Frames(1);
  EXPECT_EQ(clock->text(), "0:58");
  // Shorter than one frame, so the next frame ends the last minute without running 59 seconds.
  down->seconds = 0.01f;
  L.Frames(1);
  EXPECT_EQ(clock->text(), "0:0");  // the frame that runs out shows the whole seconds left
  EXPECT_TRUE(L.failedMenu->activeSelf());
  EXPECT_EQ(L.clock->text(), "00:00");  // the referee's own display
  EXPECT_EQ(L.ads->interstitialRequests(), 1);
  // The clock stays at zero and the failure sound is not restarted every frame.
  L.pm->As->Stop();
  // The sound was stopped by hand, so if a later frame reported the end of time again it would be
  // playing and a second ad would have been asked for.
  L.Frames(kSecond);
  EXPECT_FALSE(L.pm->As->isPlaying());
  // Once time is up the seconds are written with two digits, unlike the 0:0 of the frame that ran
  // out.
  EXPECT_EQ(clock->text(), "0:00");
  EXPECT_EQ(L.ads->interstitialRequests(), 1);
}

TEST(CountdownComponent, WithoutARefereeOnItsObjectItOnlyCounts) {
  testsupport::TestWorld tw(1.f / 64.f);
  // Neither a display nor a manager is given here, and the component must cope with both missing.
  auto* down = tw->CreateGameObject("Clock")->AddComponent<game::TimeDown>();
  down->minutes = 0;
  down->seconds = 0.5f;
  tw.Frames(kSecond);
  // Twice the remaining time is run, so the value must stop at zero and not go negative.
  EXPECT_FLOAT_EQ(down->seconds, 0.f);
  EXPECT_FLOAT_EQ(down->minutes, 0.f);
}

TEST(ElapsedTimer, ShowsMinutesSecondsAndHundredthsSinceStart) {
  // A quarter of a second is exact in binary, so the sums below carry no rounding error into the
  // hundredths.
  testsupport::TestWorld tw(0.25f);
  tw.Frames(8);  // the timer counts from its own start, not the program's
  auto* label = tw->CreateGameObject("Label")->AddComponent<engine::Text>();
  auto* timer = tw->CreateGameObject("Timer")->AddComponent<game::Timer>();
  timer->timerLabel = label;
  // The first frame starts the timer and shows zero, so the 301 frames after it are the whole
  // elapsed time.
  tw.Frames(1);
  EXPECT_EQ(label->text(), "00 : 00 : 00");
  tw.Frames(301);  // 75.25 s
  // 301 x 0.25 = 75.25 s, which splits into one minute, 15 seconds and 25 hundredths.
  EXPECT_EQ(label->text(), "01 : 15 : 25");
  EXPECT_EQ(timer->minutes, 1);
  EXPECT_EQ(timer->seconds, 15);
  EXPECT_EQ(timer->fraction, 25);
  tw->time().timeScale = 0.f;
  // At normal speed these frames would add ten seconds; with the time scale at zero the label
  // keeps its value.
  tw.Frames(40);
  EXPECT_EQ(label->text(), "01 : 15 : 25");
}

TEST(ElapsedTimer, FormatPadsToTwoDigits) {
  EXPECT_EQ(game::Timer::Format(0, 0, 0), "00 : 00 : 00");
  EXPECT_EQ(game::Timer::Format(5, 9, 99), "05 : 09 : 99");
  // Two digits are a minimum, not a limit: 125 minutes are written in full and are not turned into
  // hours.
  EXPECT_EQ(game::Timer::Format(125, 3, 7), "125 : 03 : 07");
}
