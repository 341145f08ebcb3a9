/*
 * Checks how the parking manager completes a level, pays for it, records progress and runs its
 * countdown. The tests store preferences, call Begin, then set the sensors or the clock fields and
 * step frames of 1/64 s. Each frame with all sensors on starts a check that looks at them again 32
 * frames later, so a level held from frame 1 completes in frame 33. That is why so many tests run
 * kHalfSecond + 1 frames before they look at the results. Stored values needed by a test are
 * mostly written before Begin, while fields of the manager are set after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "game/level/LevelKit.h"
#include "game/state/GameData.h"

using leveltest::kHalfSecond;
using leveltest::Level;

namespace {

// Sensor states for frames 1, 2, 3... after the start frame; the last state holds after
// the list ends. Returns the frame in which the level completed, or -1.
int CompletionFrame(Level& L, const std::vector<bool>& states, int frames) {
  for (int f = 1; f <= frames; ++f) {
    // The sensors are set before the frame runs, so the state at index f - 1 is what frame f sees.
    // Past the end the last state is reused: with 40 states, frame 41 reads index 39. The list
    // must not be empty, as the index would then be negative.
    L.AllSensors(states[static_cast<size_t>(std::min(f, static_cast<int>(states.size())) - 1)]);
    L.Frames(1);
    if (L.pm->FinisheD) return f;
  }
  return -1;
}

// Builds n frames with all sensors on, except the listed ones. Frames are numbered from 1, so {10}
// clears index 9, and a listed frame must lie between 1 and n.
std::vector<bool> Held(int n, std::initializer_list<int> offFrames = {}) {
  std::vector<bool> v(static_cast<size_t>(n), true);
  for (int f : offFrames) v[static_cast<size_t>(f - 1)] = false;
  return v;
}

}  // namespace

TEST(ParkingCompletion, HalfSecondAfterAllSixSensorsHoldAndOnlyIfTheyStillDo) {
  struct Case {
    const char* what;
    std::vector<bool> states;
    int expected;
  };
  // The check from frame 1 fires in frame 33, finds the sensors off and does nothing. No other
  // frame started one, so the level is not completed.
  std::vector<bool> onceThenOff(40, false);
  onceThenOff[0] = true;
  std::vector<bool> onceThenBackWhenDue(40, false);
  onceThenBackWhenDue[0] = true;
  onceThenBackWhenDue[kHalfSecond] = true;  // frame 33, when the check of frame 1 fires
  // Odd frames are on. The check of frame 1 fires in frame 33, which is odd, so it finds the
  // sensors on even though they were off in half of the frames between.
  std::vector<bool> everyOther;
  for (int i = 0; i < 80; ++i) everyOther.push_back(i % 2 == 0);
  // The sensors first hold in frame 11 and stay on, because the last state is repeated, so
  // completion comes in frame 11 + 32 = 43.
  std::vector<bool> lateStart(10, false);
  lateStart.push_back(true);

  // What counts is the state in the frame that starts a check and in the frame that ends it, not
  // the time between. With a drop in frame 33 the first check fails, but the one from frame 2
  // fires in frame 34 and completes the level.
  const Case cases[] = {
      {"resting in the bay from the first frame", Held(80), 1 + kHalfSecond},
      {"a drop well before the check fires changes nothing", Held(80, {10}), 1 + kHalfSecond},
      {"a drop in the very frame the first check fires defers to the next check", Held(80, {33}), 2 + kHalfSecond},
      {"one frame inside, then out for good", onceThenOff, -1},
      {"out in between, back in the frame the check fires", onceThenBackWhenDue, 1 + kHalfSecond},
      {"flickering every frame", everyOther, 1 + kHalfSecond},
      {"arriving in frame 11", lateStart, 11 + kHalfSecond},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Level L;
    L.Begin();
    // The limit of 120 frames lies well beyond the latest expected completion, frame 43, so -1
    // means that it did not come at all.
    EXPECT_EQ(CompletionFrame(L, c.states, 120), c.expected);
  }
}

TEST(ParkingCompletion, ScoresOnceThoughAChecksStartsEveryFrame) {
  // The reward list is indexed by level number, so the fourth entry, 50, belongs to level 3.
  Level L({0, 0, 0, 50});
  engine::Prefs::SetInt("currentLevel", 3);
  L.Begin();
  L.AllSensors(true);
  // When the first check completes the level in frame 33, those of the following frames are still
  // waiting. Running on to frame 96 lets them come due, and none may pay again.
  L.Frames(3 * kHalfSecond);
  EXPECT_TRUE(L.pm->FinisheD);
  EXPECT_TRUE(L.pm->Score);
  // 50 × 3 × 3, paid once; a completed level leaves the flags to the sensors but stops judging.
  EXPECT_EQ(game::GameData::GetCoins(), 450);
  EXPECT_EQ(game::GameData::GetTotalScore(), 9);
}

TEST(ParkingCompletion, BayTurnsGreenAndPulsesWhileInsideAndStaysGreenOnceCompleted) {
  const glm::vec4 green{0, 1, 0, 1}, white{1, 1, 1, 1};
  Level L;
  L.Begin();
  L.AllSensors(true);
  L.Frames(1);
  EXPECT_EQ(L.bay->material()->color(), green);
  EXPECT_TRUE(L.pm->isFinish);
  // While the vehicle settles the marking pulses between that green and a paler one.
  L.Frames(5);
  const glm::vec4 pulse = L.bay->material()->color();
  EXPECT_NE(pulse, green);
  EXPECT_EQ(pulse.g, 1.f);
  EXPECT_GT(pulse.r, 0.f);
  // Losing a single sensor is enough to turn the bay white again and clear isFinish.
  L.pm->tBack = false;
  L.Frames(1);
  EXPECT_EQ(L.bay->material()->color(), white);
  EXPECT_FALSE(L.pm->isFinish);
  L.AllSensors(true);
  // The sensors were interrupted, so the full wait is run again from here.
  L.Frames(kHalfSecond + 1);
  ASSERT_TRUE(L.pm->FinisheD);
  // After completion the sensors no longer change the colour, unlike the drop before it, which
  // turned the bay white.
  L.AllSensors(false);
  L.Frames(5);
  EXPECT_EQ(L.bay->material()->color(), green);
}

TEST(ParkingCompletion, RewardScoreAndSoundPerCollisionCount) {
  struct Case {
    int collisions;
    const char* reward;  // base 30 × (3 − count) × stored level 2
    int score;           // construction scores 3, 2, 1, 0 × level 2
    bool lost;
  };
  // With one collision the reward is 30 x (3 - 1) x 2 = 120 and the score 2 x 2 = 4. With three
  // the factor is zero, so nothing is paid and the losing sound plays, yet the level still
  // completes.
  const Case cases[] = {{0, "180 ", 6, false}, {1, "120 ", 4, false}, {2, "60 ", 2, false}, {3, "0 ", 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.collisions);
    Level L({10, 20, 30, 40});
    engine::Prefs::SetInt("currentLevel", 2);
    engine::Prefs::SetInt("Coins", 1000);
    engine::Prefs::SetInt("TotalScore", 50);
    L.Begin();
    // Written directly instead of through an obstacle, so a count of 3 does not fail the attempt
    // here and the level can complete with it.
    L.pm->CollisionCount = c.collisions;
    L.AllSensors(true);
    L.Frames(kHalfSecond + 1);
    ASSERT_TRUE(L.pm->FinisheD);
    // The label ends in a space, which std::stoi ignores because it stops after the digits. One
    // string thus gives both the expected text and the expected number.
    const int reward = std::stoi(c.reward);
    EXPECT_EQ(L.reward->text(), c.reward);
    EXPECT_EQ(game::GameData::GetCoins(), 1000 + reward);
    EXPECT_EQ(L.gm->currentRewardCoins, reward);
    EXPECT_EQ(game::GameData::GetTotalScore(), 50 + c.score);
    EXPECT_EQ(L.finishScore->text(), "  " + std::to_string(c.score));
    EXPECT_EQ(L.totalScore->text(), std::to_string(50 + c.score));
    EXPECT_EQ(L.totalCoins->text(), std::to_string(1000 + reward) + " ");
    EXPECT_TRUE(L.Playing(c.lost ? L.pm->clipLost : L.pm->clipSucces));
    // Whatever the count, the vehicle stops, the page comes in with an ad and the controls go.
    EXPECT_TRUE(L.body->isKinematic());
    EXPECT_TRUE(L.Shown(L.levelComplete));
    EXPECT_EQ(L.ads->interstitialRequests(), 1);
    EXPECT_FALSE(L.controller->activeSelf());
    EXPECT_TRUE(engine::Log::Contains("TweenLevelCompleted"));
  }
}

TEST(ParkingCompletion, SceneScoresAndTheProcessWideLevelPickTheReward) {
  Level L({5, 7, 11});
  engine::Prefs::SetInt("currentLevel", 1);
  L.Begin();
  // Replaces the score for a run without collisions, so the total below is 10 x 4 = 40 instead of
  // 3 x 4 = 12.
  L.pm->CollisionScore0 = 10;
  // The reward list is indexed by the process-wide level; the multiplier is the stored one.
  game::GameData::currentLevel = 2;
  engine::Prefs::SetInt("currentLevel", 4);
  L.AllSensors(true);
  L.Frames(kHalfSecond + 1);
  // Index 2 of the list gives 11, no collisions give the factor 3, and the stored level 4
  // multiplies it to 132. Had the stored level also been the index, it would lie past the three
  // entries.
  EXPECT_EQ(game::GameData::GetCoins(), 11 * 3 * 4);
  EXPECT_EQ(game::GameData::GetTotalScore(), 40);
}

TEST(ParkingCompletion, ALevelNumberPastTheRewardListPaysNothingInsteadOfReadingPastIt) {
  // Two entries cover levels 0 and 1, so level 9 has no reward. The score does not use the list
  // and is still paid, 3 x 9 = 27.
  Level L({100, 100});
  engine::Prefs::SetInt("currentLevel", 9);
  L.Begin();
  L.AllSensors(true);
  L.Frames(kHalfSecond + 1);
  ASSERT_TRUE(L.pm->FinisheD);
  EXPECT_EQ(game::GameData::GetCoins(), 0);
  EXPECT_EQ(game::GameData::GetTotalScore(), 27);
}

TEST(ParkingCompletion, WithoutAnAdFacadeTheLevelStillCompletes) {
  Level L;
  L.Begin();
  L.w.Destroy(L.ads->gameObject());
  // One frame is run after the destruction, and the assertion then confirms that the shared
  // instance is really empty before the sensors are set.
  L.Frames(1);
  ASSERT_FALSE(game::AdController::instance);
  L.AllSensors(true);
  L.Frames(kHalfSecond + 1);
  EXPECT_TRUE(L.pm->FinisheD);
  EXPECT_TRUE(L.Shown(L.levelComplete));
}

TEST(ParkingProgress, BestTimeIsReplacedOnlyByMoreTimeLeft) {
  struct Case {
    float storedM, storedS, finishM, finishS, expectM, expectS;
  };
  // The record is the time left, and minutes are compared before seconds. A finish at 0:59 has
  // more seconds than the stored 1:30 but fewer minutes, so the record stays.
  const Case cases[] = {
      {1, 30, 1, 45.5f, 1, 45.5f},  // same minute, more seconds: seconds only
      {1, 30, 2, 5, 2, 5},          // more minutes: both
      {1, 30, 1, 20, 1, 30},        // less time left: unchanged
      {1, 30, 0, 59, 1, 30},
      {0, 0, 0, 59, 0, 59},         // no record yet
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.finishM << ":" << c.finishS);
    Level L;
    // The key is built from the class name and its stored level, so a bus on level 4 uses
    // BusMinutes4 and BusSeconds4.
    engine::Prefs::SetInt("BusLevelID", 4);
    engine::Prefs::SetFloat("BusMinutes4", c.storedM);
    engine::Prefs::SetFloat("BusSeconds4", c.storedS);
    L.Begin();
    L.pm->vType = game::VehicleType::Bus;
    // The time limit is not switched on, so these values stand still during the half second of
    // settling and are compared exactly as set.
    L.pm->minutes = c.finishM;
    L.pm->seconds = c.finishS;
    L.AllSensors(true);
    L.Frames(kHalfSecond + 1);
    ASSERT_TRUE(L.pm->FinisheD);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("BusMinutes4"), c.expectM);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("BusSeconds4"), c.expectS);
    // Other classes' records are not touched.
    EXPECT_FALSE(engine::Prefs::HasKey("CarMinutes4"));
  }
}

TEST(ParkingProgress, TheNextLevelOpensOnlyFromTheHighestOpenLevel) {
  struct Case {
    int levelId, levelNum, expectNum;
  };
  // The count of open levels grows when the played level is the last open one, that is when its
  // zero-based number plus one equals the count. Level 4 of 5 opens a sixth; level 2 of 5 and
  // level 5 of 5 change nothing, and neither does 0 of 0.
  const Case cases[] = {{4, 5, 6}, {0, 1, 2}, {2, 5, 5}, {5, 5, 5}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.levelId << " of " << c.levelNum);
    Level L;
    engine::Prefs::SetInt("TruckLevelID", c.levelId);
    engine::Prefs::SetInt("TruckLevelNum", c.levelNum);
    L.Begin();
    L.pm->vType = game::VehicleType::Truck;
    L.pm->CollisionCount = 3;  // progress is recorded whatever the count
    L.AllSensors(true);
    L.Frames(kHalfSecond + 1);
    ASSERT_TRUE(L.pm->FinisheD);
    EXPECT_EQ(engine::Prefs::GetInt("TruckLevelNum"), c.expectNum);
    // The car's count must stay as it was, since progress is kept for each vehicle class
    // separately.
    EXPECT_EQ(engine::Prefs::GetInt("CarLevelNum"), 0);
  }
}

TEST(ParkingClock, CountdownDisplayPadsBelowTen) {
  struct Case {
    float minutes, seconds;
    const char* shown;  // after one 1/64 s frame
  };
  // The frame takes off 1/64 s before the display is written, and the fraction is cut off, not
  // rounded. So 5 becomes 4.98 and shows 04, while 45.3 becomes 45.28 and still shows 45.
  const Case cases[] = {
      {2, 45.3f, "02:45"}, {0, 5, "00:04"}, {12, 30, "12:29"}, {1, 7.4f, "01:07"}, {10, 10.5f, "10:10"},
      // The frame that takes the seconds past zero shows 0, not -1.
      {1, 0.01f, "01:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    Level L;
    L.Begin();
    L.pm->timeLimit = true;
    L.pm->minutes = c.minutes;
    L.pm->seconds = c.seconds;
    L.Frames(1);
    EXPECT_EQ(L.clock->text(), c.shown);
    EXPECT_EQ(L.pm->ReadCurrentTIme(), std::string("CurrentTime : ") + c.shown);
  }
}

TEST(ParkingClock, ANewMinuteCountsFrom59WithoutTouchingTheDisplay) {
  Level L;
  L.Begin();
  L.pm->timeLimit = true;
  L.pm->minutes = 1;
  L.pm->seconds = 0.f;
  // A marker text: if it is still there after the frame, the display was not written.
  L.clock->setText("before");
  L.Frames(1);
  EXPECT_FLOAT_EQ(L.pm->minutes, 0.f);
  // A new minute starts at 59, not 60, and the frame that borrows it does nothing else. The next
  // frame brings 58.98 and shows 00:58.
  EXPECT_FLOAT_EQ(L.pm->seconds, 59.f);
  EXPECT_EQ(L.clock->text(), "before");
  L.Frames(1);
  EXPECT_EQ(L.clock->text(), "00:58");
  EXPECT_FALSE(L.failedMenu->activeSelf());
}

TEST(ParkingClock, FiveSecondsRunDownToTheFailurePage) {
  Level L;
  L.Begin();
  L.pm->timeLimit = true;
  L.pm->minutes = 0;
  L.pm->seconds = 5;
  std::vector<std::string> shown;
  int frames = 0;
  // The cap of 640 frames ends the loop if the failure page does not come, and the frame count
  // then fails the check below.
  while (!L.failedMenu->activeSelf() && frames < 64 * 10) {
    L.Frames(1);
    ++frames;
    // Keeps a text only when it differs from the last one, so the list shows the order of the
    // displays and not how long each lasted.
    if (shown.empty() || shown.back() != L.clock->text()) shown.push_back(L.clock->text());
  }
  EXPECT_NEAR(frames, 5 * 64, 1);
  const std::vector<std::string> expected{"00:04", "00:03", "00:02", "00:01", "00:00"};
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(L.clock->text(), "00:00");
  EXPECT_FALSE(L.pm->enabled());
  EXPECT_FALSE(L.controller->activeSelf());
  EXPECT_TRUE(L.body->isKinematic());
  EXPECT_TRUE(L.Playing(L.pm->clipLost));
  EXPECT_EQ(L.ads->interstitialRequests(), 1);
  // A disabled controller judges nothing more: the clock and the bay stay as they were.
  L.AllSensors(true);
  // Twice the settling time, so a check started by these sensors would have completed the level by
  // now.
  L.Frames(2 * kHalfSecond);
  EXPECT_FALSE(L.pm->FinisheD);
}

TEST(ParkingClock, TwoMinutesFiftyNineLastsAboutThreeTimes59Seconds) {
  Level L;
  L.Begin();
  L.pm->timeLimit = true;
  L.pm->minutes = 2;
  L.pm->seconds = 59;
  int frames = 0;
  while (!L.failedMenu->activeSelf() && frames < 64 * 300) {
    L.Frames(1);
    ++frames;
  }
  // A new minute starts at 59, so 2:59 runs as three stretches of 59 s, 3 x 59 x 64 = 11328
  // frames. The margin of 4 covers the frames spent on starting a new minute.
  EXPECT_NEAR(frames, 3 * 59 * 64, 4);
}

TEST(ParkingClock, WithoutATimeLimitTheClockNeverMoves) {
  Level L;
  L.Begin();
  L.pm->minutes = 0;
  // One second is left and five are run, so a clock that moved at all would also have brought the
  // failure page.
  L.pm->seconds = 1;
  L.clock->setText("untouched");
  L.Frames(64 * 5);
  EXPECT_FLOAT_EQ(L.pm->seconds, 1.f);
  EXPECT_EQ(L.clock->text(), "untouched");
  EXPECT_FALSE(L.failedMenu->activeSelf());
}

TEST(ParkingClock, TimeFailedTwiceShowsThePageAndAsksForAnAdOnce) {
  Level L;
  L.Begin();
  auto* reason = L.w.CreateGameObject("FailedReason")->AddComponent<engine::Text>();
  L.pm->failReason = reason;
  L.pm->TimeFailed();
  // A repeated call must leave the page as it is and must not ask for another ad.
  L.pm->TimeFailed();
  EXPECT_TRUE(L.failedMenu->activeSelf());
  EXPECT_EQ(reason->text(), "OUT OF TIME");
  EXPECT_EQ(L.ads->interstitialRequests(), 1);
  EXPECT_EQ(L.clock->text(), "00:00");
}

TEST(ParkingClock, TimeRunningOutWhileSettlingStillBringsTheCompletionPage) {
  Level L;
  L.Begin();
  L.pm->timeLimit = true;
  L.pm->minutes = 0;
  L.pm->seconds = 0.2f;  // runs out about 13 frames in, well inside the half second
  L.AllSensors(true);
  // At frame 16 the time has run out, but the check from frame 1 is not due until frame 33.
  L.Frames(16);
  ASSERT_TRUE(L.failedMenu->activeSelf());
  EXPECT_FALSE(L.pm->FinisheD);
  // Reaches frame 48. The time failure disables the manager but leaves the check already started
  // to finish, whereas sensors that come on after the failure start none.
  L.Frames(kHalfSecond);
  EXPECT_TRUE(L.pm->FinisheD);
  EXPECT_TRUE(L.Shown(L.levelComplete));
  EXPECT_TRUE(L.failedMenu->activeSelf());
  // A base reward of 100, the factor 3 for no collisions and level 1.
  EXPECT_EQ(game::GameData::GetCoins(), 100 * 3 * 1);
  // The failure page and the completion page each asked for one ad.
  EXPECT_EQ(L.ads->interstitialRequests(), 2);
}

TEST(ParkingTexts, BestTimeText) {
  struct Case {
    float m, s;
    const char* text;
  };
  // Seconds lose their fraction and both parts are padded to two digits, so 5.7 reads 05 and 59.9
  // reads 59, not 60.
  const Case cases[] = {{1, 5.7f, "Best Time : 01:05"}, {12, 30.2f, "Best Time : 12:30"}, {0, 0, "Best Time : 00:00"},
                        {2, 59.9f, "Best Time : 02:59"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Level L;
    engine::Prefs::SetInt("CarLevelID", 3);
    engine::Prefs::SetFloat("CarMinutes3", c.m);
    engine::Prefs::SetFloat("CarSeconds3", c.s);
    engine::Prefs::SetFloat("CarMinutes0", 9);  // another level's record
    L.Begin();
    EXPECT_EQ(L.pm->ReadBestTime(), c.text);
  }
}

TEST(ParkingInstance, PublishedAtStartAndClearedWhenDestroyed) {
  Level L;
  // Before Begin the shared instance does not refer to this manager, so code that needs it has to
  // wait for the start.
  EXPECT_NE(game::ParkingManager::instance.get(), L.pm);
  L.Begin();
  EXPECT_EQ(game::ParkingManager::instance.get(), L.pm);
  // The sound source is found ready after the start and set for plain playback: it does not play
  // by itself, does not loop and has no position in space.
  ASSERT_TRUE(L.pm->As);
  EXPECT_FALSE(L.pm->As->playOnAwake);
  EXPECT_FALSE(L.pm->As->loop);
  EXPECT_FLOAT_EQ(L.pm->As->spatialBlend, 0.f);
  L.w.Destroy(L.pm);
  L.Frames(1);
  EXPECT_FALSE(game::ParkingManager::instance);
}
