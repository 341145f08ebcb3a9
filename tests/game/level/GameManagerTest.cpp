/*
 * Exercises the level scene's game manager frame by frame and checks what it leaves behind in
 * stored values, pages, sounds and loaded scenes. A test builds a kit first and writes preferences
 * afterwards, because building the kit empties the store; Begin then runs the frame in which the
 * manager starts and picks those values up. Rewards go from ClaimBtn or WatchVideoFor, which
 * record a kind, through the router's CallBackVideoWatched to the grant, which clears the kind and
 * can pay coins, move the level on and start a load.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/store/Prefs.h"
#include "game/ads/CallBacksController.h"
#include "game/level/LevelKit.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/CarInput.h"

using leveltest::kHalfSecond;
using leveltest::Level;

namespace {

// Counted in frames, not milliseconds: the kit steps 1/64 s at a time, so 5 * kSecond is 320
// frames.
constexpr int kSecond = 64;

// A level with the pieces the game manager drives: control sets, settings page, the driver
// input (kept still), the vehicle's drive component (kept still) and the reward router.
struct Managed : Level {
  engine::GameObject* settings = nullptr;
  engine::GameObject* wheelSet = nullptr;
  engine::GameObject* arrowSet = nullptr;
  engine::Image* steeringMark = nullptr;
  engine::Image* arrowsMark = nullptr;
  game::CarInput* input = nullptr;
  game::CallBacksController* router = nullptr;

  // The length of the list matters as much as its values, since Level makes one layout per entry.
  // The nine default rewards give layouts 0 to 8.
  explicit Managed(std::vector<int> rewards = {100, 100, 100, 100, 100, 100, 100, 100, 100}) : Level(std::move(rewards)) {
    settings = w.CreateGameObject("SettingsPage");
    settings->SetActive(false);
    wheelSet = w.CreateGameObject("SteeringWheelSet");
    arrowSet = w.CreateGameObject("ArrowSet");
    steeringMark = w.CreateGameObject("SteeringMark")->AddComponent<engine::Image>();
    arrowsMark = w.CreateGameObject("ArrowsMark")->AddComponent<engine::Image>();
    // These are assigned before Begin because the start step already uses them, for instance to
    // set the control marks.
    gm->settingsPage = settings;
    gm->SWheel = wheelSet;
    gm->LR = arrowSet;
    gm->imageToggleSteering = steeringMark;
    gm->imageToggleArrows = arrowsMark;
    input = w.CreateGameObject("CarInput")->AddComponent<game::CarInput>();
    input->setEnabled(false);
    player->AddComponent<game::CarController>()->setEnabled(false);
    router = w.CreateGameObject("Router")->AddComponent<game::CallBacksController>();
  }
  // Frames until a scene load has been performed, or -1 within the limit.
  int FramesUntilLoad(int limit) {
    // scenesBuilt is not reset here, so the answer is meaningful for the first load of a kit only;
    // a second call after a load would return 1 at once.
    for (int f = 1; f <= limit; ++f) {
      Frames(1);
      if (scenesBuilt > 0) return f;
    }
    return -1;
  }
  void CompleteLevel() {
    // The sensors stay on for 33 frames: the full half second plus one frame, so the result does
    // not hang on which side of the boundary the last frame falls.
    AllSensors(true);
    Frames(kHalfSecond + 1);
  }
};

}  // namespace

// Level 8 is the last of the nine default layouts, so the cases cover both ends of the list. The
// kit leaves levelText unset, which also shows that starting without a caption works.
TEST(GameManagerSetUp, OnlyTheStoredLevelsLayoutIsLiveAndNamed) {
  for (int level : {1, 0, 7, 8}) {
    SCOPED_TRACE(level);
    Managed L;
    engine::Prefs::SetInt("currentLevel", level);
    // Switching every layout on first makes the check strict: the start step has to turn the
    // others off, not merely turn one on.
    for (auto& l : L.gm->levels) l->SetActive(true);
    L.Begin();
    for (size_t i = 0; i < L.gm->levels.size(); ++i) {
      EXPECT_EQ(L.gm->levels[i]->activeSelf(), static_cast<int>(i) == level) << i;
    }
    EXPECT_EQ(L.gm->levelText.get(), nullptr);
    EXPECT_EQ(game::GameData::currentLevel, level);
  }
}

// Level 30 lies beyond layouts 0 to 8. The caption still shows the number, no layout is left
// active and the log names the level.
TEST(GameManagerSetUp, CaptionAndALevelPastTheLayoutsIsLoggedNotReadPast) {
  Managed L;
  auto* caption = L.w.CreateGameObject("Caption")->AddComponent<engine::Text>();
  L.gm->levelText = caption;
  engine::Prefs::SetInt("currentLevel", 30);
  L.Begin();
  EXPECT_EQ(caption->text(), "LEVEL   30");
  for (auto& l : L.gm->levels) EXPECT_FALSE(l->activeSelf());
  EXPECT_TRUE(engine::Log::Contains("No layout for level 30"));
}

// Levels 1 to 5 play the first track, 6 to 10 the second, and so on in turn. With (level - 1) / 5
// in whole numbers, 45 gives 8, even, so track one; 50 gives 9, odd, so track two. Level 0 counts
// with the first block, while -1 and 51 fall outside the range and stay silent.
TEST(GameManagerSetUp, MusicFollowsBlocksOfFiveLevels) {
  struct Case {
    int level;
    int music;  // 0 none
  };
  const Case cases[] = {{0, 1}, {5, 1}, {11, 1}, {45, 1}, {6, 2},  {10, 2},
                        {16, 2}, {50, 2}, {7, 2}, {51, 0}, {-1, 0}, {26, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Managed L;
    // The menu sets the process-wide number before the level scene starts.
    game::GameData::currentLevel = c.level;
    L.Begin();
    EXPECT_EQ(L.sounds->LevelBG1->isPlaying(), c.music == 1);
    EXPECT_EQ(L.sounds->LevelBG2->isPlaying(), c.music == 2);
  }
}

TEST(GameManagerSetUp, MusicWaitsForTheSoundManager) {
  Managed L;
  game::GameData::currentLevel = 3;
  // The sound manager's object comes to life only after the level has started.
  L.sounds->gameObject()->SetActive(false);
  // The shared pointer is cleared by hand so that the level starts with no sound manager to find;
  // activating its object later publishes it again.
  game::SoundManager::instance.reset();
  L.Begin();
  L.Frames(10);
  ASSERT_FALSE(game::SoundManager::instance);
  L.sounds->gameObject()->SetActive(true);
  L.Frames(1);
  ASSERT_TRUE(game::SoundManager::instance);
  EXPECT_FALSE(L.sounds->LevelBG1->isPlaying());
  // 0.1 s is 6.4 frames, cut to 6 and raised to 7. The music is still silent one frame after the
  // manager appears and must be playing by the end of this wait.
  L.Frames(static_cast<int>(0.1 * kSecond) + 1);
  EXPECT_TRUE(L.sounds->LevelBG1->isPlaying());
  EXPECT_FALSE(L.sounds->LevelBG2->isPlaying());
}

TEST(GameManagerSetUp, SoundOffPlaysNoMusic) {
  Managed L;
  engine::Prefs::SetInt("Sound", 0);
  L.Begin();
  EXPECT_FALSE(L.sounds->LevelBG1->isPlaying());
  EXPECT_FALSE(L.sounds->LevelBG2->isPlaying());
}

TEST(GameManagerControls, ControlTypeMarks) {
  struct Case {
    int type;
    bool wheelMarked;
  };
  // Type 1 alone marks the wheel; the unlisted value 2 falls to the arrows, just as 0 does.
  for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.type);
    Managed L;
    L.input->controllType = c.type;
    // Starting from a stopped clock proves that the start step itself restores normal speed, as is
    // needed when a level is entered after a pause.
    L.w.time().timeScale = 0.f;
    L.Begin();
    EXPECT_EQ(L.steeringMark->enabled(), c.wheelMarked);
    EXPECT_EQ(L.arrowsMark->enabled(), !c.wheelMarked);
    EXPECT_FLOAT_EQ(L.w.time().timeScale, 1.f);
    EXPECT_FALSE(L.body->isKinematic());
  }
}

TEST(GameManagerControls, SettingsPausesAndChoosingAControlResumes) {
  struct Case {
    const char* button;
    int type;
  };
  for (const Case c : {Case{"wheel", 1}, Case{"arrows", 0}}) {
    SCOPED_TRACE(c.button);
    Managed L;
    // The opposite type is stored first (0 before the wheel, 1 before the arrows), so the checks
    // below can pass only if the button really changed it.
    engine::Prefs::SetInt("Controll", 1 - c.type);
    L.Begin();
    L.gm->SettingsBtn();
    EXPECT_FLOAT_EQ(L.w.time().timeScale, 0.f);
    EXPECT_TRUE(L.settings->activeSelf());
    EXPECT_FALSE(L.controller->activeSelf());
    EXPECT_TRUE(L.body->isKinematic());
    EXPECT_TRUE(L.sounds->quickTrans->isPlaying());
    // Paused: nothing of the level moves.
    const int64_t before = L.w.time().frameCount;
    L.Frames(kSecond);
    EXPECT_GT(L.w.time().frameCount, before);
    EXPECT_DOUBLE_EQ(L.w.time().deltaTime, 0.0);

    if (c.type == 1) {
      L.gm->SteeringWheelBtn();
    } else {
      L.gm->LRBtn();
    }
    EXPECT_EQ(engine::Prefs::GetInt("Controll"), c.type);
    EXPECT_EQ(L.input->controllType, c.type);
    EXPECT_EQ(L.wheelSet->activeSelf(), c.type == 1);
    EXPECT_EQ(L.arrowSet->activeSelf(), c.type == 0);
    EXPECT_FALSE(L.settings->activeSelf());
    EXPECT_TRUE(L.controller->activeSelf());
    EXPECT_FLOAT_EQ(L.w.time().timeScale, 1.f);
    EXPECT_FALSE(L.body->isKinematic());
    EXPECT_EQ(L.steeringMark->enabled(), c.type == 1);
    EXPECT_TRUE(L.sounds->ClickSound->isPlaying());
  }
}

// The plain Level has no drive component, and its player is destroyed before the start. Both calls
// must therefore cope with an empty carController.
TEST(GameManagerControls, HoldAndReleaseWithoutAVehicleDoNothing) {
  Level L;
  L.w.Destroy(L.player);
  L.Begin();
  L.gm->SetIsKinematic();
  L.gm->ResetCarKinematic();
  EXPECT_FALSE(L.gm->carController);
}

TEST(GameManagerRewards, AskingForAVideoRecordsTheKindAndTheAsker) {
  Managed L;
  L.Begin();
  L.gm->ClaimBtn();
  EXPECT_EQ(L.gm->rewardType, "Claim2X");
  EXPECT_EQ(L.ads->rewardType, 1);
  EXPECT_EQ(L.ads->rewardRequests(), 1);
  // A second request before any grant replaces the recorded kind, so just the latest one would be
  // paid out.
  L.gm->WatchVideoFor("SkipLevel");
  EXPECT_EQ(L.gm->rewardType, "SkipLevel");
  EXPECT_EQ(L.ads->rewardRequests(), 2);
}

TEST(GameManagerRewards, WithoutAnAdFacadeTheKindStaysRecordedAndNothingIsGranted) {
  Managed L;
  L.Begin();
  L.w.Destroy(L.ads->gameObject());
  // The frame lets the destruction take effect before the button is pressed.
  L.Frames(1);
  engine::Prefs::SetInt("Coins", 10);
  L.gm->ClaimBtn();
  EXPECT_EQ(L.gm->rewardType, "Claim2X");
  L.router->CallBackVideoWatched();
  EXPECT_EQ(game::GameData::GetCoins(), 10);
  // The unchanged coins alone would prove little, as no level was finished here. A granted Claim2X
  // also leads to a scene load, so -1 is what shows that the grant did not happen.
  EXPECT_EQ(L.FramesUntilLoad(5 * kSecond), -1);
}

TEST(GameManagerRewards, DoubleCoinsPaysTheRewardAgainAndMovesOn) {
  // Only level 3 has a base reward, so the coins can come from no other entry. Layout 4 exists,
  // which lets the level move on rather than end in the menu.
  Managed L({0, 0, 0, 100, 0});
  engine::Prefs::SetInt("currentLevel", 3);
  L.Begin();
  L.CompleteLevel();
  ASSERT_EQ(L.gm->currentRewardCoins, 900);
  ASSERT_EQ(game::GameData::GetCoins(), 900);
  L.gm->ClaimBtn();
  L.router->CallBackVideoWatched();  // the video was watched to the end
  EXPECT_EQ(game::GameData::GetCoins(), 1800);
  EXPECT_EQ(L.totalCoins->text(), "1800 ");
  EXPECT_EQ(L.gm->rewardType, "");
  EXPECT_EQ(game::GameData::GetLevel(), 4);
  EXPECT_TRUE(game::GameData::IsLevelUnlock(4));
  EXPECT_TRUE(engine::Log::Contains("rebowl reward "));
  EXPECT_TRUE(L.gm->loadingPage->gameObject()->activeSelf());
  // The bar starts empty, so the load comes after about 32 + 111 + 128 = 271 frames, well inside
  // the limit of 640.
  EXPECT_GT(L.FramesUntilLoad(10 * kSecond), 0);
  EXPECT_EQ(L.w.activeSceneName(), "GameScene");
}

TEST(GameManagerRewards, SkipLevelFromTheFailurePage) {
  // Skipping level 4 opens level 5 and nothing beyond it. The stored level and the process-wide
  // number have to agree afterwards, because the reloaded scene starts from them.
  Managed L;
  engine::Prefs::SetInt("currentLevel", 4);
  L.Begin();
  L.pm->TimeFailed();
  ASSERT_TRUE(L.failedMenu->activeSelf());
  L.gm->WatchVideoFor("SkipLevel");
  L.router->CallBackVideoWatched();
  EXPECT_TRUE(game::GameData::IsLevelUnlock(5));
  EXPECT_FALSE(game::GameData::IsLevelUnlock(6));
  EXPECT_EQ(game::GameData::currentLevel, 5);
  EXPECT_EQ(game::GameData::GetLevel(), 5);
  EXPECT_FALSE(L.failedMenu->activeSelf());
  EXPECT_EQ(L.gm->rewardType, "");
  EXPECT_GT(L.FramesUntilLoad(10 * kSecond), 0);
}

// In the garage flow's scenes a skipped or paid-twice level moves on the class's picked
// level; the car flow's "currentLevel" stays.
TEST(GameManagerRewards, TheGarageFlowMovesOnTheClasssLevel) {
  for (const char* way : {"SkipLevel", "Claim2X"}) {
    SCOPED_TRACE(way);
    Managed L;
    engine::Prefs::SetInt("TruckLevelID", 3);
    engine::Prefs::SetInt("currentLevel", 6);
    L.gm->vehicleType = game::VehicleType::Truck;
    // With classLevels set, progress is kept under the vehicle type's own key: TruckLevelID goes
    // from 3 to 4 while currentLevel stays at 6.
    L.gm->classLevels = true;
    L.Begin();
    L.gm->WatchVideoFor(way);
    L.router->CallBackVideoWatched();
    EXPECT_EQ(engine::Prefs::GetInt("TruckLevelID"), 4);
    EXPECT_EQ(game::GameData::GetLevel(), 6);
    EXPECT_GT(L.FramesUntilLoad(10 * kSecond), 0);
  }
}

TEST(GameManagerRewards, AGrantWithNothingRecordedChangesNothing) {
  // The kind is matched exactly, including case: "claim2x" is as unknown as an empty or invented
  // one. Coins are on offer in each case, so a wrong match would show up in the total.
  for (const char* kind : {"", "500Coins", "claim2x"}) {
    SCOPED_TRACE(kind);
    Managed L;
    engine::Prefs::SetInt("Coins", 70);
    engine::Prefs::SetInt("currentLevel", 2);
    L.Begin();
    L.gm->rewardType = kind;
    L.gm->currentRewardCoins = 500;
    L.gm->OnCallBackVideo();
    EXPECT_EQ(game::GameData::GetCoins(), 70);
    EXPECT_EQ(game::GameData::GetLevel(), 2);
    EXPECT_FALSE(L.gm->loadingPage->gameObject()->activeSelf());
    EXPECT_EQ(L.FramesUntilLoad(5 * kSecond), -1);
  }
}

// The first grant empties rewardType, so the second callback finds nothing to pay. The finished
// level earned 600 and the grant adds 600 more, giving 1200; a repeated grant would give 1800 and
// move the level past 3.
TEST(GameManagerRewards, ARewardIsGrantedOnce) {
  Managed L({0, 0, 100, 0});
  engine::Prefs::SetInt("currentLevel", 2);
  L.Begin();
  L.CompleteLevel();
  L.gm->ClaimBtn();
  L.router->CallBackVideoWatched();
  L.router->CallBackVideoWatched();
  EXPECT_EQ(game::GameData::GetCoins(), 1200);
  EXPECT_EQ(game::GameData::GetLevel(), 3);
}

TEST(GameManagerScenes, CancelGoesToTheMenuAndOpensTheNextLevel) {
  Managed L;
  engine::Prefs::SetInt("currentLevel", 6);
  L.Begin();
  L.gm->CancelBtn();
  EXPECT_EQ(game::GameData::GetLevel(), 7);
  EXPECT_TRUE(game::GameData::IsLevelUnlock(7));
  // Cancel skips the loading routine with its waits and bar, so the menu is built in the very next
  // frame.
  EXPECT_EQ(L.FramesUntilLoad(1), 1);
  EXPECT_EQ(L.w.activeSceneName(), "Menu");
}

// After the last layout no level follows: double coins, skip level and cancel lead to the
// menu and leave the stored level where it is.
TEST(GameManagerScenes, AfterTheLastLevelEveryWayOnLeadsToTheMenu) {
  for (const char* way : {"Claim2X", "SkipLevel", "Cancel"}) {
    SCOPED_TRACE(way);
    // Three entries make layouts 0 to 2, so level 2 is the last one.
    Managed L({0, 0, 100});
    engine::Prefs::SetInt("currentLevel", 2);
    L.Begin();
    // The conversion to std::string compares the text; comparing the two char pointers would
    // depend on where the literals are stored.
    if (std::string(way) == "Cancel") {
      L.gm->CancelBtn();
    } else {
      L.gm->WatchVideoFor(way);
      L.router->CallBackVideoWatched();
    }
    EXPECT_EQ(game::GameData::GetLevel(), 2);
    EXPECT_EQ(game::GameData::currentLevel, 2);
    EXPECT_FALSE(game::GameData::IsLevelUnlock(3));
    EXPECT_GT(L.FramesUntilLoad(10 * kSecond), 0);
    EXPECT_EQ(L.w.activeSceneName(), "Menu");
  }
}

// The routine waits, raises the bar to the slider's own maximum, then waits again. From 0 to 100
// takes 100 / 0.9 = 111.1 steps and from 0 to 50 takes 55.6, so 56. Without a slider the filling
// is left out and the two waits remain.
TEST(GameManagerScenes, LoadingRoutineFillsTheBarThenLoads) {
  struct Case {
    const char* what;
    float start;
    float max;
    bool slider;
    int frames;  // from the call to the frame the scene is built in
  };
  // 0.5 s is 32 frames, 2 s is 128; the bar fills by 0.9 at the end of each frame.
  const Case cases[] = {
      {"already full", 100.f, 100.f, true, 32 + 128},
      {"one step short", 99.5f, 100.f, true, 32 + 128 + 0},
      {"empty", 0.f, 100.f, true, 32 + 111 + 128},
      {"range stops at 50", 0.f, 50.f, true, 32 + 56 + 128},
      {"no bar", 0.f, 100.f, false, 32 + 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Managed L;
    L.Begin();
    L.slider->setMaxValue(c.max);
    L.slider->setValue(c.start);
    if (!c.slider) L.gm->sliderLoading = nullptr;
    L.gm->LoadSceneBy("Menu");
    EXPECT_TRUE(L.gm->loadingPage->gameObject()->activeSelf());
    const int frames = L.FramesUntilLoad(20 * kSecond);
    // One frame of tolerance absorbs the rounding of the last step, which may land on either side
    // of a frame boundary.
    EXPECT_NEAR(frames, c.frames, 1);
    EXPECT_EQ(L.w.activeSceneName(), "Menu");
  }
}

TEST(GameManagerScenes, LoadSceneReloadsThroughTheSameRoutine) {
  Managed L;
  L.Begin();
  // A full bar removes the filling phase, so the frame count can be compared exactly.
  L.slider->setValue(100.f);
  L.gm->LoadScene("GameScene");
  EXPECT_EQ(L.FramesUntilLoad(20 * kSecond), 32 + 128);
  EXPECT_EQ(L.w.activeSceneName(), "GameScene");
}

TEST(GameManagerMisc, CoinTextStorePageAndMoreGames) {
  Managed L;
  auto* store = leveltest::Page(L.w, "Store");
  L.gm->StorePage = store;
  engine::Prefs::SetInt("Coins", 4321);
  L.Begin();
  L.gm->UpdateCurrency();
  EXPECT_EQ(L.totalCoins->text(), "4321 ");
  L.gm->OpenStorePage();
  EXPECT_TRUE(store->gameObject()->activeSelf());
  EXPECT_TRUE(L.sounds->ClickSound->isPlaying());

  std::vector<std::string> opened;
  engine::Application::SetLauncher([&](const std::vector<std::string>& argv) {
    opened = argv;
    return true;
  });
  L.gm->moreGamesUrl = "https://example.org/dev";
  L.gm->ButtonMoreGames();
  // The launcher is shared by the whole process and holds a reference to the local `opened`. It is
  // removed before the ASSERT, which would leave the test early and keep the reference alive.
  engine::Application::ResetLauncher();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], "https://example.org/dev");
}

// Two entries make 0 and 1 the valid levels; an index on either side yields 0 and no read outside
// the list.
TEST(GameManagerMisc, LevelRewardOutsideTheList) {
  Level L({4, 5});
  EXPECT_EQ(L.gm->LevelRewardFor(1), 5);
  EXPECT_EQ(L.gm->LevelRewardFor(2), 0);
  EXPECT_EQ(L.gm->LevelRewardFor(-1), 0);
}

// Begin is not called, so the instances must already be set when the components are created. Both
// sit on the same object, so one Destroy clears both.
TEST(GameManagerMisc, InstancesArePublishedOnCreationAndClearedOnDestroy) {
  Level L;
  EXPECT_EQ(game::GameManager::instance.get(), L.gm);
  EXPECT_EQ(game::Health::instance.get(), L.health);
  L.w.Destroy(L.gm->gameObject());
  L.Frames(1);
  EXPECT_FALSE(game::GameManager::instance);
  EXPECT_FALSE(game::Health::instance);
}
