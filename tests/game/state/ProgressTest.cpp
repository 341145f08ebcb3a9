/*
 * Checks the two steps taken when a level is finished: opening the next level and keeping the best
 * time. Both take just the vehicle class and read the level id from the store, so LevelID has to
 * be written before either is called. Each reports through its return value whether the store
 * changed. Times are time left, so a larger one is better.
 */
#include <gtest/gtest.h>

#include <limits>

#include "StateFixture.h"
#include "game/state/Keys.h"
#include "game/state/Progress.h"

namespace {

using game::Progress;
using game::VehicleType;

class ProgressTest : public statetest::StateTest {};

TEST_F(ProgressTest, OnlyCompletingTheHighestOpenLevelOpensTheNext) {
  struct Case {
    int id;
    int num;
    int expectedNum;
  };
  // A level opens when id + 1 == num, and num then grows by one: id 4 with num 5 gives 6. The last
  // two rows sit at the int limits. In the first, id + 1 would overflow; in the second, the
  // condition holds but num + 1 would overflow, so num stays as it is.
  const Case cases[] = {
      {0, 1, 2},    // first level of a fresh class
      {4, 5, 6},    // highest open level
      {3, 5, 5},    // a lower level changes nothing
      {0, 5, 5},
      {5, 5, 5},    // beyond the open ones (not reachable from the level page)
      {0, 0, 0},    // count never initialised
      {-1, 0, 1},   // id + 1 == num holds literally
      {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), std::numeric_limits<int>::min()},
      {std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
  };
  for (auto type : {VehicleType::Car, VehicleType::Bus, VehicleType::Truck}) {
    for (const auto& c : cases) {
      store().DeleteAll();
      store().SetInt(game::Keys::LevelID(type), c.id);
      store().SetInt(game::Keys::LevelNum(type), c.num);
      // The result is true exactly when the stored count moved.
      EXPECT_EQ(Progress::CompleteLevel(type), c.expectedNum != c.num);
      EXPECT_EQ(store().GetInt(game::Keys::LevelNum(type)), c.expectedNum) << c.id << "/" << c.num;
      EXPECT_EQ(store().size(), 2u);  // no other class touched
    }
  }
}

TEST_F(ProgressTest, AnEmptyStoreOpensNothing) {
  // LevelID 0 and LevelNum 0 both read as defaults: 0 + 1 != 0.
  EXPECT_FALSE(Progress::CompleteLevel(VehicleType::Truck));
  EXPECT_EQ(store().size(), 0u);
}

// Stored best time, finish, expected stored time afterwards.
struct BestCase {
  const char* name;
  float storedMinutes, storedSeconds;
  float minutes, seconds;
  float expectMinutes, expectSeconds;
};

// Minutes decide first and seconds matter when they are equal: a finish at 1:58 does not beat
// 2:05, although 58 is more than 5. Minutes and seconds are replaced as a pair.
const BestCase kBestCases[] = {
    {"equalMinutesMoreSeconds", 1, 30, 1, 45.5f, 1, 45.5f},
    {"moreMinutesReplacesBoth", 1, 30, 2, 5, 2, 5},
    {"equalMinutesFewerSeconds", 1, 30, 1, 20, 1, 30},
    {"sameTime", 1, 30, 1, 30, 1, 30},
    {"fewerMinutesMoreSeconds", 2, 5, 1, 58, 2, 5},
    {"moreMinutesFewerSeconds", 1, 50, 2, 0.5f, 2, 0.5f},
    {"firstFinishWithMinutes", 0, 0, 0, 12.25f, 0, 12.25f},
    {"firstFinish", 0, 0, 3, 59, 3, 59},
    {"noTimeLeft", 0, 0, 0, 0, 0, 0},
};

TEST_F(ProgressTest, BestTimeIsReplacedOnlyByMoreTimeLeft) {
  for (auto type : {VehicleType::Car, VehicleType::Bus, VehicleType::Truck}) {
    for (const auto& c : kBestCases) {
      SCOPED_TRACE(c.name);
      store().DeleteAll();
      store().SetInt(game::Keys::LevelID(type), 7);
      // A stored time of 0:00 is set up by leaving both keys out, so those rows run as a first
      // finish on the level.
      if (c.storedMinutes != 0 || c.storedSeconds != 0) {
        store().SetFloat(game::Keys::Minutes(type, 7), c.storedMinutes);
        store().SetFloat(game::Keys::Seconds(type, 7), c.storedSeconds);
      }
      bool changed = Progress::UpdateBestTime(type, c.minutes, c.seconds);
      auto best = Progress::Best(type, 7);
      EXPECT_EQ(best.minutes, c.expectMinutes);
      EXPECT_EQ(best.seconds, c.expectSeconds);
      EXPECT_EQ(changed, c.expectMinutes != c.storedMinutes || c.expectSeconds != c.storedSeconds);
      // Other levels keep their defaults.
      EXPECT_EQ(Progress::Best(type, 6).minutes, 0.f);
      // Level 0 is what a missing LevelID would read as, so its key must stay absent when the id
      // is 7.
      EXPECT_FALSE(store().HasKey(game::Keys::Minutes(type, 0)));
    }
  }
}

TEST_F(ProgressTest, BestTimeUsesTheLevelIdStoredAtTheFinish) {
  store().SetInt("BusLevelID", 2);
  Progress::UpdateBestTime(VehicleType::Bus, 1, 10);
  store().SetInt("BusLevelID", 3);
  // 0:40 is less than the 1:10 kept for level 2, but level 3 has no time yet, so it is recorded
  // there.
  Progress::UpdateBestTime(VehicleType::Bus, 0, 40);
  EXPECT_EQ(store().GetFloat("BusMinutes2"), 1.f);
  EXPECT_EQ(store().GetFloat("BusSeconds2"), 10.f);
  EXPECT_EQ(store().GetFloat("BusMinutes3"), 0.f);
  EXPECT_EQ(store().GetFloat("BusSeconds3"), 40.f);
  EXPECT_FALSE(store().HasKey("CarMinutes2"));
  EXPECT_FALSE(store().HasKey("TruckSeconds3"));
}

TEST_F(ProgressTest, OtherVehicleTypeValuesTouchNoKey) {
  for (int raw : {3, -1}) {
    auto type = static_cast<VehicleType>(raw);
    store().SetInt("LevelID", 0);  // what a blind prefix + "LevelID" would read
    store().SetInt("LevelNum", 1);
    EXPECT_FALSE(Progress::CompleteLevel(type));
    // 9:09 would beat an empty best time, so the refusal can come from the vehicle type alone.
    EXPECT_FALSE(Progress::UpdateBestTime(type, 9, 9));
    EXPECT_EQ(store().GetInt("LevelNum"), 1);
    // The two entries are the ones this test wrote itself.
    EXPECT_EQ(store().size(), 2u);
    EXPECT_EQ(Progress::Best(type, 0).minutes, 0.f);
  }
}

}  // namespace
